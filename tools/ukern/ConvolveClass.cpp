// The image-tool class "Convolve": a tool object that filters the image of
// its input interface into the image it keeps.
#include "ConvolveTool.h"

static YpToolClass *ToolClass;

void _Init(YObject *object)
{
  ConvolveTool *tool = (ConvolveTool *)object;
  YpTool_AddImageInterfaces(&tool->Tool);
  ConvolveTool_Prepare(tool);
}

int YpTool_Execute(YTool *object, int)
{
  ConvolveTool *tool = (ConvolveTool *)object;
  YpImage *input = YpTool_InputImage(&tool->Tool);
  if (!input)
    return YRES_NO_DATA;
  uint32_t changes;
  if (YpImage *output = YpTool_OutputImage(&tool->Tool, input, input->Width, input->Height, &changes))
    YpTool_Compute(tool, input, output);
  YpTool_MarkOutputs(&tool->Tool, changes);
  return 0;
}

static constexpr YpToolClass _Template = YpTool_ImageClassTemplate(
    "Convolve", sizeof(ConvolveTool), _Init, nullptr, nullptr, YpTool_Execute, YpTool_InputChanged);

int Y_PluginInit(YPlugin *)
{
  return YpTool_PluginClassRegister(&_Template, &ToolClass);
}

int Y_PluginExit(int)
{
  YpTool_PluginClassDeactivate(&ToolClass);
  ConvolveTool_FreeKernels();
  return 0;
}
