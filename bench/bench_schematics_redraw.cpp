// A Schematics window's redraw after a camera move over 100,172 items (316
// chains of 317 models, every item shown with its shaded icon of 16
// triangles and its curved link, the curves already cached), in a pbuffer
// of the X display (Mesa's software GL under Xvfb), beside the peer: one
// glDrawArrays of the same icon triangles, already placed, in the same
// pass set-up (clear, depth test, one light). The redraw should stay within
// twice the peer.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glx.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "BenchDisplay.h"
#include "app/SquaresMesh.h"
#include "app/schematics/SchematicsInternal.h"
#include "xy/App.h"
#include "xy/Display.h"
#include "y3d/Camera.h"
#include "y3d/Library.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Spline.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "ygl/Display.h"
#include "ygl/GLMaterial.h"
#include "ygl/GPU.h"
#include "yrender/Rendering.h"

namespace {

// 316 columns 4 units apart, 317 rows 1.5 apart: 1264 x 476 units; at 2.6
// pixels a unit the node frame is 2.1 pixels high (shaded icons, no names).
const int Columns = 316, Rows = 317;
const int Width = 3300, Height = 1250;
const float Zoom = 2.0f * 2.6f / Width;

struct _Window : benchdisplay::ViewWindow {
  Y3dMesh *Icon = nullptr;
  Y3dModel *CameraModel = nullptr;
  std::vector<float> Triangles;     // the peer's: positions and normals
  bool Ready = false;

  _Window()
  {
    Y3dp_PreferencesInit(0, nullptr);
    Y3dp_Prefs.GL_antialiasing = 1;
    Y3dp_Prefs.Schematics_Orientation = 1;
    Y3dp_Prefs.Schematics_LinkStyle = 3;
    if (!Open(&Y3dSchematicsView_class, "Schematics", Width, Height))
      return;
    Y3dCamera *camera = Y3dWindow_GetActiveCamera(&Window->Window, &CameraModel);
    if (!camera || !CameraModel)
      return;
    camera->Mag[0] = camera->Mag[1] = Zoom;
    camera->ZNr = 1;
    camera->ZFr = 200;
    MoveCamera(0);
    MakeIcons();
    MakeTree();
    // The first draw builds the icon's arrays and caches every curve.
    Y3dWindow_Redraw(&Window->Window, Scene, 0x80, 0, 1);
    glFinish();
    MakePeerTriangles();
    Ready = true;
  }

  void MoveCamera(float dx)
  {
    Y3dMatrix_LoadIdentity(CameraModel->Node.GlobalMatrix);
    CameraModel->Node.GlobalMatrix[12] = Columns * 2.0f + dx;
    CameraModel->Node.GlobalMatrix[13] = -Rows * 0.75f;
    CameraModel->Node.GlobalMatrix[14] = 100;
  }

  // The models' icon: 8 squares across the node frame (16 triangles) in a
  // Phong material; the node frame.
  void MakeIcons()
  {
    Icon = apptest::SquaresMesh(-1.6f, 0.4f, 0.1f, 8);
    Y3dMaterial *material = Y3dMaterial_New(Y3dPhongShader_class);
    material->DrawState.DepthTest = material->DrawState.DepthWrite = 1;
    Y3dMaterial_GLConvert(material);
    Icon->PolyGroups[0]->Material = material;
    static const float frame[4 * 3] = {1.8f, 0.4f,  0.05f, -1.8f, 0.4f,  0.05f,
                                       -1.8f, -0.4f, 0.05f, 1.8f,  -0.4f, 0.05f};
    Y3dSchematicsIcons *set = Y3d_SchematicsIconsNew();
    set->Icons[0] = set->Icons[2] = (YObject *)Icon;
    ((YObject *)Icon)->RefCnt += 2;
    set->Icons[4] = (YObject *)Y3dSpline_FromPositions(frame, 4, 1);
    *y3d_schematics::_SchemNodeClassIconsSlot(&Y3dModel_class) = set;
  }

  // Column c: a chain of Rows models from (4c, 0) down in steps of 1.5.
  void MakeTree()
  {
    for (int c = 0; c < Columns; c++) {
      Y3dNode *parent = nullptr;
      for (int r = 0; r < Rows; r++) {
        auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
        model->Node.Visible = 1;
        Y3dSchemObject &s = model->Node.Base.Schem;
        s.Pos[0] = 4.0f * c;
        s.Pos[1] = -1.5f * r;
        s.InAnchor.Position[1] = 0.4f;
        s.OutAnchor.Position[1] = -0.4f;
        if (parent)
          Y3dNode_AddChild(parent, &model->Node);
        else
          Y3dScene_NodeHrcAdd(Scene, &model->Node, 0);
        parent = &model->Node;
      }
    }
  }

  // The icon's triangles at every item, as the peer draws them: through
  // the array's index list, or three vertices a triangle without one.
  void MakePeerTriangles()
  {
    const Y3dPolyGroupDisplayData &d = Icon->PolyGroups[0]->Display;
    const int stride = d.VertexArrayStride / (int)sizeof(float);
    const float *v = (const float *)d.VertexArray;
    const Y3dGLIndexList &list = d.VertexArrayType == Y3dIndexArrayMESH_VERTICES
                                     ? d.MeshVertexTriangleVertexIndices
                                     : d.PolyGroupVertexTriangleVertexIndices;
    std::vector<int64_t> order;
    if (d.VertexArrayType != Y3dIndexArrayNO_INDICES && list.Indices)
      order.assign(list.Indices, list.Indices + list.Count);
    else
      for (int64_t i = 0; i < 3 * d.NTriangles; i++)
        order.push_back(i);
    Triangles.reserve((size_t)Columns * Rows * order.size() * 6);
    for (int c = 0; c < Columns; c++)
      for (int r = 0; r < Rows; r++)
        for (int64_t i : order) {
          const float *p = v + i * stride;
          Triangles.insert(Triangles.end(),
                           {p[0] + 4.0f * c, p[1] - 1.5f * r, p[2], p[3], p[4], p[5]});
        }
  }
};

_Window &_TheWindow()
{
  static _Window window;
  return window;
}

// The schematics redraw after the camera moved by a unit and back.
void BM_SchematicsRedrawAfterCameraMove(benchmark::State &state)
{
  _Window &w = _TheWindow();
  if (!w.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  int64_t k = 0;
  for (auto _ : state) {
    w.MoveCamera((float)(k++ & 1));
    Y3dWindow_Redraw(&w.Window->Window, w.Scene, 0x80, 0, 1);
    glFinish();
  }
  state.counters["items"] = (double)Columns * Rows;
  state.counters["triangles"] = (double)w.Triangles.size() / 18;
}
BENCHMARK(BM_SchematicsRedrawAfterCameraMove)->Unit(benchmark::kMillisecond);

// The peer: the same triangles, placed, drawn by one glDrawArrays with the
// same clear, projection and light.
void BM_PlainDrawArraysOfTheIconTriangles(benchmark::State &state)
{
  _Window &w = _TheWindow();
  if (!w.Ready) {
    state.SkipWithError("no GL context (DISPLAY?)");
    return;
  }
  Y3dWindow_GLMakeCurrent(&w.Window->Window);
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(&w.Window->Window, nullptr);
  int64_t k = 0;
  for (auto _ : state) {
    w.MoveCamera((float)(k++ & 1));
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
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), w.Triangles.data());
    glNormalPointer(GL_FLOAT, 6 * sizeof(float), w.Triangles.data() + 3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(w.Triangles.size() / 6));
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_LIGHTING);
    glXSwapBuffers(w.Display->XDisplay, w.Window->GLXDrawable);
    glFinish();
  }
  state.counters["triangles"] = (double)w.Triangles.size() / 18;
}
BENCHMARK(BM_PlainDrawArraysOfTheIconTriangles)->Unit(benchmark::kMillisecond);

} // namespace
