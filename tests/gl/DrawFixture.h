// The scene the drawing tests share: a quad over the middle half of an
// orthographic view, facing the viewer, drawn in constant red.
#pragma once

#include "GLContext.h"
#include "scene/MeshTest.h"

#include <string.h>

#include <vector>

#include "y3d/Material.h"
#include "y3d/Shader.h"
#include "ygl/GLMaterial.h"

namespace gltest {

// The quad in one visible poly group of the mesh, with an unlit material in
// constant red (depth test and writes on when asked), converted for GL. The
// group points at the material without a reference: the caller releases it.
inline Y3dMaterial *RedQuad(mesh_test::TestMesh &mesh, Y3dPolyGroup **group, bool depth)
{
  mesh.Points({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  *group = mesh.Group({{0, 1, 2}, {0, 2, 3}});
  (*group)->Visible = 1;
  Y3dMaterial *material = Y3dMaterial_New(Y3dUnlitShader_class);
  if (depth)
    material->DrawState.DepthWrite = material->DrawState.DepthTest = 1;
  Y3dMaterial_GLConvert(material);
  const float red[4] = {1, 0, 0, 1};
  memcpy(material->GL.GLConstantColor, red, sizeof red);
  (*group)->Material = material;
  return material;
}

// A size x size viewport over [-1, 1] in x and y, cleared to black, with
// the depth test off.
inline void OrthoView(int size)
{
  glViewport(0, 0, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glDisable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The pixels of the size x size viewport that are not black.
inline int CountLit(int size)
{
  std::vector<uint8_t> p((size_t)size * size * 4);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  int n = 0;
  for (int i = 0; i < size * size; i++)
    n += p[4 * i] || p[4 * i + 1] || p[4 * i + 2];
  return n;
}

} // namespace gltest
