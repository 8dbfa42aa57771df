// The GL lights of a GL renderer: its light table follows the render
// lights from frame to frame, and the table becomes GL's fixed lights.
#include <stdio.h>
#include <stdlib.h>

#include "gl/GLHeaders.h"
#include "gl/GLRenderersInternal.h"
#include "y3d/Library.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"

namespace {

void _Set4(float *d, float a, float b, float c, float e)
{
  d[0] = a;
  d[1] = b;
  d[2] = c;
  d[3] = e;
}

// Fills one GL record from one render light. Ambient depends on the place in the list, not on the
// light: the first light gets 1 and the others 0, so a scene with many lights adds the ambient
// term once.
void _FillFromLight(Y3dGLLight *l, const Y3dPointLight *p, bool first)
{
  _Set4(l->Diffuse, p->Color[0], p->Color[1], p->Color[2], 0);
  _Set4(l->Specular, p->Color[0], p->Color[1], p->Color[2], 0);
  for (int i = 0; i < 3; i++)
    l->Position[i] = p->Position[i];
  l->QuadraticAttenuation = p->QuadraticAttenuation;
  const float ambient = first ? 1.0f : 0.0f;
  _Set4(l->Ambient, ambient, ambient, ambient, ambient);
  // The direction for the types that have none of their own; only type 2 replaces it.
  const float down[3] = {0, 0, -1};
  const float *direction = down;
  switch (p->Type) {
  case 1:
    // A w of 1 makes this a point in space, so the distance attenuation applies. With the 0 of
    // types 3 and 4 GL reads x, y, z as a direction and ignores attenuation.
    l->Position[3] = 1;
    break;
  case 2:
    l->Position[3] = 1;
    direction = p->Direction;
    break;
  case 3:
  case 4:
    l->Position[3] = 0; // at infinity
    break;
  default:
    return; // the rest stays as it was
  }
  for (int i = 0; i < 3; i++)
    l->SpotDirection[i] = direction[i];
  if (p->Type == 2) {
    l->SpotExponent = p->SpotExponent;
    // The cutoff is the outer edge of the soft rim: an angle of 30 with a penumbra of 5 gives 35.
    // GL takes 0 to 90 here, or exactly 180 for no cone.
    l->SpotCutoff = p->SpotAngle + p->SpotPenumbraAngle;
  } else {
    l->SpotExponent = 0;
    l->SpotCutoff = 180;
  }
}

} // namespace

// Brings the table to the length of the render lights, then refills every record it can. The
// renderer must be a Y3dGLRenderer, since it is cast unchecked.
void _GL_UpdateLightTable(Y3dRenderer *renderer)
{
  Y3dGLRenderer *gl = (Y3dGLRenderer *)renderer;
  const int64_t lights = renderer->PointLights ? renderer->PointLights_Count : 0;
  if (gl->GLLights_Count != lights) {
    // No lights is handled apart from realloc, whose result for size 0 varies and could look like
    // a failed allocation.
    if (lights <= 0) {
      free(gl->GLLights);
      gl->GLLights = nullptr;
      gl->GLLights_Count = 0;
    } else if (void *grown = realloc(gl->GLLights, (size_t)lights * sizeof(Y3dGLLight))) {
      // New records start cleared so that a light of another type leaves
      // defined values behind.
      Y3dGLLight *table = (Y3dGLLight *)grown;
      // Going from 3 lights to 5 clears records 3 and 4. When the table shrinks the loop does not
      // run.
      for (int64_t i = gl->GLLights_Count; i < lights; i++)
        table[i] = Y3dGLLight{};
      gl->GLLights = table;
      gl->GLLights_Count = lights;
    }
    // A table that cannot grow keeps its count; only its lights are filled.
  }
  const int64_t n = lights < gl->GLLights_Count ? lights : gl->GLLights_Count;
  for (int64_t i = 0; i < n; i++)
    _FillFromLight(&gl->GLLights[i], &renderer->PointLights[i], i == 0);
}

namespace {

// GL transforms the position and the spot direction by the modelview matrix current at this call,
// so the view must be loaded first.
void _Define(const Y3dGLLight *l, GLenum light, bool ambient)
{
  if (ambient)
    glLightfv(light, GL_AMBIENT, l->Ambient);
  glLightfv(light, GL_POSITION, l->Position);
  glLightfv(light, GL_DIFFUSE, l->Diffuse);
  glLightfv(light, GL_SPECULAR, l->Specular);
  glLightf(light, GL_SPOT_CUTOFF, l->SpotCutoff);
  glLightf(light, GL_SPOT_EXPONENT, l->SpotExponent);
  glLightfv(light, GL_SPOT_DIRECTION, l->SpotDirection);
  // With 1 and 0 here the attenuation is 1 / (1 + q * d * d): a q of 0.25 halves the light at
  // distance 2.
  glLightf(light, GL_CONSTANT_ATTENUATION, 1);
  glLightf(light, GL_LINEAR_ATTENUATION, 0);
  glLightf(light, GL_QUADRATIC_ATTENUATION, l->QuadraticAttenuation);
}

} // namespace

// Sends the table to GL without enabling a light, and returns the size of GL's light range, not
// the number defined.
int32_t Y3dRenderer_GLDefineLights(Y3dRenderer *renderer)
{
  const Y3dGLRenderer *gl = (const Y3dGLRenderer *)renderer;
  const int64_t n = gl->GLLights_Count < YpGL_MAX_LIGHTS ? gl->GLLights_Count : YpGL_MAX_LIGHTS;
  for (int64_t i = 0; gl->GLLights && i < n; i++)
    _Define(&gl->GLLights[i], (GLenum)(GL_LIGHT0 + i), i == 0);
  return YpGL_MAX_LIGHTS;
}

// Lights with this one light alone, past the renderer's table; a null light turns them all off.
// The given ambient replaces the 1 that _FillFromLight sets.
void Y3dPointLight_GLDefineOnly(const Y3dPointLight *light, float ambient)
{
  for (int32_t i = 1; i < YpGL_MAX_LIGHTS; i++)
    glDisable((GLenum)(GL_LIGHT0 + i));
  if (!light) {
    glDisable(GL_LIGHT0);
    return;
  }
  Y3dGLLight l = {};
  _FillFromLight(&l, light, true);
  for (int i = 0; i < 4; i++)
    l.Ambient[i] = ambient;
  _Define(&l, GL_LIGHT0, true);
  glEnable(GL_LIGHT0);
}

void _GL_SetUpLighting(Y3dRenderer *renderer)
{
  const int64_t lights = renderer->PointLights ? renderer->PointLights_Count : 0;
  if (Y3d_Verbosity & 0x8)
    printf("%s() %s:%d  %sTEST ME%s  VisibleLights %lld\n", __func__, "GL/Renderers", __LINE__,
           "", "", (long long)lights);
  const int64_t n = lights < YpGL_MAX_LIGHTS ? lights : YpGL_MAX_LIGHTS;
  // Every slot is switched one way or the other, so lights left on by a frame with more of them go
  // out.
  for (int64_t i = 0; i < YpGL_MAX_LIGHTS; i++) {
    if (i < n)
      glEnable((GLenum)(GL_LIGHT0 + i));
    else
      glDisable((GLenum)(GL_LIGHT0 + i));
  }
  Y3dRenderer_GLDefineLights(renderer);
}

// A fixed white light that needs no renderer. Its w of 0 makes the position a direction, taken in
// the modelview current at the call.
void _GL_SetUpOneLight(void)
{
  static const GLfloat position[4] = {-10, 10, 7, 0}, white[4] = {1, 1, 1, 1};
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  glShadeModel(GL_SMOOTH);
  GLint lights = 8;
  glGetIntegerv(GL_MAX_LIGHTS, &lights);
  for (GLint i = 1; i < lights; i++)
    glDisable((GLenum)(GL_LIGHT0 + i));
  glEnable(GL_LIGHT0);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_AMBIENT, white);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
}
