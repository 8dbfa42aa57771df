/* The image-tool class "Size/Crop / add margin" of utrim: a tool object
   that crops its input image or adds margins of a background colour. */
#ifndef YTOOLS_CROPTOOL_H
#define YTOOLS_CROPTOOL_H

#include "ImageToolClass.h"

Y_BEGIN_DECLS

typedef struct CropTool {
  YpTool Tool;
  int32_t Threads;
  int32_t Quality;
  uint8_t PreserveTime;
  uint8_t Verbose;
  int32_t Left, Right, Top, Bottom;
  YcRGBAiColor Background;
} CropTool;

/* The class as registered by Y_PluginInit, or null. */
extern YpToolClass *ToolClass;

/* Sets a tool record to the defaults: interfaces, quality 90, no margins. */
void CropTool_Prepare(CropTool *tool);
int YpTool_Execute(YTool *tool, int argument);
int _YpCrop_InputChanged(YTool *tool, int propagate);
int Y_PluginInit(YPlugin *plugin);
int Y_PluginExit(int exiting);

Y_END_DECLS

#endif
