/* The parts of an image tool's class that the image tools share: the two
   "Image" interfaces of every tool object, the input and the cached output
   image of an execution, and the FreeCache, Connections and InputChanged
   slots. */
#ifndef YTOOLS_IMAGETOOLCLASS_H
#define YTOOLS_IMAGETOOLCLASS_H

#include "ycore.h"
#include "yimage.h"

Y_BEGIN_DECLS

/* Gives a tool object its input and its output "Image" interface. */
void YpTool_AddImageInterfaces(YpTool *tool);
/* The image of the tool's first interface's connection, or null. */
YpImage *YpTool_InputImage(YpTool *tool);
/* The cached output image sized width x height with the input's formats:
   made (change flags 6), resized (6) or reused (4); null when it cannot be
   made, with the change flags 4. */
YpImage *YpTool_OutputImage(YpTool *tool, YpImage *input, int64_t width, int64_t height,
                            uint32_t *changes);
/* Marks every output interface with the change flags and the current time. */
void YpTool_MarkOutputs(YpTool *tool, uint32_t changes);

/* A program's tool class in and out of the class list, for its
   Y_PluginInit and Y_PluginExit: registers the class of the template into
   *registered (0, or -50 when it could not be registered); deactivates the
   registered class, if any, and forgets it. */
int YpTool_PluginClassRegister(const YpToolClass *definition, YpToolClass **registered);
void YpTool_PluginClassDeactivate(YpToolClass **registered);

void YpTool_FreeCache(YTool *tool);
int YpTool_Connections(YTool *tool);
int YpTool_InputChanged(YTool *tool, int propagate);

Y_END_DECLS

/* The class record of an image tool, in the record's field order: the core
   record of the name and instance size under the image-tool class, without
   resources, with its Init, Copy and Free slots; no Operation slot; the
   tool's Execute, the shared FreeCache and Connections slots and the
   InputChanged slot given; the image-tool words zero. */
constexpr YpToolClass YpTool_ImageClassTemplate(const char *name, int64_t instanceSize,
                                                YClassInitFunc init, YClassCopyFunc copy,
                                                YClassFreeFunc free, YToolExecuteFunc execute,
                                                YToolInputChangedFunc inputChanged)
{
  return YpToolClass{{{(char *)name, instanceSize, &YpTool_class.Tool.Class, nullptr, 0, nullptr, 0, 0, 0,
                       nullptr, 0, 0, init, copy, free},
                      nullptr, execute, YpTool_FreeCache, YpTool_Connections, inputChanged},
                     nullptr, nullptr, 0, 0, 0, 0};
}

#endif
