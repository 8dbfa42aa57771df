// Frames of a mesh of a million triangles drawn by the GL display in a
// pbuffer of the X display (Mesa's software GL under Xvfb): whole frames of
// the "Shaded solid" and "Wire+Z" renderers, the mesh drawer in those draw
// modes alone, and beside them one bare glDrawElements of the same triangle
// indices (and of the same edge indices) in the same run.
#include <benchmark/benchmark.h>

#include "gl/GLPbuffer.h"
#include "BenchMesh.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Camera.h"
#include "y3d/Matrix.h"
#include "y3d/Scene.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GLRenderers.h"
#include "ygl/GPU.h"
#include "ygl/GeometryDraw.h"
#include "ygl/Window.h"
#include "xy/Widget.h"
#include "ygl/VertexArrays.h"
#include "yrender/Renderer.h"

namespace {

const int Size = 512;
using benchmesh::Grid;

// A wavy height field over the view, lit by one light, in a Phong material.
struct _Scene {
  Y3dMesh *Mesh = nullptr;
  Y3dModel *Model = nullptr;
  Y3dPolyGroup *Group = nullptr;
  Y3dMaterial *Material = nullptr;
  Y3dRenderer *Renderer = new Y3dRenderer{};
  Y3dDrawContext DC = {};
  Y3dGPUContext GPU = {};
  Y3dpWindow *Window = nullptr;
  Y3dScene *Scene = nullptr;
  Y3dModel *CameraModel = nullptr;
  Y3dCamera *Camera = nullptr;
  bool Ready = false;

  _Scene()
  {
    if (!gltest::MakePbufferCurrent(Size, 24))
      return;
    Y3d_AddBuiltInShaders();
    Mesh = benchmesh::WavyGrid(0.9f, 0.05f, 9, 7, &Group);
    const Y3dVertexGeometry &g = Mesh->VertexGeometry;
    Model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dEdge *edges = Y3dMesh_EdgesAdd(Mesh, 2 * (int64_t)Grid * (Grid - 1), 1);
    int64_t e = 0;
    for (int y = 0; y < Grid; y++)
      for (int x = 0; x + 1 < Grid; x++, e++)
        edges[e] = {y * Grid + x, y * Grid + x + 1, 2, 0};
    for (int y = 0; y + 1 < Grid; y++)
      for (int x = 0; x < Grid; x++, e++)
        edges[e] = {y * Grid + x, (y + 1) * Grid + x, 2, 0};
    Material = Y3dMaterial_New(Y3dPhongShader_class);
    Material->DrawState.DepthTest = Material->DrawState.DepthWrite = 1;
    Y3dMaterial_GLConvert(Material);
    Group->Material = Material;
    Model->Node.Determinant = 1;
    DC.SSAAFactor = 1;
    DC.Pass = 3;
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat direction[4] = {0.4f, 0.5f, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    // Arrays built once, as the first frame builds them.
    Y3dPolyGroup_GLCreateVertexArray(Group, g.Vertices, g.NumOfVertices, g.VertexSize);
    Y3dMesh_DrawEdges(nullptr, Mesh, nullptr, nullptr);
    Ready = Group->Display.Bytes > 0;
    // The window, scene and camera of the renderers' frames.
    YpGL_InitExtensions();
    Y3dGL_ZBufferOK = 1;
    Y3dGPUContext_Init(&GPU);
    GPU.API = YpAPI_OpenGL;
    GPU.GLXContext = glXGetCurrentContext();
    Window = Y3dpWindow_NewForDrawable("bench", &GPU, glXGetCurrentDrawable(), Size, Size);
    Y3dGL_GLRenderersRegister();
    Scene = Y3dScene_New("bench");
    Model->Node.Visible = 1;
    Model->Node.ConnectionFlags = Y3DNODE_LAST;
    Y3dMatrix_LoadIdentity(Model->Node.GlobalMatrix);
    Y3dModel_AppendObject(Model, &Mesh->VertexGeometry.Geometry.Object);
    Scene->RootNodes = (Y3dNode **)calloc(1, sizeof(Y3dNode *));
    Scene->RootNodes[0] = &Model->Node;
    Scene->RootNodes_Count = Scene->RootNodes_CountAllocated = 1;
    CameraModel = (Y3dModel *)YObject_New(&Y3dModel_class);
    Camera = (Y3dCamera *)YObject_New(&Y3dCamera_class.Core);
    Camera->OpticsClass = &Y3dOpticsPerspective_class;
    Camera->FOV = 40;
    Camera->ZNr = 0.1f;
    Camera->ZFr = 100;
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[14] = 3;
    Ready = Ready && Window;
  }

  // A renderer of the class with one light, drawing at the pbuffer's size.
  Y3dRenderer *NewRenderer(Y3dRendererClass *cls)
  {
    Y3dRenderer *r = Y3dRenderer_New(cls);
    r->ImageSpecs.Width = r->ImageSpecs.Height = Size;
    r->GPUAA.SSAA = 1;
    r->PointLights = (Y3dPointLight *)calloc(1, sizeof(Y3dPointLight));
    r->PointLights_Count = r->PointLights_CountAllocated = 1;
    r->PointLights[0].Type = 1;
    r->PointLights[0].Color[0] = r->PointLights[0].Color[1] = r->PointLights[0].Color[2] = 1;
    // Its first frame, with the changes a new renderer carries, sets it up.
    ((Y3dRendererClass *)r->Header.Class)->RenderFrame(&Window->Window, r, Scene, Camera,
                                                        CameraModel, nullptr);
    return r;
  }

  // A frame without changes, as the redraw of an unchanged scene asks.
  void RendererFrame(Y3dRenderer *r)
  {
    r->InWork.SceneFlags = 0x1;
    r->InWork.RendererFlags = 0;
    ((Y3dRendererClass *)r->Header.Class)->RenderFrame(&Window->Window, r, Scene, Camera,
                                                        CameraModel, nullptr);
  }

  void Frame(uint32_t flags)
  {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DC.DisplayFlags = flags;
    Y3dMesh_Draw(Model, Mesh, nullptr, Renderer, &DC, &GPU, 1, 0);
  }
};

_Scene &_TheScene()
{
  static _Scene scene;
  return scene;
}

void _Run(benchmark::State &state, void (*draw)(_Scene &))
{
  _Scene &s = _TheScene();
  if (!s.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  for (auto _ : state) {
    draw(s);
    glFinish();
  }
  state.counters["triangles"] = (double)s.Group->Display.NTriangles;
}

// The peer: the same triangle indices, bound and drawn bare.
void BM_BareDrawElementsTriangles(benchmark::State &state)
{
  _Run(state, [](_Scene &s) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Y3dPolyGroupDisplayData &d = s.Group->Display;
    const Y3dGLIndexList &list = d.VertexArrayType == Y3dIndexArrayMESH_VERTICES
                                     ? d.MeshVertexTriangleVertexIndices
                                     : d.PolyGroupVertexTriangleVertexIndices;
    glEnable(GL_LIGHTING);
    glVertexPointer(3, GL_FLOAT, d.VertexArrayStride, d.VertexArray);
    glNormalPointer(GL_FLOAT, d.VertexArrayStride, (const char *)d.VertexArray + 12);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (list.Count >= 3)
      glDrawElements(GL_TRIANGLES, (GLsizei)list.Count, GL_UNSIGNED_INT, list.Indices);
    else
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(3 * d.NTriangles));
  });
}
BENCHMARK(BM_BareDrawElementsTriangles)->Unit(benchmark::kMillisecond);

// Whole frames of a built-in renderer.
void _RendererFrames(benchmark::State &state, Y3dRendererClass *const *cls)
{
  _Scene &s = _TheScene();
  if (!s.Ready || !*cls) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  Y3dRenderer *r = s.NewRenderer(*cls);
  for (auto _ : state) {
    s.RendererFrame(r);
    glFinish();
  }
  _Y_Delete(&r->Header);
  state.counters["triangles"] = (double)s.Group->Display.NTriangles;
}

void BM_ShadedSolidRendererFrame(benchmark::State &state)
{
  _RendererFrames(state, &Y3dShadedSolidRenderer_class);
}
BENCHMARK(BM_ShadedSolidRendererFrame)->Unit(benchmark::kMillisecond);

void BM_WireAndZRendererFrame(benchmark::State &state)
{
  _RendererFrames(state, &Y3dWireAndZRenderer_class);
}
BENCHMARK(BM_WireAndZRendererFrame)->Unit(benchmark::kMillisecond);

// The mesh drawer alone in the shaded-solid draw mode (0x910, through the
// Phong class's slot).
void BM_ShadedSolidFrame(benchmark::State &state)
{
  _Run(state, [](_Scene &s) { s.Frame(0x910); });
}
BENCHMARK(BM_ShadedSolidFrame)->Unit(benchmark::kMillisecond);

// The peer of the wireframe: the same edge indices drawn bare as lines.
void BM_BareDrawElementsEdges(benchmark::State &state)
{
  _Run(state, [](_Scene &s) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Y3dVertexGeometryGPUData *gpu = s.Mesh->VertexGeometry.GPUData;
    glDisable(GL_LIGHTING);
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, gpu->Valid, gpu->Vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDrawElements(GL_LINES, (GLsizei)(2 * s.Mesh->NumOfEdges), GL_UNSIGNED_INT,
                   s.Mesh->EdgeDisplayArray);
  });
}
BENCHMARK(BM_BareDrawElementsEdges)->Unit(benchmark::kMillisecond);

// A "Wire+Z" frame (0x103): the mesh drawer with no fill, then its edges, as
// the wireframe draws them.
void BM_WireZFrame(benchmark::State &state)
{
  _Run(state, [](_Scene &s) {
    s.Frame(0x103);
    const float wire[4] = {1, 1, 1, 1};
    Y3dMesh_DrawEdges(nullptr, s.Mesh, wire, nullptr);
  });
}
BENCHMARK(BM_WireZFrame)->Unit(benchmark::kMillisecond);

} // namespace
