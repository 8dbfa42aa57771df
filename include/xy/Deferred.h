/* Deferred widgets: light descriptors of menu entries and tool buttons that
   become real widgets on demand, and the small widget services beside them:
   the scaled-image cache, the image holder of image resources, the standard
   button arguments, argument lists merged, shells reparented, a widget's
   redraw and the multi-click delay. */
#ifndef XY_DEFERRED_H
#define XY_DEFERRED_H

#include "yimage/Image.h"
#include "xy/Callback.h"
#include "xy/Resources.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct XyDWidget XyDWidget;

/* One callback list of a descriptor: its name and where it lies. */
typedef struct XyDCallbackEntry {
  const char *Name;            /* into XyResourceNames */
  int32_t Offset;
} XyDCallbackEntry;

typedef struct XyDClass XyDClass;
struct XyDClass {
  const char *Name;
  XyDClass *SuperClass;
  int64_t InstanceSize;
  const XyDCallbackEntry *CallbackLists;
  int64_t CallbackLists_Count;
  void (*Destroy)(XyDWidget *item);
  XyCallbackProc DefaultCallback;
};

typedef XyWidget *(*XyDCreateProc)(XyWidget *parent, void *a, void *b, int32_t *width,
                                   int32_t *height);

struct XyDWidget {
  char *Name;
  void *Reserved[2];
  XyDWidget *Parent;
  char *Placement;
  XyDClass *Class;
  XyWidget *Widget;
  union {
    XyDCreateProc Create;       /* custom widgets */
    XyDWidget **Children;       /* deferred composites */
  };
  int32_t Children_Count;
};

/* A callback list inside a descriptor. */
typedef struct XyDCallbackList {
  XyCallbackRec *Entries;
  int64_t Count;
} XyDCallbackList;

extern XyDClass _XyDWidget_class, _XyDComposite_class;
extern void (*Xy_ItemAddFunction)(XyDWidget *item);

XyDWidget *_XyDeferredWidget_New(const char *name, XyDClass *cls, XyDWidget *parent);
void _XyDeferredWidget_Register(XyApp *app, XyDWidget *item);
void XyDWidget_Free(XyDWidget *item);
void _ItemFree(XyDWidget *item);
XyDWidget *Xy_AddCustomWidget(XyApp *app, const char *placement, const char *name,
                              XyDCreateProc create);
XyWidget *Xy_ToolBarItemRealize(XyWidget *toolBar, XyDWidget *item, XyWidget *before,
                                int32_t *width, int32_t *height);

/* Scaled copies of images, kept until the toolkit shuts down. */
YpImage *Xy_ScaledImageFind(YpImage *image, int64_t width, int64_t height, int create);
void _XyScaledImages_Free(void);

/* The holder of an image resource. */
typedef struct XyImageHolder {
  YpImage *Image;
  int64_t Width, Height;
  int64_t ID;
  int64_t ChangeMarker;
} XyImageHolder;
void _XyImage_Init(XyImageHolder *holder);
int _XyImage_ChangeCheck(XyImageHolder *old, XyImageHolder *now);
void _XyImage_Free(XyImageHolder *holder);

void XyStdSetPushButtonArgs(int left, int right, int top, int bottom, XyArg *args, int *count);
void XyStdSetToggleButtonArgs(int left, int right, int top, int bottom, XyArg *args, int *count);
XyArg *Xy_MergeArgLists(const XyArg *first, uint32_t firstCount, const XyArg *second,
                        uint32_t secondCount);
int XyWidget_Reparent(XyWidget *shell, XyWidget *parent);
void XyWidget_Redraw(XyWidget *widget);
void Xy_SetMultiClickDelay_us(XyDisplay *display, int64_t microseconds);
int64_t Xy_GetMultiClickDelay_us(XyDisplay *display);

Y_END_DECLS

#endif
