// The schematics view inside a GL selection pass: every node's frame under
// the names (root, node), every shown object's under (root, node, object
// from 1) and every shown poly group's under (root, node, object, 0x200000,
// poly group); with the expand-button bit asked, the expand buttons
// instead. An object shown under an earlier model is picked on its link.
#include "SchematicsDrawing.h"

#include <GL/gl.h>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/SceneQueries.h"
#include "y3d/Spline.h"
#include "yapp/Prefs.h"
#include "ycore/List.h"

namespace y3d_schematics {

namespace {

// The frame of an icon set as a filled polygon, when it has more than one
// point.
void _FillFrame(const Y3dSchematicsIcons *icons)
{
  const Y3dSpline *frame = icons ? (const Y3dSpline *)icons->Icons[_ICON_FRAME] : nullptr;
  if (!frame || !frame->LinearSegments || frame->NumOfLinearSegments < 1)
    return;
  _DrawPoints(GL_POLYGON, frame->LinearSegments, frame->NumOfLinearSegments + 1,
              frame->PointStride);
}

struct _Pass {
  Y3dGPUContext *gpu;
  const float *view;
  float s;
  bool buttons, showObjects, showPolyGroups;
};

// The expand button of an item at its out-anchor.
void _Button(const _Pass &p, const Y3dSchemObject &record)
{
  if (!_ButtonGeometriesExist())
    return;
  glPushMatrix();
  glTranslatef(record.OutAnchor.Position[0], record.OutAnchor.Position[1], 0.55f);
  _DrawGeometry(p.gpu, _ButtonGeometry(&record));
  glPopMatrix();
}

void _MoveTo(const _Pass &p, const Y3dSchemObject &r, bool raised)
{
  glLoadMatrixf(p.view);
  glTranslatef(r.Pos[0], r.Pos[1], r.Pos[2] + (raised ? 1.0f : 0.0f));
}

bool _MeshWithPolyGroups(const Y3dObject *object)
{
  return _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core) &&
         ((const Y3dMesh *)object)->PolyGroups_Count > 0;
}

void _PolyGroupsForPick(const _Pass &p, Y3dMesh *mesh, bool raised)
{
  glPushName(0x200000);
  for (int64_t k = 0; k < mesh->PolyGroups_Count; k++) {
    Y3dPolyGroup *group = mesh->PolyGroups[k];
    if (!group)
      continue;
    glPushName((GLuint)k);
    _MoveTo(p, group->SchematicsRecord, raised);
    _FillFrame(_Y3dPolyGroup_SchematicsIcons);
    glPopName();
  }
  glPopName();
}

void _ObjectForPick(const _Pass &p, Y3dModel *model, Y3dObject *object, int64_t m, bool raised)
{
  Y3dSchemObject &r = object->Base.Schem;
  glPushName((GLuint)m);
  _MoveTo(p, r, raised);
  if (!r.Drawn) {
    r.Drawn = 1;
    if (p.buttons) {
      if (p.showPolyGroups && _MeshWithPolyGroups(object))
        _Button(p, r);
    } else {
      _FillFrame(_SchemObjectIcons(object));
      if (p.showPolyGroups && r.BranchExpanded &&
          _Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
        _PolyGroupsForPick(p, (Y3dMesh *)object, raised);
    }
  } else if (!p.buttons) {
    const int64_t i = _HolderIndex(object, model);
    if (i >= 0)
      _DrawLink(&object->Header, &r, &model->Node.Base.Schem, i, 0);
  }
  glPopName();
}

void _NodeForPick(const _Pass &p, Y3dNode *node, GLuint root, Y3dPointerList *table)
{
  const bool raised = node->Selection == 2 || node->Selection == 4 || node->Selection == 8;
  const Y3dSchemObject &r = node->Base.Schem;
  glPushMatrix();
  _MoveTo(p, r, raised);
  glLoadName(root);
  glPushName((GLuint)table->Count);
  YLst_PointerAddA(&table->Pointers, &table->Count, &table->CountAllocated, 64, node);
  const Y3dSchematicsIcons *icons = _SchemNodeIcons(node);
  Y3dModel *model = _SchemModel(node);
  if (p.buttons) {
    if (icons && p.s >= 8 &&
        (node->FirstChild || (p.showObjects && model && model->Objects_Count > 0)))
      _Button(p, r);
  } else {
    _FillFrame(icons);
  }
  if (p.showObjects && model && r.BranchExpanded)
    for (int64_t k = 0; k < model->Objects_Count; k++)
      if (Y3dObject *object = model->Objects[k])
        _ObjectForPick(p, model, object, k + 1, raised);
  glPopName();
  glPopMatrix();
}

} // namespace

void _DrawSceneForPick(Y3dWindow *window, Y3dScene *scene, Y3dCamera *,
                                         uint32_t pickMode, const float *viewMatrix,
                                         const float *projection, void *nodeList)
{
  if (!scene || !window || !viewMatrix || !projection || !nodeList)
    return;
  _SetLinkDrawer();
  auto *table = (Y3dPointerList *)nodeList;
  // The table numbers this pass's nodes only.
  table->Count = 0;
  const _Pass p{window->GPUContext, viewMatrix, _IconSize(projection, window),
                (pickMode & Y3DITEM_SCHEM_COLLAPSEBUTTON) != 0,
                Y3dp_Prefs.Schematics_ShowObjects != 0, Y3dp_Prefs.Schematics_ShowPolyGroups != 0};
  _ClearDrawnFlags(scene);
  for (int64_t j = 0; j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = _NextShownNode(node, scene->RootNodes[j]))
      _NodeForPick(p, node, (GLuint)j, table);
}

} // namespace y3d_schematics
