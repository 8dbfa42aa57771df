// The image-tool class "Color/Intensity": a tool object that converts the
// image of its input interface through the intensity curves into the image
// it keeps. Batch workers convert with clones made by its Copy slot.
#include "IntensityTool.h"

#include <stddef.h>
#include <string.h>

static YpToolClass *ToolClass;

void _Init(YObject *object)
{
  IntensityTool *tool = (IntensityTool *)object;
  YpTool_AddImageInterfaces(&tool->Tool);
  IntensityTool_Prepare(tool);
}

void _Copy(YObject *source, YObject *clone)
{
  _Init(clone);
  IntensityTool *from = (IntensityTool *)source, *to = (IntensityTool *)clone;
  // Every setting after the tool part; the clone keeps its own tone mapper.
  const size_t first = offsetof(IntensityTool, ThreadsPerImage);
  const YpToneMapper own = to->ToneMapper;
  memcpy((char *)to + first, (const char *)from + first, sizeof(IntensityTool) - first);
  to->ToneMapper = own;
}

int _Free(YObject *object)
{
  YpToneMapper_FreeContents(&((IntensityTool *)object)->ToneMapper);
  return 0;
}

int YpTool_Execute(YTool *object, int)
{
  IntensityTool *tool = (IntensityTool *)object;
  YpImage *input = YpTool_InputImage(&tool->Tool);
  if (!input)
    return YRES_NO_DATA;
  uint32_t changes;
  YpImage *output = YpTool_OutputImage(&tool->Tool, input, input->Width, input->Height, &changes);
  if (output) {
    if (tool->Equalize) {
      YpImage_HistogramEqualize(input, output, 1.0f, tool->Gain);
    } else {
      YpToneFunc function = _ConvertComponent;
      if (tool->Automatic) {
        const float luma = IntensityTool_AutoGain(tool, input);
        if (tool->Verbose)
          printf("MaxLuma = %f\n", (double)luma);
        function = _ConvertComponentAutoGain;
      }
      if (tool->Adaptive)
        function = _ConvertComponentAdaptive;
      _Y_Diag("YpTool_Compute", "ulum", 362, YCodeNormal, "%sPTool->FastMode%s %d", YCodeGreen, YCodeNormal,
              tool->FastMode);
      YpToneMapper_UpdateRGBA(&tool->ToneMapper, input, function, function, function, nullptr, tool,
                              tool->FastMode ? 65536 : 0);
      YpToneMapper_Apply(&tool->ToneMapper, input, output, nullptr, 7, 0, tool);
    }
  }
  YpTool_MarkOutputs(&tool->Tool, changes);
  return 0;
}

constinit YpToolClass IntensityTool_Template = YpTool_ImageClassTemplate(
    "Color/Intensity", sizeof(IntensityTool), _Init, _Copy, _Free, YpTool_Execute, YpTool_InputChanged);

int Y_PluginInit(YPlugin *)
{
  return YpTool_PluginClassRegister(&IntensityTool_Template, &ToolClass);
}

int Y_PluginExit(int)
{
  YpTool_PluginClassDeactivate(&ToolClass);
  return 0;
}
