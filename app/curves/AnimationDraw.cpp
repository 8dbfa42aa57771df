// The animation-curve view's drawing: the grid, the curves of the current
// stack, the current-time marker, the value labels and the axes; and the
// curves drawn for GL selection.
#include "AnimationViewInternal.h"
#include "../windows/ViewBackground.h"

#include <math.h>
#include <string.h>

#include <GL/gl.h>

#include "../../gl/DrawInternals.h"
#include "xy/GL.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Scene.h"
#include "yapp/CurrentFrame.h"
#include "yapp/Prefs.h"
#include "yapp/TimePanel.h"
#include "ycore/Color.h"
#include "ycore/Result.h"
#include "ygl/Decorations.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GPUContext.h"
#include "ygl/PickDraw.h"
#include "ygl/SplineFaceDraw.h"
#include "yrender/Rendering.h"

namespace y3d_animation {

namespace {

// What makes the view redraw: a change of the selection, the wireframes,
// the camera, the animations, the time or the animations' selection.
constexpr uint32_t kRedrawFlags = Y3DCHANGE_SELECTION | Y3DCHANGE_WIREFRAME | Y3DCHANGE_CAMERA |
                                  Y3DCHANGE_ANIMATION | Y3DCHANGE_AnimationTIME |
                                  Y3DCHANGE_AnimationSELECTION;
// The redraw reason that draws whatever changed.
constexpr uint32_t kRedrawForced = 0x2;

// How far toward the viewer each layer lies.
constexpr float kHighlightedDepth = 100, kMarkerDepth = 150, kLabelDepth = 200;

// The curves' display flags: keys and handles shown on highlighted curves.
constexpr uint32_t kHighlightedFlags = 0x1000103, kPlainFlags = 0x103;

// The gains of a highlighted curve under the pointer and elsewhere, of a
// plain curve under the pointer, and of the labels.
constexpr float kPointerGain = 3.0f, kHighlightedGain = 1.4f, kWireGain = 2.0f,
                kLabelGain = 0.55f;

void _Copy(float *to, const float *from) { memcpy(to, from, 4 * sizeof(float)); }

// The context's selected colour: the slots a selected Bezier or linear
// curve is drawn in.
void _SetSelectedColor(Y3dDrawContext &dc, const float *color)
{
  _Copy(dc.Colors[Y3DDC_BRANCH_WIRE_COLOR], color);
  _Copy(dc.Colors[Y3DDC_SEL_GEO_WIRE_COLOR], color);
}

void _FromRGBAi(const YcRGBAiColor &c, float *out)
{
  out[0] = (float)(c.R / 65535.99), out[1] = (float)(c.G / 65535.99);
  out[2] = (float)(c.B / 65535.99), out[3] = (float)(c.A / 65535.99);
}

// Draws one channel's curve in the colour and at the depth of its kind.
void _DrawCurve(Y3dDrawContext &dc, Y3dKeyFrameAnimationChannel *channel, bool highlighted,
                float w1, float w2)
{
  Y3dSpline *curve = channel->Curve;
  const bool pointerOver = ((Y3dObject *)curve)->Highlight != 0;
  const YcRGBAf32 c = Yc_RGBAp8ToRGBAf32(*(const uint32_t *)channel->Color);
  const float cf[4] = {c.R, c.G, c.B, c.A};
  float color[4];
  uint32_t mode;
  bool raised = false;
  if (!channel->Channel.TargetObject) {
    glLineWidth(w1);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    _Copy(dc.Colors[Y3DDC_WIRE_COLOR], grey);
    Yc_GainRGBAf(grey, color, kHighlightedGain);
    _SetSelectedColor(dc, color);
    dc.DisplayFlags = kPlainFlags;
    mode = 2;
  } else if (highlighted) {
    glLineWidth(w2);
    raised = true;
    Yc_GainRGBAf(cf, color, pointerOver ? kPointerGain : kHighlightedGain);
    _SetSelectedColor(dc, color);
    dc.DisplayFlags = kHighlightedFlags;
    mode = 2;
  } else {
    glLineWidth(w1);
    float wire[4];
    _FromRGBAi(Y3dp_Prefs.WireRGBAiColor, wire);
    if (pointerOver)
      Yc_GainRGBAf(wire, wire, kWireGain);
    _Copy(dc.Colors[Y3DDC_WIRE_COLOR], wire);
    dc.DisplayFlags = kPlainFlags;
    mode = 0;
  }
  if (raised) {
    glPushMatrix();
    glTranslatef(0, 0, kHighlightedDepth);
  }
  Y3dSpline_GLDraw(curve, mode, &dc);
  if (raised)
    glPopMatrix();
}

// Calls f(animation, channel) for every channel with a curve of the
// current stack's key-frame animations, with the animation's and the
// channel's indices.
template <typename F> void _ForEachCurve(Y3dScene *scene, F &&f)
{
  const Y3dAnimStack *stack = scene ? scene->CurrentAnimStack : nullptr;
  for (int64_t i = 0; stack && i < stack->Animations_Count; i++) {
    Y3dAnimation *animation = stack->Animations[i];
    if (!_IsKeyFrameAnimation(animation))
      continue;
    for (int64_t j = 0; j < animation->Channels_Count; j++) {
      auto *channel = (Y3dKeyFrameAnimationChannel *)animation->Channels[j];
      if (channel && channel->Curve)
        f(animation, channel, i, j);
    }
  }
}

void _DrawCurves(Y3dScene *scene, const Y3dDrawContext *context, float s)
{
  const float w1 = Y3dp_Prefs.LineWidthSplines * s, w2 = Y3dp_Prefs.LineWidthSelectedSplines * s;
  Y3dDrawContext dc = Y3dp_NormalDrawContext;
  dc.SSAAFactor = context->SSAAFactor;
  dc.Show.SplineCVs = 1;
  dc.Show.SplineTangents = 1;
  dc.Show.SplineNormals = 0;
  _ForEachCurve(scene, [&](Y3dAnimation *animation, Y3dKeyFrameAnimationChannel *channel,
                           int64_t, int64_t) {
    _DrawCurve(dc, channel, _ChannelHighlighted(animation, channel), w1, w2);
  });
}

// The current time in seconds: the time panel's, or the preferences'
// before the panel exists.
double _CurrentTime(void)
{
  const YtTimePanel *panel = Y3dp_TimePanel;
  return panel ? panel->Time : Y3dp_Prefs.CurrentFrame / Y3dp_FramesPerSecond();
}

// The current-time marker, one frame wide, over the view's whole height.
void _DrawTimeMarker(Y3dWindow *window, const Y3dMatrix viewProjection)
{
  const double t0 = _CurrentTime(), t1 = t0 + 1 / Y3dp_FramesPerSecond();
  Y3dMatrix inverse;
  Y3dMatrix_LoadIdentity(inverse);
  Y3dMatrix_Invert3x4(viewProjection, inverse);
  float top[3] = {0, 1, 0}, bottom[3] = {0, -1, 0};
  Y3dMatrix_Transform3DDiv(inverse, top);
  Y3dMatrix_Transform3DDiv(inverse, bottom);
  static const YcRGBAiColor outline = {0xF000, 0xF000, 0xF000, 0xE000};
  static const YcRGBAiColor fill = {0, 0x18FF, 0xFFFF, 0x5000};
  glPushMatrix();
  glTranslatef(0, 0, kMarkerDepth);
  Y3dWindow_Draw2DRectangleWorld(window, &outline, &fill, (float)t0, top[1], (float)t1,
                                 bottom[1]);
  glPopMatrix();
}

// The value at the current time beside every highlighted curve of two or
// more keys.
void _DrawLabels(Y3dScene *scene)
{
  const float t0 = (float)_CurrentTime();
  _ForEachCurve(scene, [&](Y3dAnimation *animation, Y3dKeyFrameAnimationChannel *channel,
                           int64_t, int64_t) {
    if (channel->Curve->NumOfCVs < 2 || !_ChannelHighlighted(animation, channel))
      return;
    const uint32_t color = Yc_GainRGBAp8(*(const uint32_t *)channel->Color, kLabelGain);
    glColor4ubv((const GLubyte *)&color);
    float v = 0;
    Y3dSpline_GetYValueFromX(channel->Curve, &v, t0);
    char value[64];
    snprintf(value, sizeof value, "% .4f", v);
    const char *name = animation->Header.Name ? animation->Header.Name : "";
    glPushMatrix();
    glTranslatef(0, 0, kLabelDepth);
    if (channel->Channel.Header.Name)
      XyGL_printff(Y3dp_SchematicsFontSize, "%s.%s = %s", t0, v, 2.0f, 1.0f, name,
                   channel->Channel.Header.Name, value);
    else
      XyGL_printff(Y3dp_SchematicsFontSize, "%s = %s", t0, v, 2.0f, 1.0f, name, value);
    glPopMatrix();
  });
}

} // namespace

int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                   Y3dCamera *camera, Y3dModel *cameraModel, uint32_t changeFlags,
                   uint32_t redrawReasons)
{
  if (!(changeFlags & kRedrawFlags) && !(redrawReasons & kRedrawForced))
    return YRES_NOTHING_TO_DO;
  if (!window || !context || !camera || !cameraModel)
    return YRES_NOTHING_TO_DO;
  // 1. The target, the view matrix and the line scale.
  Y3dGL_ViewDrawInit(window);
  Y3dMatrix view, viewProjection;
  Y3dMatrix_LoadIdentity(view);
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  const float s = (float)context->SSAAFactor;
  // 2. Cleared to the background.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  _ClearToViewBackground();
  // 3. The orthographic projection of time and value.
  const float mx = camera->Mag[0], my = camera->Mag[1], a = (float)window->Aspect;
  Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1 / mx, 1 / mx, -(1 / my) / a, (1 / my) / a,
                     camera->ZNr, camera->ZFr);
  Y3dMatrix_Mult4x4_3(view, camera->ProjectionMatrix, viewProjection);
  glMultMatrixf(camera->ProjectionMatrix);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
  // 4. and 5. The grid, then no texturing and no lighting.
  Y3dWindow_DrawGrid(window, nullptr, camera, cameraModel, context, 0);
  _Y3dGL_TextureTargetsOff();
  glDisable(GL_LIGHTING);
  // 6. and 7. The curves.
  if (scene && scene->CurrentAnimStack)
    _DrawCurves(scene, context, s);
  glLineWidth(Y3dp_Prefs.LineWidth * s);
  // 8. to 10. The marker, the labels and the axes.
  _DrawTimeMarker(window, viewProjection);
  if (scene && scene->CurrentAnimStack) {
    Y3dGL_FontInit();
    _DrawLabels(scene);
  }
  Y3dWindow_DrawAxes(window, context, "time (sec)", 0xFFE0E0E0, "Value", 0xFFE0E0E0, nullptr, 0);
  return 0;
}

void _DrawSceneForPick(Y3dWindow *, Y3dScene *scene, Y3dCamera *, uint32_t, const float *,
                       const float *, void *)
{
  if (!scene || !scene->CurrentAnimStack)
    return;
  const float f = sqrtf((float)Y3dp_Prefs.GL_antialiasing);
  int64_t named = -1;
  _ForEachCurve(scene, [&](Y3dAnimation *animation, Y3dKeyFrameAnimationChannel *channel,
                           int64_t i, int64_t j) {
    if (named != i)
      glLoadName((GLuint)i);
    named = i;
    glPushName((GLuint)j);
    if (_ChannelHighlighted(animation, channel)) {
      glLineWidth(Y3dp_Prefs.LineWidthSelectedSplines * f);
      glPushMatrix();
      glTranslatef(0, 0, kHighlightedDepth);
      Y3dSpline_GLDrawForPick(channel->Curve, kHighlightedFlags,
                              Y3DITEM_SPLINE_CV | Y3DITEM_OBJECT);
      glPopMatrix();
    } else {
      glLineWidth(Y3dp_Prefs.LineWidthSplines * f);
      Y3dSpline_GLDrawForPick(channel->Curve, kHighlightedFlags, Y3DITEM_OBJECT);
    }
    glPopName();
  });
  glLineWidth(Y3dp_Prefs.LineWidth * f);
}

} // namespace y3d_animation
