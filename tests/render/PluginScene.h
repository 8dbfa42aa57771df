// Scenes built in memory for the "Ray-tracer" plug-in's tests and
// benchmark, and the plug-in loaded as the programs load it: meshes of
// spheres and rectangles in root models, Lambert materials.
#pragma once

#include "ListedModule.h"
#include "scene/MeshTest.h"
#include "y3d.h"

#include <math.h>
#include <stdlib.h>

#include <array>
#include <vector>

namespace plugin_scene {

using mesh_test::Faces;
using P3 = std::array<float, 3>;

// The "Ray-tracer" plug-in, listed alone beside a link to the module that
// the build put into bin/Plugins.
class Plugin : public ListedModule {
public:
  Plugin() : ListedModule("Plugins", "Plugins.list", "Plug-ins", "Ray-tracer", "raytracer") {}
};

// A mesh with one poly group of the faces and the material, its polygon
// normals and renderable polygons made; shown by the model.
inline void AddMesh(Y3dModel *model, const std::vector<P3> &points, const Faces &faces,
             Y3dMaterial *material)
{
  auto *mesh = new mesh_test::TestMesh;
  mesh->Points(points);
  Y3dPolyGroup *g = mesh->Group(faces);
  Y3dMeshPolyGroup_RefreshPolygonNormals(&mesh->V, g);
  Y3dPolyGroup_CreateRenderablePolygons(g, mesh->V.Vertices, mesh->V.NumOfVertices,
                                        mesh->V.VertexSize, 0, 1);
  g->Material = material;
  material->Header.RefCnt++;
  Y3dModel_AppendObject(model, &mesh->M->VertexGeometry.Geometry.Object);
  delete mesh; // the model's reference stays
}

// A UV sphere of the radius about the origin (2 × segments × (rings − 1)
// triangles), its faces counter-clockwise
// seen from outside; its corners lie on the sphere.
inline void AddSphere(Y3dModel *model, Y3dMaterial *material, float radius, int segments,
                      int rings)
{
  std::vector<P3> points{{0, radius, 0}};
  for (int j = 1; j < rings; j++) {
    const double theta = M_PI * j / rings;
    for (int i = 0; i < segments; i++) {
      const double phi = 2 * M_PI * i / segments;
      points.push_back({(float)(radius * sin(theta) * cos(phi)), (float)(radius * cos(theta)),
                        (float)(-radius * sin(theta) * sin(phi))});
    }
  }
  points.push_back({0, -radius, 0});
  const int32_t south = (int32_t)points.size() - 1;
  auto at = [&](int j, int i) { return 1 + (j - 1) * segments + (i % segments); };
  Faces faces;
  for (int i = 0; i < segments; i++) {
    faces.push_back({0, at(1, i), at(1, i + 1)});
    for (int j = 1; j + 1 < rings; j++)
      faces.push_back({at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1)});
    faces.push_back({at(rings - 1, i), south, at(rings - 1, i + 1)});
  }
  AddMesh(model, points, faces, material);
}

// A rectangle at height y over [x0, x1] × [z0, z1], facing up or down.
inline void AddRectangle(Y3dModel *model, Y3dMaterial *material, float y, float x0, float x1, float z0,
                  float z1, bool up)
{
  const std::vector<P3> points{{x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}};
  AddMesh(model, points, up ? Faces{{0, 1, 2, 3}} : Faces{{0, 3, 2, 1}}, material);
}

inline Y3dMaterial *Lambert(float r, float g, float b)
{
  Y3dMaterial *m = Y3dMaterial_New(Y3dLambertShader_class);
  m->Header.RefCnt++;
  auto *s = (Y3dLambertShader *)m->Shader;
  s->Diffuse.R = r, s->Diffuse.G = g, s->Diffuse.B = b;
  return m;
}

// A root model of the scene at the position; the scene holds its only
// reference.
inline Y3dModel *RootModel(Y3dScene *scene, const char *name, P3 at)
{
  Y3dModel *m = scene_test::NewModel(name);
  Y3dMatrix_LoadIdentity(m->Node.GlobalMatrix);
  Y3dMatrix_LoadIdentity(m->Node.NormalMatrix);
  for (int k = 0; k < 3; k++)
    m->Node.GlobalMatrix[12 + k] = at[k];
  m->Node.Determinant = 1;
  _YLst_ObjectAddA((YObject ***)&scene->RootNodes, &scene->RootNodes_Count,
                   &scene->RootNodes_CountAllocated, 16, &m->Node.Header);
  m->Node.Header.RefCnt--;
  return m;
}

// Releases the root models and frees the scene.
inline void FreeScene(Y3dScene *scene)
{
  for (int64_t i = 0; i < scene->RootNodes_Count; i++)
    _Y_Delete(&scene->RootNodes[i]->Header);
  scene->RootNodes_Count = 0;
  Y3dScene_Free(scene);
}

} // namespace plugin_scene
