// Frame ranges rendered with the current renderer into numbered image
// files: every frame the average of its sub-frames, tone-mapped and saved
// with a JSON comment of the renderer's settings, then its depth and shadow
// images; and the "Render" button of the settings panel, which offers to
// make a missing destination folder.
#include "RenderMain.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ycore/File.h"
#include "ycore/Json.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Path.h"
#include "ycore/Resource.h"
#include "ycore/Result.h"
#include "xy/App.h"
#include "xy/Event.h"
#include "xy/SharedDialogs.h"
#include "y3d/Animation.h"
#include "y3d/Change.h"
#include "y3d/Scene.h"
#include "yapp/CurrentFrame.h"
#include "yapp/Panel.h"
#include "yapp/RendererControl.h"
#include "yapp/Shell.h"
#include "yapp/Status.h"
#include "yapp/TimePanel.h"
#include "yapp/Window.h"
#include "ygl/Display.h"
#include "yimage/Arithmetic.h"
#include "yimage/Clear.h"
#include "yimage/Copy.h"
#include "yimage/HDRToSDR.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/ToneMap.h"
#include "yrender/RayTrace.h"

namespace {

// JSON node kinds and flags of the comment: a named member or object with
// its name quoted and followed by a colon (names are the class records').
constexpr uint32_t _NAMED = (uint32_t)YJS_NAME_BORROWED | YJS_NAME_QUOTED | YJS_NAME_COLON;
constexpr uint32_t _MEMBER = YJS_MEMBER | _NAMED, _STRING = _MEMBER | YJS_VALUE_STRING;

constexpr int32_t _MessageMs = 10000;
// What a saved frame names as its creator.
constexpr const char *_Creator = "YOLVANE-3D https://www.yolvane3d.org";
// The buffers of the names: directory and base, the numbered name, a path.
constexpr size_t _NameSize = 1024, _NumberedSize = 1041, _PathSize = 1057;
// The first render of a range redoes everything.
constexpr uint32_t _EVERYTHING = 0x7fffffff, _FIRST_REDRAW = 0x5f;
constexpr uint16_t _FRAME_VALID = Y3DRENDERER_RUNNING;
constexpr int32_t _ANSWER_CREATE = 1;

// Set while a range renders: the toolkit is pumped between sub-frames, and
// a second press of "Render" must not start a range inside the first.
bool _Rendering = false;
// The panel whose "Render" asked about a missing folder.
Y3dpRendererSettingsPanel *_QuestionPanel = nullptr;

bool _KeepRendering(const Y3dRenderer *r)
{
  return (r->State.load() & Y3DRENDERER_FRAME_RANGE) != 0;
}

void _ClearStateBits(Y3dRenderer *r, uint16_t bits)
{
  r->State.fetch_and((uint16_t)~bits);
}

// A frame setting as a whole frame number: truncated toward zero, bounded
// far beyond any animation (a NaN counts as 0).
int64_t _Frame(double value)
{
  if (isnan(value))
    return 0;
  return (int64_t)std::clamp(value, -1e15, 1e15);
}

// The numbered names of one frame: the image, then its depth and shadow
// companions; base and ext together are the renderer set's FileName.
struct _Names {
  char Image[_NumberedSize], Depth[_PathSize], Shadow[_PathSize];
};

void _BuildNames(const char *base, const char *ext, bool numbered, int64_t frame, _Names *names)
{
  char stem[_NumberedSize];
  if (numbered)
    snprintf(stem, sizeof stem, "%s%04lld", base, (long long)frame);
  else
    snprintf(stem, sizeof stem, "%s", base);
  snprintf(names->Image, sizeof names->Image, "%s%s", stem, ext);
  snprintf(names->Depth, sizeof names->Depth, "%s-depth%s", stem, ext);
  snprintf(names->Shadow, sizeof names->Shadow, "%s-shadow%s", stem, ext);
}

// True when one of the animations is active, not marked independent of the
// frames before, and its class has no history test or its test says it
// depends on them.
bool _DependsOnHistory(Y3dAnimation **animations, int64_t count, bool *found)
{
  for (int64_t i = 0; i < count && !*found; i++) {
    Y3dAnimation *a = animations[i];
    if (!a || !a->Active || a->FrameIndependent)
      continue;
    const Y3dAnimationClass *cls = (const Y3dAnimationClass *)a->Header.Class;
    *found = true;
    return !cls || !cls->DependsOnHistory || cls->DependsOnHistory(a);
  }
  return false;
}

// The global animations decide first, then those of the current stack.
bool _SceneDependsOnHistory(const Y3dScene *scene)
{
  bool found = false;
  bool depends = _DependsOnHistory(scene->GlobalAnimations, scene->GlobalAnimations_Count, &found);
  if (!found && scene->CurrentAnimStack)
    depends = _DependsOnHistory(scene->CurrentAnimStack->Animations,
                                scene->CurrentAnimStack->Animations_Count, &found);
  return depends;
}

// Puts the scene at time t and pumps the toolkit; the change flags.
uint32_t _SetTime(Y3dScene *scene, double t)
{
  YtTimePanel_SetTime(Y3dp_TimePanel, 0, t);
  XyApp_Sync(Xy_App);
  return Y3dScene_SetCurrentFrame(scene, t);
}

// An accumulation image of the frame image's size and the format, all zero.
bool _Accumulation(YpImage *&slot, const YpImage *frame, int32_t pixelType, int32_t channels,
                   int32_t componentType)
{
  if (!slot) {
    slot = YpImage_New(frame->Width, frame->Height, pixelType, channels, componentType, 1);
    return slot != nullptr;
  }
  if (slot->Width != frame->Width || slot->Height != frame->Height)
    YpImage_Resize(slot, frame->Width, frame->Height, 0);
  const YcRGBAiColor zero = {0, 0, 0, 0};
  YpImage_Clear(slot, nullptr, &zero, 0xF);
  return true;
}

void _Release(YpImage *&slot)
{
  if (slot)
    _Y_Delete(&slot->Header);
  slot = nullptr;
}

// Saves the drawn image under the frame's name with the creator and the
// renderer's comment, then the depth and shadow images: 0, or the code of
// the last save that failed (each failure is shown and the others go on).
int _SaveFrame(Y3dRenderer *r, const _Names &names)
{
  int result = YRES_SUCCESS;
  YpImage *image = r->ImageDraw;
  if (!image) {
    Y3dp_PrintMessage(YLOG_ERROR, _MessageMs, "Could not get image from window");
    result = YRES_NO_TARGET_IMAGE;
  } else {
    free(image->Creator);
    image->Creator = YStrDup(_Creator);
    free(image->Comment);
    image->Comment = _Renderer_GenerateImageCommentJSON(r);
    if (int rc = _RenderMain_SaveRendered(r, image, names.Image))
      result = rc;
    free(image->Comment);
    image->Comment = nullptr;
  }
  if (r->SaveDepthImage && r->Images[3])
    if (int rc = _RenderMain_SaveImage(r->Images[3], names.Depth, "Depth Image"))
      result = rc;
  if (r->SaveShadowImage && r->Images[1])
    if (int rc = _RenderMain_SaveImage(r->Images[1], names.Shadow, "Shadow Image"))
      result = rc;
  return result;
}

// The range itself, with the checks done: frames start to end by step of
// S sub-frames each. The accumulation images are the renderer's, released
// by the caller.
int _RenderRange(Y3dRenderer *r, Y3dpWindow *window, Y3dScene *scene, Y3dCamera *camera,
                 Y3dModel *cameraModel, int64_t start, int64_t end, int64_t step,
                 const char *base, const char *ext)
{
  YpImage *&colourSum = r->Images[0], *&shadowSum = r->Images[2];
  Y3dWindow *w = &window->Window;
  // A count of 0 renders each frame once instead of saving whatever the
  // renderer last drew.
  const int32_t S = std::max(r->FrameSubFrames, 1);
  const bool numbered = start != 0 || end != 0;

  if (start > 0 && _SceneDependsOnHistory(scene))
    for (int64_t j = 0; j < start && _KeepRendering(r); j++)
      for (int32_t k = 0; k < S && _KeepRendering(r); k++) {
        r->SubFrame = k;
        const uint32_t flags = _SetTime(scene, (double)j + (double)k / S);
        Y3dWindows_RedrawByChangeFlags(Y3d_Scene,
                                       flags | Y3DCHANGE_PRE_VISUALIZE | Y3DCHANGE_AnimationTIME);
      }

  int result = YRES_SUCCESS;
  bool first = true;
  for (int64_t frame = start; frame <= end && _KeepRendering(r); frame += step) {
    r->SubFrame = 0;
    for (int32_t k = 0; k < S && _KeepRendering(r); k++) {
      r->SubFrame = k;
      uint32_t flags = _SetTime(scene, (double)frame + (double)k / S);
      char names[1024];
      printf("%s() frame %lld.%d: %s\n", "_RenderFrames", (long long)frame, k,
             Y3dSceneChangeFlags_ToString(flags, 0, names));
      Y3dWindows_RedrawByChangeFlagsExt(Y3d_Scene, flags | Y3DCHANGE_AnimationTIME, w, 0, 1);
      _ClearStateBits(r, _FRAME_VALID);
      uint32_t redraw = 0;
      if (first) {
        printf("%s() first render of the range\n", "_RenderFrames");
        flags = _EVERYTHING;
        redraw = _FIRST_REDRAW;
        first = false;
      }
      flags |= Y3DCHANGE_AnimationSUBFRAME | Y3DCHANGE_LIGHT_SAMPLING;
      Y3dRenderer_Stop(r);
      Y3dpWindow_RenderFrame(w, scene, camera, cameraModel, flags, redraw);
      Y3dRenderer_Finish(r, 100000, 0, 1);
      if (!r->FrameImages[0])
        r->FrameImages[0] = Y3dWindow_GetImage(w, r, nullptr);
      const YpImage *frameImage = r->FrameImages[0];
      if (k == 0 && S >= 2 && frameImage) {
        _Accumulation(colourSum, frameImage, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32);
        if (r->SaveShadowImage)
          _Accumulation(shadowSum, frameImage, Y3d_ShadowPixelType, Y3d_ShadowComponentsPerPixel,
                        Y3d_ShadowPixelComponentType);
      }
      const bool valid = (r->State.load() & _FRAME_VALID) != 0;
      if (colourSum) {
        if (valid) {
          if (!r->ImageDraw) {
            printf("%s() %sthe frame has no drawn image%s\n", "_RenderFrames", YCodeRed,
                   YCodeNormal);
            return YRES_NO_DATA;
          }
          YpImage_Add(r->ImageDraw, colourSum);
          if (k > 0)
            YpImage_Div(colourSum, r->ImageDraw, k + 1);
        }
        if (r->ImageDraw) {
          YpExposure_Update(&r->Exposure, &r->ToneMapper, r->ImageDraw);
          if (!Y3dRenderers_UseGPUFrameBuffersForHDRPass)
            YpImage_HDRToSDR(r->ImageDraw, r->ImageDraw, &r->ToneMapper, 1, nullptr);
        }
        Y3dGL_RenderWindowRedraw(w, r, scene, 1);
        Y3dRenderer_UpdateStats(r);
        XyApp_Sync(Xy_App);
      }
      if (r->SaveShadowImage && shadowSum && valid && r->Images[1]) {
        YpImage_Add(r->Images[1], shadowSum);
        if (k > 0)
          YpImage_Div(shadowSum, r->Images[1], k + 1);
      }
    }
    // A stop during the sub-frames: this frame is not saved, nor any later.
    if (!_KeepRendering(r))
      break;
    _Names files;
    _BuildNames(base, ext, numbered, frame, &files);
    if (int rc = _SaveFrame(r, files))
      result = rc;
  }
  return result;
}

// A resource's value as the comment writes it: booleans, integers, floats
// and four-float colours bare; anything else as "-".
void _AddResource(YJsNode *parent, const YResource *resource, const void *object,
                  YStrBuffer *text)
{
  int plain = 0;
  if (YResource_ToString(resource, object, text, &plain) != YRES_SUCCESS || !text->Text)
    plain = 0;
  YJsNode_NewChild(parent, nullptr, nullptr, resource->Name, plain ? text->Text : "-",
                   plain ? _MEMBER : _STRING);
}

} // namespace

char *_Renderer_GenerateImageCommentJSON(Y3dRenderer *renderer)
{
  YJsNode *root = YJsNode_New(nullptr, nullptr, YJS_OBJECT | (uint32_t)YJS_NAME_BORROWED);
  if (!root)
    return nullptr;
  const YClass *cls = renderer ? renderer->Header.Class : nullptr;
  if (renderer && cls) {
    YJsNode *node = YJsNode_NewChild(root, nullptr, nullptr, "Renderer", nullptr, YJS_OBJECT | _NAMED);
    YJsNode_NewChild(node, nullptr, nullptr, "Class", cls->Name ? cls->Name : "", _STRING);
    std::vector<const YClass *> chain;
    for (const YClass *c = cls; c; c = c->SuperClass)
      chain.push_back(c);
    YStrBuffer text = {nullptr, 0, 0};
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
      for (int64_t i = 0; i < (*c)->NumOfResources; i++)
        if ((*c)->Resources[i].Name)
          _AddResource(node, &(*c)->Resources[i], renderer, &text);
    free(text.Text);
    const int64_t started = renderer->TimeStamps[0], ended = renderer->TimeStamps[1];
    if (ended > started) {
      const std::string ms = std::to_string(ended - started);
      YJsNode_NewChild(node, nullptr, nullptr, "RenderMilliSeconds", ms.c_str(), _MEMBER);
    }
  }
  char *comment = YJsNode_HrcSaveToMemory(root, "JSON\n", YJS_WRITE_COMMAS);
  YJsNode_Free(root);
  return comment;
}

int _RenderFrames(Y3dRendererSet *rendererSet, Y3dScene *scene, Y3dCamera *camera,
                  Y3dModel *cameraModel)
{
  if (!rendererSet || !scene)
    return YRES_INVALID_PARAMETERS;
  if (_Rendering)
    return YRES_BUSY;
  const char *fileName = rendererSet->FileName;
  if (!fileName) {
    Y3dp_PrintMessage(YLOG_ERROR, _MessageMs,
                      "Specify an output 'base' file name. For example: test.png");
    return YRES_NO_FILE_NAME;
  }
  char directory[_NameSize];
  YStr_GetPathName(fileName, directory, sizeof directory);
  struct stat st;
  if (directory[0] && lstat(directory, &st) != 0)
    return Y_errnoToIOResult(errno);
  if (Y3dp_RenderWindowPopup(Y3dp_Renderer3DWindow, nullptr, nullptr, nullptr, nullptr, nullptr))
    return YRES_INVALID_WINDOW;
  const int64_t start = _Frame(rendererSet->StartFrame), end = _Frame(rendererSet->EndFrame);
  if (end < start)
    return YRES_DONE;
  Y3dRenderer *r = rendererSet->Current;
  Y3dpWindow *window = Y3dpWindow_Cast((Y3dWindow *)Y3dp_Renderer3DWindow);
  if (!r || !window)
    return YRES_NOT_FOUND;
  if ((r->State.load() & Y3DRENDERER_STATE_MASK) == Y3DRENDERER_RENDERING) {
    _ClearStateBits(r, _FRAME_VALID);
    return YRES_BUSY;
  }
  const int64_t step = std::max<int64_t>(_Frame(rendererSet->FrameStep), 1);
  char base[_NameSize];
  if (YStr_GetBasePath(fileName, Yp_Extensions, 0, base, sizeof base, nullptr, nullptr) < 0)
    return YRES_TOO_LARGE;
  // The extension is what the base leaves of the name, so that a range of
  // frame 0 alone writes exactly the name given.
  const char *ext = fileName + strlen(base);
  r->State.fetch_or(Y3DRENDERER_FRAME_RANGE);
  r->FrameSubFrames = r->SubFrames;
  r->Byte2 = r->Byte1;

  _Rendering = true;
  const int result = _RenderRange(r, window, scene, camera, cameraModel, start, end, step, base, ext);
  _Rendering = false;
  _Release(r->Images[0]);
  _Release(r->Images[2]);
  return result;
}

namespace {

// Renders the panel's renderer set through the hook, as seen from the main
// window's Perspective camera (as the command line's render does).
int _RenderPanel(Y3dpRendererSettingsPanel *panel)
{
  return panel ? Y3dRendererSet_RenderFrame(panel->RendererSet, Y3d_Scene)
               : YRES_INVALID_PARAMETERS;
}

void _ShowFailure(int result)
{
  Y3dp_PrintMessage(YLOG_ERROR, _MessageMs, "%s", YResult_ToString(result));
}

// The answer to the question about the missing folder: "Create it" makes
// the folder with every missing parent (directly, no shell runs) and
// renders.
void _DCB_RenderFramesCreateDir(XyWidget *, void *answer, void *)
{
  Xy_QuestionUndisplay();
  Y3dpRendererSettingsPanel *panel = _QuestionPanel;
  _QuestionPanel = nullptr;
  if ((intptr_t)answer != _ANSWER_CREATE || !panel || !panel->RendererSet ||
      !panel->RendererSet->FileName)
    return;
  char directory[_NameSize];
  YStr_GetPathName(panel->RendererSet->FileName, directory, sizeof directory);
  if (!directory[0])
    return;
  const int made = YFile_MkDir(directory, 1, 0);
  if (made != YRES_SUCCESS && made != YRES_ALREADY_EXISTS)
    return;
  if (int result = _RenderPanel(panel))
    _ShowFailure(result);
}

} // namespace

void _DCB_RenderFrames(XyWidget *, void *panel, void *)
{
  Y3dpRendererSettingsPanel *p = (Y3dpRendererSettingsPanel *)panel;
  if (!Y3dRendererSet_RenderFramesFunc)
    return;
  const int result = _RenderPanel(p);
  if (result == YRES_NO_SUCH_PATH) {
    _QuestionPanel = p;
    Xy_QuestionYesNo(Y3dp_TopShellW, "YOLVANE-3D: Question",
                     "The destination directory does not exist.\nDo you want to create it?",
                     "Create it", "Cancel", _DCB_RenderFramesCreateDir, Y3dp_RenderSettingsDialogW);
  } else if (result != YRES_SUCCESS) {
    _ShowFailure(result);
  }
}
