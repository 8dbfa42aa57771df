/* Image tools: tools of the core's tool framework that compute into an
   image they keep; the registry of image-tool classes and the library-wide
   list of tool objects. */
#ifndef YIMAGE_IMAGETOOL_H
#define YIMAGE_IMAGETOOL_H

#include "ycore/Tool.h"
#include "yimage/Image.h"

Y_BEGIN_DECLS

/* Size of the parameter block every image tool owns. */
#define YpTOOL_PARAMS_SIZE 256

typedef struct YpTool {
  YTool Tool;
  YpImage *Image;                /* the result, one reference; or null */
  uint16_t Channels;             /* channel selection, 31 at creation */
  void *Params;                  /* owned parameter block */
} YpTool;

typedef void (*YpToolSlotFunc)(YTool *tool);

/* The class record of an image-tool class; definitions have the same layout. */
typedef struct YpToolClass {
  YToolClass Tool;
  YpToolSlotFunc Slot1;          /* copied from the definition */
  YpToolSlotFunc Slot2;          /* copied; cleared on deactivation */
  int64_t Word;                  /* not copied by registration */
  uint16_t Value16;
  int32_t Value32;
  uint8_t Value8;
} YpToolClass;

extern YpToolClass YpTool_class;
extern YpToolClass **Yp_ToolClasses;
extern int64_t Yp_ToolClasses_Count;
extern YObject **Yp_Tools;
extern int64_t Yp_Tools_Count;
extern int64_t Yp_Tools_CountAllocated;
extern void (*YpTool_ClassRegisterFunc)(YpToolClass *cls);

YpToolClass *YpTool_ClassRegister(const YpToolClass *definition);
void YpTool_ClassDeactivate(YpToolClass *cls);
void YpTool_ClassesFree(void);
void YpTools_Free(void);

Y_END_DECLS

#endif
