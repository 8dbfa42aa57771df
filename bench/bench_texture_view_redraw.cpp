// A Texture window's redraw of a mesh of 999,696 triangles (a grid of 706
// by 708 squares, each split in two, with one free-hand mapper of the
// grid's texture coordinates) in a pbuffer of the X display (Mesa's
// software GL under Xvfb): after a camera move, with the mapper's
// wireframe caches kept, beside the peer, one glDrawElements of the same
// edge pairs from the same positions with the same pass set-up (clear,
// depth test, projection); the redraw should stay within 1.5 times the
// peer. And the first redraw after the texture coordinates changed, which
// builds the caches again.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>

#include <stdlib.h>
#include <string.h>

#include "BenchDisplay.h"
#include "app/texture/TextureViewInternal.h"
#include "xy/App.h"
#include "xy/Display.h"
#include "y3d/Camera.h"
#include "y3d/Library.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/Display.h"
#include "ygl/GPU.h"
#include "yrender/Rendering.h"

namespace {

const int Columns = 706, Rows = 708;
const int Width = 1024, Height = 1024;

struct _Window : benchdisplay::ViewWindow {
  Y3dMesh *Mesh = nullptr;
  Y3dTextureMapper *Mapper = nullptr;
  Y3dModel *CameraModel = nullptr;
  bool Ready = false;

  _Window()
  {
    Y3dp_PreferencesInit(0, nullptr);
    Y3dp_Prefs.GL_antialiasing = 1;
    if (!Open(&Y3dTextureView_class, "Texture", Width, Height))
      return;
    Y3dCamera *camera = Y3dWindow_GetActiveCamera(&Window->Window, &CameraModel);
    if (!camera || !CameraModel)
      return;
    // The unit cell fills the window.
    camera->Mag[0] = camera->Mag[1] = 1.8f;
    camera->ZNr = 1;
    camera->ZFr = 200;
    MoveCamera(0);
    if (!MakeMesh())
      return;
    // The first draw gives the poly group its edge indices and builds the
    // caches.
    Y3dWindow_Redraw(&Window->Window, Scene, 0x80, 0, 1);
    glFinish();
    Ready = Mapper->ViewCache3.Count > 0;
  }

  void MoveCamera(float dx)
  {
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[12] = 0.5f + dx;
    CameraModel->Node.GlobalMatrix[13] = -0.5f;
    CameraModel->Node.GlobalMatrix[14] = 100;
  }

  // The grid's vertices at (c, r), their texture coordinates the grid
  // scaled into the unit square; two triangles a square.
  bool MakeMesh()
  {
    Mesh = (Y3dMesh *)YObject_New(&Y3dMesh_class.Core);
    Y3dVertexGeometry &g = Mesh->VertexGeometry;
    char *v = (char *)Y3dMesh_VerticesAdd(Mesh, (int64_t)(Columns + 1) * (Rows + 1));
    if (!v)
      return false;
    auto at = [](int c, int r) { return (int32_t)(r * (Columns + 1) + c); };
    for (int r = 0; r <= Rows; r++)
      for (int c = 0; c <= Columns; c++) {
        const float p[3] = {(float)c, (float)r, 0};
        memcpy(v + (int64_t)at(c, r) * g.VertexSize, p, sizeof p);
      }
    Y3dPolyGroup *group = Y3dMesh_PolyGroupAdd(Mesh);
    group->Visible = 1;
    if (Y3dPolyGroup_VertexAttributeAdd(group, nullptr, Y3dVtxAttribute_ST, -1, &Y3dVtxAttrST))
      return false;
    const int32_t size = group->Base.VertexNodeSize;
    const int32_t o = Y3dPolyGroup_VertexAttributeOffset(&group->Base, Y3dVtxAttribute_ST, 0);
    Y3dPolygon *polygons = Y3dPolyGroup_AddPolygons(group, 2 * (int64_t)Columns * Rows);
    if (!polygons)
      return false;
    int64_t k = 0;
    for (int r = 0; r < Rows; r++)
      for (int c = 0; c < Columns; c++) {
        const int corners[2][3][2] = {{{c, r}, {c + 1, r}, {c + 1, r + 1}},
                                      {{c, r}, {c + 1, r + 1}, {c, r + 1}}};
        for (const auto &triangle : corners) {
          Y3dPolygon &p = group->Polygons[k++];
          p.VertexNodes = calloc(3, (size_t)size);
          if (!p.VertexNodes)
            return false;
          for (int i = 0; i < 3; i++) {
            char *node = (char *)p.VertexNodes + i * size;
            const int32_t index = at(triangle[i][0], triangle[i][1]);
            memcpy(node, &index, 4);
            Y3dST *st = (Y3dST *)(node + o);
            st->ST[0] = (float)triangle[i][0] / Columns;
            st->ST[1] = (float)triangle[i][1] / Rows;
          }
          p.NumOfVertexNodes = p.NumOfVertices = p.NumOfExteriorVertices = 3;
        }
      }
    Mapper = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class);
    _YLst_ObjectAdd(&group->Base.TextureMappers, &group->Base.TextureMappers_Count,
                    &Mapper->Header);
    _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, &Mapper->Header);
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    model->Node.Visible = 1;
    Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
    Y3dModel_AppendObject(model, &Mesh->VertexGeometry.Geometry.Object);
    Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
    return true;
  }
};

_Window &_TheWindow()
{
  static _Window window;
  return window;
}

void _Counters(benchmark::State &state, const _Window &w)
{
  state.counters["triangles"] = 2.0 * Columns * Rows;
  state.counters["edges"] = (double)(w.Mapper->ViewCache3.Count + w.Mapper->ViewCache4.Count);
}

// The redraw after the camera moved by a tenth of the cell and back.
void BM_TextureViewRedrawAfterCameraMove(benchmark::State &state)
{
  _Window &w = _TheWindow();
  if (!w.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  const int64_t builds = y3d_texture::_CacheBuilds[0] + y3d_texture::_CacheBuilds[1];
  int64_t k = 0;
  for (auto _ : state) {
    w.MoveCamera(0.1f * (float)(k++ & 1));
    Y3dWindow_Redraw(&w.Window->Window, w.Scene, 0x80, 0, 1);
    glFinish();
  }
  if (y3d_texture::_CacheBuilds[0] + y3d_texture::_CacheBuilds[1] != builds)
    state.SkipWithError("a camera move rebuilt a cache");
  _Counters(state, w);
}
BENCHMARK(BM_TextureViewRedrawAfterCameraMove)->Unit(benchmark::kMillisecond);

// The peer: the same pairs of the same positions, one glDrawElements, with
// the same clear, projection and line width.
void BM_PlainDrawElementsOfTheEdgePairs(benchmark::State &state)
{
  _Window &w = _TheWindow();
  if (!w.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  Y3dWindow_GLMakeCurrent(&w.Window->Window);
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w.Window->Window, nullptr);
  const Y3dTextureMapper &m = *w.Mapper;
  int64_t k = 0;
  for (auto _ : state) {
    w.MoveCamera(0.1f * (float)(k++ & 1));
    Y3dMatrix view;
    Y3dMatrix_Invert3x4(w.CameraModel->Node.GlobalMatrix, view);
    glViewport(0, 0, Width, Height);
    glClearColor(0.5f, 0.5f, 0.5f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera->ProjectionMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    glTranslatef(0, 0, 1);
    glScalef(1, -1, 1);
    glLineWidth(Y3dp_Prefs.LineWidth);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), m.ViewCache2.Data);
    glDrawElements(GL_LINES, (GLsizei)(2 * m.ViewCache3.Count), GL_UNSIGNED_INT,
                   m.ViewCache3.Data);
    glDisableClientState(GL_VERTEX_ARRAY);
    glXSwapBuffers(w.Display->XDisplay, w.Window->GLXDrawable);
    glFinish();
  }
  _Counters(state, w);
}
BENCHMARK(BM_PlainDrawElementsOfTheEdgePairs)->Unit(benchmark::kMillisecond);

// The first redraw after the texture coordinates changed: both caches
// built again from the poly group.
void BM_TextureViewFirstRedrawBuildsTheCaches(benchmark::State &state)
{
  _Window &w = _TheWindow();
  if (!w.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  for (auto _ : state) {
    Y3dMesh_TextureMappersViewInvalidate(w.Mesh, 0x2000000);
    Y3dWindow_Redraw(&w.Window->Window, w.Scene, 0x400000, 0, 1);
    glFinish();
  }
  _Counters(state, w);
}
BENCHMARK(BM_TextureViewFirstRedrawBuildsTheCaches)->Unit(benchmark::kMillisecond);

} // namespace
