// The view transform of a window's camera: its projection and the view
// matrix (the inverse of the camera's matrix) in GL, with the stereo eyes
// and tiles as sub-cameras; and the camera frustum and pick matrix.
#include "gl/GLHeaders.h"
#include "y3d/Aim.h"
#include "y3d/Matrix.h"
#include "ygl/Display.h"
#include "ygl/GeometryDraw.h"
#include "yrender/Renderer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Loads the fixed-function projection and model-view matrices for a renderer's camera and hands
// the view matrix back to the caller. Y3dGL_WindowSetViewTransform chooses by optics class and
// then by stereo mode; eyes and tiles pass through _SetUpSubCamera, which deals with the
// projection and computes the view, while its caller loads that view. The camera's projection has
// to be updated for the current aspect before it is loaded. The perspective and pick functions at
// the end multiply onto the current matrix instead of replacing it, so their caller sets the
// matrix mode and the starting matrix.
const float kDegToRad = 0.017453292f;

void _LoadProjection(const float *matrix)
{
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(matrix);
}

void _LoadView(const Y3dMatrix view)
{
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view);
}

// Width over height of the window's drawing size (of the window itself
// before its first layout).
float _DrawingAspect(const Y3dWindow *window)
{
  if (window->DrawingWidth > 0 && window->DrawingHeight > 0)
    return (float)window->DrawingWidth / (float)window->DrawingHeight;
  return (float)window->Aspect;
}

} // namespace

void Y3dGL_EyeMatrix(const Y3dMatrix cameraMatrix, float offset, float aimDistance,
                     Y3dMatrix eyeOut)
{
  // Toe-in converges both eyes on the aim point; with no aim point in
  // front of the camera they stay parallel rather than turning sideways.
  const float toeIn = aimDistance > 0 ? atanf(fabsf(offset) / aimDistance) : 0.0f;
  // The copy is skipped when both arguments are the same matrix, so a camera matrix can be turned
  // into an eye matrix in place.
  if (eyeOut != cameraMatrix)
    memcpy(eyeOut, cameraMatrix, sizeof(Y3dMatrix));
  Y3dMatrix_Translate(eyeOut, offset, 0, 0);
  // The sign of the offset picks the direction of the turn as well as the side. With an offset of
  // 3 and an aim distance of 100 the angle is atan(0.03), about 1.7 degrees, and -3 gives the same
  // angle negated.
  Y3dMatrix_RotateRad(eyeOut, 'y', offset < 0 ? -toeIn : toeIn);
}

void _SetUpSubCamera(Y3dModel *cameraNode, Y3dCamera *camera, uint32_t subCamera,
                     Y3dMatrix viewMatrixOut, float aimDistance, float aspect)
{
  const float *world = cameraNode->Node.GlobalMatrix;
  if (subCamera >= 4 && subCamera <= 128 && (subCamera & (subCamera - 1)) == 0) {
    printf("%s() %s:%d %sIMPLEMENT ME%s cube map camera (Y3dPOSITIVE_X etc.)\n", __func__,
           "GL/Display", __LINE__, "\033[31m", "\033[0m");
    Y3dMatrix_Invert3x4(world, viewMatrixOut);
    return;
  }
  // Anything but an eye, such as a tile, uses the camera's own projection, which the caller must
  // already have updated for the right aspect.
  if (subCamera != Y3DSUBCAMERA_LEFT_EYE && subCamera != Y3DSUBCAMERA_RIGHT_EYE) {
    _LoadProjection(camera->ProjectionMatrix);
    Y3dMatrix_Invert3x4(world, viewMatrixOut);
    return;
  }
  const float h = camera->EyeDistance * 0.5f;
  Y3dMatrix eye;
  Y3dGL_EyeMatrix(world, subCamera == Y3DSUBCAMERA_LEFT_EYE ? -h : h, aimDistance, eye);
  // FOV is the full vertical angle in degrees, so t * ZNr is half the height of the near plane.
  // FOV 90, ZNr 10 and aspect 1.5 give about ±15 by ±10. glFrustum rejects a near or far distance
  // that is not positive.
  const double t = tan(camera->FOV * 0.5f * kDegToRad);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-t * camera->ZNr * aspect, t * camera->ZNr * aspect, -t * camera->ZNr,
            t * camera->ZNr, camera->ZNr, camera->ZFr);
  Y3dMatrix_Invert3x4(eye, viewMatrixOut);
}

void Y3dGL_WindowSetViewTransform(Y3dWindow *window, Y3dRenderer *renderer, Y3dScene *scene,
                                  uint32_t subCamera, void *, Y3dMatrix viewMatrixOut)
{
  Y3dCamera *camera = renderer->Camera;
  Y3dModel *cameraNode = renderer->CameraModel;
  renderer->LODScale = 0;
  if (!camera || !cameraNode)
    return;
  // Zero means no aim point, which keeps the eyes parallel in Y3dGL_EyeMatrix.
  float aimDistance = 0;
  float target[3], direction[3], up[3], roll;
  Y3dModel_GetAim(scene, cameraNode, target, direction, &aimDistance, up, &roll);
  const float *world = cameraNode->Node.GlobalMatrix;
  if (camera->OpticsClass == &Y3dOpticsPerspective_class) {
    renderer->LODScale = (double)window->Height * tan(camera->FOV * kDegToRad * 0.5f);
    switch (window->StereoMode) {
    case Y3DSTEREO_LEFT:
    // Both modes share one path because subCamera, not the stereo mode, decides which eye is set
    // up.
    case Y3DSTEREO_RIGHT: {
      const float aspect = _DrawingAspect(window);
      Y3dCamera_UpdateProjectionMatrix(camera, aspect);
      _SetUpSubCamera(cameraNode, camera, subCamera, viewMatrixOut, aimDistance, aspect);
      _LoadView(viewMatrixOut);
      break;
    }
    case Y3DSTEREO_TILES: {
      const Y3dWindowTile *tile = Y3dWindow_SubCameraGetTile(window, subCamera);
      const float aspect =
          tile->ScaledHeight > 0 ? (float)tile->ScaledWidth / (float)tile->ScaledHeight : 1.0f;
      Y3dCamera_UpdateProjectionMatrix(camera, aspect);
      _SetUpSubCamera(cameraNode, camera, subCamera, viewMatrixOut, aimDistance, aspect);
      // Only tiles move the viewport here; the other modes draw in whatever viewport is already
      // set.
      glViewport((GLint)tile->X, (GLint)tile->Y, (GLsizei)tile->ScaledWidth,
                 (GLsizei)tile->ScaledHeight);
      _LoadView(viewMatrixOut);
      break;
    }
    case Y3DSTEREO_NONE:
      Y3dCamera_UpdateProjectionMatrix(camera, _DrawingAspect(window));
      Y3dMatrix_Invert3x4(world, viewMatrixOut);
      _LoadProjection(camera->ProjectionMatrix);
      _LoadView(viewMatrixOut);
      break;
    default:
      break;
    }
    return;
  }
  if (camera->OpticsClass == &Y3dOpticsOrthographic_class) {
    // Both extents follow the first magnification.
    const float aspect = _DrawingAspect(window);
    Y3dCamera_UpdateProjectionMatrix(camera, aspect);
    Y3dMatrix_Invert3x4(world, viewMatrixOut);
    const float mx = camera->Mag[0];
    // This replaces the matrix the update has just stored, so camera->ProjectionMatrix matches
    // what GL gets. A magnification of 0.01 with aspect 2 shows ±100 across and ±50 up; the
    // magnification must not be zero.
    Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1 / mx, 1 / mx, -1 / (mx * aspect),
                       1 / (mx * aspect), camera->ZNr, camera->ZFr);
    _LoadProjection(camera->ProjectionMatrix);
    _LoadView(viewMatrixOut);
  }
}

void Y3dGL_CameraPerspective(void *, Y3dCamera *camera, float aspect)
{
  const double c = tan(camera->FOV * 3.141592653 / 360.0) * camera->ZNr;
  glFrustum(-c * aspect, c * aspect, -c, c, camera->ZNr, camera->ZFr);
}

// Enlarges a width by height pixel region centred on x, y, measured from the bottom left as GL
// does, to fill the whole clip volume. It must be multiplied in before the projection, and neither
// size may be zero.
void Y3dGL_CameraPickMatrix(const int32_t viewport[4], float x, float y, float width,
                            float height)
{
  Y3dMatrix m = {};
  m[0] = (float)viewport[2] / width;
  m[5] = (float)viewport[3] / height;
  m[10] = m[15] = 1.0f;
  // With a viewport 800 wide at 0, x = 200 and width 10, the scale is 80 and this shift is 40. The
  // point at x = 200 lies at -0.5 in clip space, and 80 * -0.5 + 40 puts it at 0, the centre.
  m[12] = (float)((viewport[2] + 2.0 * (viewport[0] - (double)x)) / width);
  m[13] = (float)((viewport[3] + 2.0 * (viewport[1] - (double)y)) / height);
  glMultMatrixf(m);
}
