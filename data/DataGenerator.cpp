// Makes the meshes of the runnable tree's Data folder and writes them
// through the program's own 3D-file modules: the light's bulb and the
// camera's icon, as edge outlines.
//
//   datagen <bin folder>
//
// The modules come from <bin folder>/3DIO/Formats.list; the files go into
// <bin folder>/Data. The status is 0 when every file was written.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "y3d/IO.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Basics.h"
#include "y3d/VertexGeometry.h"
#include "ycore/Result.h"

namespace {

// An outline being drawn: points and the segments between them.
struct _Outline {
  std::vector<float> Points;
  std::vector<int32_t> Segments;
  int32_t Point(float x, float y, float z)
  {
    Points.insert(Points.end(), {x, y, z});
    return (int32_t)(Points.size() / 3 - 1);
  }
  void Segment(int32_t a, int32_t b) { Segments.insert(Segments.end(), {a, b}); }
  // A closed polygon of n points on a circle of radius r about the axis
  // (0 x, 1 y, 2 z) at height h along it.
  void Circle(int axis, float r, float h, int n)
  {
    int32_t first = -1, last = -1;
    for (int i = 0; i < n; i++) {
      const float a = 2 * (float)M_PI * (float)i / (float)n, u = r * cosf(a), v = r * sinf(a);
      const int32_t p = axis == 0 ? Point(h, u, v) : axis == 1 ? Point(u, h, v) : Point(u, v, h);
      if (last >= 0)
        Segment(last, p);
      else
        first = p;
      last = p;
    }
    Segment(last, first);
  }
  // A box between two corners, its twelve edges.
  void Box(const float lo[3], const float hi[3])
  {
    int32_t c[8];
    for (int k = 0; k < 8; k++)
      c[k] = Point(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]);
    static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                     {7, 6}, {6, 4}, {4, 0}, {5, 1}, {7, 3}, {6, 2}};
    for (const auto &e : edges)
      Segment(c[e[0]], c[e[1]]);
  }
};

// The bulb: a glass of three great circles over a socket of two rings.
_Outline _Bulb(void)
{
  _Outline o;
  for (int axis = 0; axis < 3; axis++)
    o.Circle(axis, 0.5f, axis == 1 ? 0.25f : 0.0f, 24);
  o.Circle(1, 0.2f, -0.45f, 12);
  o.Circle(1, 0.2f, -0.7f, 12);
  return o;
}

// The camera: a body, a lens looking along -z and two film reels on top.
_Outline _Camera(void)
{
  _Outline o;
  const float lo[3] = {-0.3f, -0.4f, -0.6f}, hi[3] = {0.3f, 0.4f, 0.6f};
  o.Box(lo, hi);
  o.Circle(2, 0.2f, -0.6f, 16);
  o.Circle(2, 0.3f, -0.9f, 16);
  o.Circle(0, 0.3f, 0.0f, 16);
  return o;
}

// A model of the name holding the outline as a mesh.
Y3dModel *_Model(const char *name, const _Outline &o)
{
  auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  if (!model)
    return nullptr;
  YObject_SetName(&model->Node.Header, strdup(name), 0);
  auto *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
  const int64_t n = (int64_t)o.Points.size() / 3, e = (int64_t)o.Segments.size() / 2;
  if (!mesh || !Y3dMesh_VerticesAdd(mesh, n) || !Y3dMesh_EdgesAdd(mesh, e, 1)) {
    Y3dNodeHrc_Free(&model->Node);
    return nullptr;
  }
  YObject_SetName(&mesh->VertexGeometry.Geometry.Object.Header, strdup(name), 0);
  Y3dVertexGeometry *g = &mesh->VertexGeometry;
  for (int64_t i = 0; i < n; i++)
    memcpy((char *)g->Vertices + i * g->VertexSize, &o.Points[3 * i], 3 * sizeof(float));
  for (int64_t i = 0; i < e; i++) {
    mesh->Edges[i].Start = o.Segments[2 * i];
    mesh->Edges[i].End = o.Segments[2 * i + 1];
  }
  Y3dNodeHrc_UpdateMatrices(&model->Node, 0);
  return model;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    fprintf(stderr, "Usage: datagen <bin folder>\n");
    return 2;
  }
  const std::string bin = argv[1];
  Y3d_Init();
  if (Y3d_PluginsLoad((bin + "/3DIO").c_str(), "Formats.list") != 0 ||
      !Y3dIOModule_ByFileNameExtension(".hrc", Y3d_3DHierarchyFileFormats,
                                       Y3d_3DHierarchyFileFormats_Count, Y3DIO_NEEDS_SAVE)) {
    fprintf(stderr, "datagen: no 3D-file module writes .hrc files\n");
    return 1;
  }
  struct File {
    const char *Name, *Model;
    _Outline Outline;
  };
  const File files[] = {{"YBulb.hrc", "YBulb", _Bulb()}, {"YCamera.hrc", "YCamera", _Camera()}};
  int status = 0;
  for (const File &f : files) {
    const std::string path = bin + "/Data/" + f.Name;
    Y3dModel *model = _Model(f.Model, f.Outline);
    char written[Y3DIO_PATH_MAX + 1];
    const int32_t result =
        model ? Y3dNodeHrc_SaveToFile(path.c_str(), written, sizeof written, nullptr,
                                      &model->Node, nullptr, nullptr)
              : YRES_NO_MEMORY;
    if (result != 0) {
      fprintf(stderr, "datagen: %s not written: %s\n", path.c_str(), YResult_ToString(result));
      status = 1;
    }
    if (model)
      Y3dNodeHrc_Free(&model->Node);
  }
  return status;
}
