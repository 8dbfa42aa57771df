// Items for the tests of the schematics view: models, meshes with poly
// groups, icon sets of one coloured square and a frame, placed at the
// positions a test gives (the layout's work), with anchors of the vertical
// layout.
#ifndef TESTS_APP_SCHEMATICSVIEWTEST_H
#define TESTS_APP_SCHEMATICSVIEWTEST_H

#include <stdlib.h>
#include <string.h>

#include "app/SquaresScene.h"
#include "../../app/schematics/SchematicsDrawing.h"
#include "y3d/Material.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Spline.h"
#include "yapp/Prefs.h"

namespace schemtest {

// The view's record as the program defines it, taken before any test ran:
// tests that free the view classes clear its life slots, which
// RestoreLifeSlots puts back.
inline const Y3dViewClass DefinedRecord = Y3dSchematicsView_class;
inline void RestoreLifeSlots()
{
  Y3dViewClass &c = Y3dSchematicsView_class;
  c.Init = DefinedRecord.Init;
  c.Copy = DefinedRecord.Copy;
  c.Free = DefinedRecord.Free;
  c.ClassFree = DefinedRecord.ClassFree;
  c.Flags = DefinedRecord.Flags;
}

// A model named name at (x, y) of the layout.
inline Y3dModel *Model(const char *name, float x, float y)
{
  Y3dModel *model = (Y3dModel *)YObject_New(&Y3dModel_class);
  YObject_SetName(&model->Node.Header, (char *)name, 1);
  model->Node.Visible = 1;
  Y3dMatrix_LoadIdentity(model->Node.GlobalMatrix);
  model->Node.Base.Schem.Pos[0] = x;
  model->Node.Base.Schem.Pos[1] = y;
  return model;
}

// Places an item and gives it the vertical layout's anchors of the frame.
inline void Place(Y3dSchemObject &r, float x, float y)
{
  r.Pos[0] = x;
  r.Pos[1] = y;
  r.InAnchor.Position[1] = 0.4f;
  r.OutAnchor.Position[1] = -0.4f;
}

// A mesh of one square of side 2 around the origin, at (x, y), with the
// given number of poly groups (all holding the square), held by model.
inline Y3dMesh *Mesh(Y3dModel *model, const char *name, float x, float y, int polyGroups = 1)
{
  Y3dModel *squares = apptest::Squares(-1, 2, 0, 1);
  Y3dMesh *mesh = (Y3dMesh *)squares->Objects[0];
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  _Y_Delete(&squares->Node.Header);
  for (int i = 1; i < polyGroups; i++)
    Y3dMesh_PolyGroupAdd(mesh)->Visible = 1;
  Y3dObject *object = &mesh->VertexGeometry.Geometry.Object;
  YObject_SetName(&object->Header, (char *)name, 1);
  Y3dModel_AppendObject(model, object);
  _Y_Delete(&object->Header);
  Place(object->Base.Schem, x, y);
  return mesh;
}

// A square icon from -half to half in one colour (its material's
// emission, so the light does not change it).
inline Y3dMesh *Icon(float r, float g, float b, float half = 0.4f)
{
  Y3dModel *squares = apptest::Squares(-half, half, 0, 2);
  Y3dMesh *mesh = (Y3dMesh *)squares->Objects[0];
  mesh->VertexGeometry.Geometry.Object.Header.RefCnt++;
  _Y_Delete(&squares->Node.Header);
  Y3dMaterial *material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
  const float color[4] = {r, g, b, 1}, black[4] = {0, 0, 0, 1};
  memcpy(material->GL.GLEmission, color, sizeof color);
  memcpy(material->GL.GLAmbient, black, sizeof black);
  memcpy(material->GL.GLDiffuse, black, sizeof black);
  memcpy(material->GL.GLSpecular, black, sizeof black);
  mesh->PolyGroups[0]->Material = material;
  return mesh;
}

inline Y3dSpline *NodeFrame()
{
  static const float points[4 * 3] = {1.8f, 0.4f,  0.05f, -1.8f, 0.4f,  0.05f,
                                      -1.8f, -0.4f, 0.05f, 1.8f,  -0.4f, 0.05f};
  return Y3dSpline_FromPositions(points, 4, 1);
}

// An icon set of the icon (highlighted: the same), each place with a
// reference of its own, and the frame.
inline Y3dSchematicsIcons *IconSet(Y3dMesh *icon)
{
  Y3dSchematicsIcons *set = Y3d_SchematicsIconsNew();
  set->Icons[y3d_schematics::_ICON_NORMAL] = (YObject *)icon;
  set->Icons[y3d_schematics::_ICON_HIGHLIGHTED] = (YObject *)icon;
  ((YObject *)icon)->RefCnt += 2;
  set->Icons[y3d_schematics::_ICON_FRAME] = (YObject *)NodeFrame();
  return set;
}

} // namespace schemtest

#endif
