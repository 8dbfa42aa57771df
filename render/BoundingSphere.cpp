// The smallest sphere around the vertices of a model's meshes, all of them
// or the selected ones.
#include "yrender/Rendering.h"

#include "ycore/Log.h"
#include "y3d/EnclosingShapes.h"

#include <stdio.h>

#include <vector>

namespace {

// Whether the mode takes this mesh of the model.
bool _Takes(const Y3dModel *model, const Y3dObject *mesh, int mode)
{
  if (mode == 15)
    return true;
  if (mode != 1)
    return false;
  // The selection value is compared whole, not as bits: 2, 4 or 8 takes every mesh, 1 only meshes
  // selected themselves, and a mix such as 3 takes none.
  const int32_t selection = model->Node.Selection;
  if (selection == 2 || selection == 4 || selection == 8)
    return true;
  return selection == 1 && mesh->Selection != 0;
}

} // namespace

// Returns 1 only when at least one vertex was gathered. Bad arguments or a model without objects
// return 0 and leave the outputs untouched.
int Y3dModel_GetBoundingSphere(Y3dModel *model, int mode, int applyScaling, float centre[3],
                               float *radius)
{
  if (!model || model->Objects_Count <= 0 || !centre || !radius)
    return 0;
  std::vector<float> points;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    const Y3dObject *object = model->Objects[i];
    if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
      continue;
    if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core)) {
      printf("%s() %s:%d  %sIMPLEMENT ME%s {%s}\n", __func__, "Rendering/Rendering", __LINE__,
             YCodeRed, YCodeNormal, object->Header.Class->Name ? object->Header.Class->Name : "");
      continue;
    }
    if (!_Takes(model, object, mode))
      continue;
    const Y3dVertexGeometry &v = ((const Y3dMesh *)object)->VertexGeometry;
    for (int64_t k = 0; k < v.NumOfVertices; k++) {
      // VertexSize is a stride in bytes, and the position is the three floats that start each
      // vertex.
      const float *p = (const float *)((const char *)v.Vertices + k * v.VertexSize);
      // Scaling goes in per axis before the fit, since unequal factors would turn a finished
      // sphere into an ellipsoid.
      for (int a = 0; a < 3; a++)
        points.push_back(applyScaling ? p[a] * model->Transform.Scaling[a] : p[a]);
    }
  }
  // Nothing taken: the outputs become a zero sphere.
  if (points.empty()) {
    centre[0] = centre[1] = centre[2] = 0;
    *radius = 0;
    return 0;
  }
  *radius = Y3d_MinimalEnclosingSphere(points.data(), (int64_t)points.size() / 3, centre);
  return 1;
}
