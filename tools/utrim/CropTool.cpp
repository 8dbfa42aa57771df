// The image-tool class "Size/Crop / add margin": crops or extends the image
// of its input interface by its four margins into the image it keeps.
#include "CropTool.h"

// Plugin start registers a class template through this pointer, and plugin exit deactivates the
// class through it. The template supplies three callbacks: one sets a new object's defaults, one
// crops, and one clears the margins on certain input changes before passing the change on.
YpToolClass *ToolClass;

static void _Init(YObject *object)
{
  CropTool_Prepare((CropTool *)object);
}

// The command-line program also calls this on its static record, before parsing options, so that
// options overwrite these defaults.
void CropTool_Prepare(CropTool *tool)
{
  YpTool_AddImageInterfaces(&tool->Tool);
  tool->Threads = 0;
  tool->Quality = 90;
  tool->PreserveTime = tool->Verbose = 0;
  tool->Left = tool->Right = tool->Top = tool->Bottom = 0;
  tool->Background = {0, 0, 0, 0};
}

int YpTool_Execute(YTool *object, int)
{
  CropTool *tool = (CropTool *)object;
  YpImage *input = YpTool_InputImage(&tool->Tool);
  if (!input)
    return YRES_NO_DATA;
  // Each axis is checked alone, and the reset stays in the tool: width 100 with Left -60 and Right
  // -50 gives -10, so both become 0 while Top and Bottom keep their values.
  if (input->Width + tool->Left + tool->Right < 0)
    tool->Left = tool->Right = 0;
  if (input->Height + tool->Top + tool->Bottom < 0)
    tool->Top = tool->Bottom = 0;
  uint32_t changes;
  YpImage *output = YpTool_OutputImage(&tool->Tool, input, input->Width + tool->Left + tool->Right,
                                       input->Height + tool->Top + tool->Bottom, &changes);
  if (output)
    YpImage_Crop(input, output, tool->Left, tool->Right, tool->Top, tool->Bottom, 0, 0, 0, &tool->Background);
  YpTool_MarkOutputs(&tool->Tool, changes);
  return 0;
}

int _YpCrop_InputChanged(YTool *object, int propagate)
{
  CropTool *tool = (CropTool *)object;
  // A new size upstream makes the margins meaningless.
  for (int64_t i = 0; i < object->Interfaces_Count; i++) {
    const YToolInterface *port = object->Interfaces[i];
    // Must precede the forwarding below, so that anything it triggers sees zero margins.
    if ((port->Direction & YTOOL_INPUT) && (port->InputFlags & 2))
      tool->Left = tool->Right = tool->Top = tool->Bottom = 0;
  }
  return YpTool_InputChanged(object, propagate);
}

static constexpr YpToolClass _Template = YpTool_ImageClassTemplate(
    "Size/Crop / add margin", sizeof(CropTool), _Init, nullptr, nullptr, YpTool_Execute, _YpCrop_InputChanged);

int Y_PluginInit(YPlugin *)
{
  return YpTool_PluginClassRegister(&_Template, &ToolClass);
}

int Y_PluginExit(int)
{
  YpTool_PluginClassDeactivate(&ToolClass);
  return 0;
}
