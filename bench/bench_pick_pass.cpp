// Rectangle picks of 5 x 5 pixels in a Perspective window over a mesh of a
// million triangles (Mesa's software GL under Xvfb, in a pbuffer of the X
// display): the whole pick (selection pass, hit decoding, sort) for whole
// models and for vertices, edges and polygons of the selected mesh, beside
// a plain glDrawArrays of the same triangles in the same context and run,
// drawn into the window and, as a second peer, in selection mode under the
// same pick matrix.
// Before timing, the picked polygons are checked against Embree's closest
// hit through the pick's middle.
#include <benchmark/benchmark.h>

#include "gl/GLPbuffer.h"
#include "BenchMesh.h"
#include "render/AccelScene.h"

#include <GL/glx.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "xy/Widget.h"
#include "y3d/Camera.h"
#include "y3d/Library.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Ray.h"
#include "y3d/Scene.h"
#include "yapp/Picking.h"
#include "yapp/Settings.h"
#include "ygl/Display.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/GeometryDraw.h"
#include "ygl/Window.h"
#include "yrender/Renderer.h"

namespace {

const int Size = 512;

// A wavy height field filling the view of a Perspective window whose
// camera looks down at it from above and in front.
struct _Scene {
  Y3dMesh *Mesh = nullptr;
  Y3dModel *Model = nullptr;
  Y3dGPUContext GPU = {};
  Y3dpWindow *Window = nullptr;
  Y3dScene *Scene = nullptr;
  std::vector<Y3dItem> Items;
  std::vector<float> Triangles;  // the peer's: three corners per triangle
  std::vector<accel_scene::Tri> Tris;
  const char *Error = nullptr;

  _Scene()
  {
    if (!gltest::MakePbufferCurrent(Size, 24)) {
      Error = "no GL context (DISPLAY?)";
      return;
    }
    Y3d_AddBuiltInShaders();
    YpGL_InitExtensions();
    Y3dGL_ZBufferOK = 1;
    Y3dGPUContext_Init(&GPU);
    GPU.API = YpAPI_OpenGL;
    GPU.GLXContext = glXGetCurrentContext();
    Window = Y3dpWindow_NewForDrawable("pick", &GPU, glXGetCurrentDrawable(), Size, Size);
    Y3dGL_GLRenderersRegister();
    Y3dRendererSet *set = Y3dRendererSet_New();
    set->Header.RefCnt = 1;
    Y3dRendererSet_CreateRenderers(set);
    set->Current = Y3dRendererSet_RendererByClass(set, Y3dShadedSolidRenderer_class);
    Window->RendererSet = set;
    Y3dModel *cameraModel = nullptr;
    Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &cameraModel);
    Y3dView *view = Window->Window.PerspectiveView;
    view->Camera = camera;
    view->CameraModel = cameraModel;
    camera->OpticsClass = &Y3dOpticsPerspective_class;
    camera->FOV = 40;
    camera->ZNr = 0.1f;
    camera->ZFr = 100;
    // From (0, -1.5, 2.2), looking at the origin.
    const float position[3] = {0, -1.5f, 2.2f}, interest[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Y3dCamera_LookAt(nullptr, camera, cameraModel, position, interest, up, 0);
    Y3dNodeHrc_UpdateMatrices(&cameraModel->Node, 0);
    AddMesh();
    Scene = Y3dScene_New("bench");
    Y3dScene_NodeHrcAdd(Scene, &Model->Node, 0);
    Items.resize((size_t)Y3dp_PickBufferSize);
    if (!set->Current)
      Error = "no renderer";
    else
      Error = Check();
  }

  void AddMesh()
  {
    Y3dPolyGroup *group = nullptr;
    Mesh = benchmesh::WavyGrid(1.2f, 0.05f, 9, 7, &group);
    Model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dVertexGeometry &g = Mesh->VertexGeometry;
    // The peer's triangles, corner by corner.
    const char *v = (const char *)g.Vertices;
    for (int64_t i = 0; i < group->Polygons_Count; i++) {
      const Y3dPolygon &p = group->Polygons[i];
      accel_scene::Tri tri;
      for (int k = 0; k < 3; k++) {
        int32_t corner;
        memcpy(&corner, (const char *)p.VertexNodes + k * group->Base.VertexNodeSize, 4);
        const float *at = (const float *)(v + (int64_t)corner * g.VertexSize);
        Triangles.insert(Triangles.end(), at, at + 3);
        std::copy(at, at + 3, tri[k].begin());
      }
      Tris.push_back(tri);
    }
    Y3dMesh_CreateEdgesFromPolygons(&Mesh->VertexGeometry, nullptr, 0, 0);
    Model->Node.Visible = 1;
    Model->Node.Determinant = 1;
    Y3dMatrix_LoadIdentity(Model->Node.GlobalMatrix);
    Y3dModel_AppendObject(Model, &g.Geometry.Object);
    g.Geometry.Object.Visible = 1;
    // Selected, so that its vertices and all its edges are named.
    g.Geometry.Object.Selection = 1;
    // The arrays the display draws from, as the first frame builds them.
    Y3dMesh_DrawConstSolid(Mesh, &GPU);
    Y3dMesh_DrawEdges(nullptr, Mesh, nullptr, nullptr);
  }

  int64_t Pick(uint32_t mask, int32_t size = 5)
  {
    const int32_t x = Size / 2 - size / 2, y = Size / 2 - size / 2;
    return Y3dWindow_RectanglePickItems(&Window->Window, Scene, mask, Items.data(), x, y, size,
                                        size);
  }

  // Window depth (0 to 1) of a world point in the window camera's view.
  float WindowDepth(const float p[3])
  {
    Y3dModel *cameraModel = nullptr;
    Y3dCamera *camera = Y3dWindow_GetActiveCamera(&Window->Window, &cameraModel);
    Y3dMatrix view;
    Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
    float eye[4], clip[4];
    for (int r = 0; r < 4; r++)
      eye[r] = view[r] * p[0] + view[4 + r] * p[1] + view[8 + r] * p[2] + view[12 + r];
    const float *m = camera->ProjectionMatrix;
    for (int r = 0; r < 4; r++)
      clip[r] = m[r] * eye[0] + m[4 + r] * eye[1] + m[8 + r] * eye[2] + m[12 + r] * eye[3];
    return (clip[2] / clip[3] + 1) / 2;
  }

  // Embree's closest hit along the eye ray through the middle of a 2 x 2
  // pick is one of the polygons picked, and the nearest of them starts no
  // farther than that hit (the rectangle holds several cells of the grid,
  // and the nearest may be another). Every mask finds something.
  const char *Check()
  {
    Y3dRay ray = {};
    if (!Y3dWindow_CastPrimaryRay(&Window->Window, Size / 2, Size / 2, &ray, nullptr))
      return "no primary ray";
    const accel_scene::EmbreeScene embree(Tris);
    const auto [distance, closest] = embree.Closest(ray);
    const int64_t count = Y3dWindow_RectanglePickItems(
        &Window->Window, Scene, Y3DITEM_POLYGON, Items.data(), Size / 2 - 1, Size / 2 - 1, 2, 2);
    if (count <= 0 || closest < 0)
      return "the polygon pick or Embree found nothing";
    if (std::none_of(Items.begin(), Items.begin() + count,
                     [&](const Y3dItem &item) { return item.index == closest; }))
      return "Embree's closest hit is not among the picked polygons";
    float hit[3];
    for (int a = 0; a < 3; a++)
      hit[a] = ray.Origin[a] + distance * ray.Direction[a];
    if ((double)Items[0].nearDepth / 4294967295.0 > WindowDepth(hit) + 1e-5)
      return "the nearest polygon lies behind Embree's closest hit";
    if (Pick(Y3DITEM_MODEL) != 1 || Pick(Y3DITEM_VERTEX | Y3DITEM_EDGE | Y3DITEM_POLYGON) <= 0)
      return "a pick found nothing";
    return nullptr;
  }
};

_Scene &_TheScene()
{
  static _Scene scene;
  return scene;
}

void _Pick(benchmark::State &state, uint32_t mask)
{
  _Scene &s = _TheScene();
  if (s.Error) {
    state.SkipWithError(s.Error);
    return;
  }
  int64_t items = 0;
  for (auto _ : state)
    items = s.Pick(mask);
  state.counters["items"] = (double)items;
}

void BM_RectanglePickModels(benchmark::State &state) { _Pick(state, Y3DITEM_MODEL); }
BENCHMARK(BM_RectanglePickModels)->Unit(benchmark::kMillisecond);

void BM_RectanglePickVerticesEdgesPolygons(benchmark::State &state)
{
  _Pick(state, Y3DITEM_VERTEX | Y3DITEM_EDGE | Y3DITEM_POLYGON);
}
BENCHMARK(BM_RectanglePickVerticesEdgesPolygons)->Unit(benchmark::kMillisecond);

// The peer: the same triangles from a client array, drawn plainly with the
// window camera's matrices into the window.
// With select, the same pass in selection mode under the pick's 5 x 5
// matrix and one name, the hits counted.
void _PlainDrawArrays(benchmark::State &state, bool select)
{
  _Scene &s = _TheScene();
  if (s.Error) {
    state.SkipWithError(s.Error);
    return;
  }
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&s.Window->Window, &cameraModel);
  Y3dMatrix view;
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, view);
  Y3dWindow_GLMakeCurrent(&s.Window->Window);
  const int32_t viewport[4] = {0, 0, Size, Size};
  glViewport(0, 0, Size, Size);
  glEnable(GL_DEPTH_TEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, s.Triangles.data());
  std::vector<GLuint> buffer((size_t)Y3dp_PickBufferSize);
  int hits = 0;
  for (auto _ : state) {
    if (select) {
      glSelectBuffer((GLsizei)buffer.size(), buffer.data());
      glRenderMode(GL_SELECT);
      glInitNames();
      glPushName(0);
    } else {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (select)
      Y3dGL_CameraPickMatrix(viewport, Size / 2.0f, Size / 2.0f, 5, 5);
    glMultMatrixf(camera->ProjectionMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(s.Triangles.size() / 3));
    if (select)
      hits = glRenderMode(GL_RENDER);
    else
      glFinish();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  state.counters["triangles"] = (double)(s.Triangles.size() / 9);
  if (select)
    state.counters["hits"] = hits;
}

void BM_PlainDrawArrays(benchmark::State &state) { _PlainDrawArrays(state, false); }
BENCHMARK(BM_PlainDrawArrays)->Unit(benchmark::kMillisecond);
void BM_PlainDrawArraysSelected(benchmark::State &state) { _PlainDrawArrays(state, true); }
BENCHMARK(BM_PlainDrawArraysSelected)->Unit(benchmark::kMillisecond);

} // namespace
