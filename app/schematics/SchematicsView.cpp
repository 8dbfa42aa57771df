// app/schematics: the schematics view, the scene's hierarchies as trees of
// icons and links. SchematicsView.cpp holds the class, SchematicsLayout.cpp
// and SchematicsIcons.cpp place the items and find their icons,
// SchematicsDraw.cpp and SchematicsPick.cpp draw and pick them,
// SchematicsInput.cpp takes the pointer and SchematicsHeader.cpp builds the
// header; SchematicsInternal.h is what they share.
//
// The schematics view class: its record, the making and freeing of its
// views, the link-style images its settings page shows, the bounding box of
// the chosen items for framing, and the walk over the shown items that its
// drawing and picking share.
#include "SchematicsDrawing.h"
#include "../windows/ViewClasses.h"

#include <iterator>
#include <string.h>

#include <initializer_list>

#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "yapp/PanelImages.h"
#include "yapp/PendingServices.h"
#include "ygl/Decorations.h"
#include "yapp/Prefs.h"
#include "yimage/Image.h"
#include "yimage/PixelBuffer.h"
#include "yimage/PixelFormat.h"

namespace y3d_schematics {

Y3DP_PICTURE_IMAGES(SchemLinkShortest);
Y3DP_PICTURE_IMAGES(SchemLinkCurved);
Y3DP_PICTURE_IMAGES(SchemLinkPerpendicular);

namespace {

uint8_t _Initialized = 0;

// Each link-style image with the built-in descriptor it shows.
const Y3dpPictureImage _LinkImages[] = {Y3DP_PICTURE_SLOTS(SchemLinkShortest),
                                        Y3DP_PICTURE_SLOTS(SchemLinkCurved),
                                        Y3DP_PICTURE_SLOTS(SchemLinkPerpendicular)};

bool _Chosen(int32_t selection, int32_t which)
{
  switch (selection) {
  case 0:
    return which == 15;
  case 1:
    return which != 0;
  case 2:
  case 4:
  case 8:
    return (which & 1) != 0;
  default:
    return false;
  }
}

// Widens the box (minimum x, y, z, maximum x, y, z) by the item's, which
// sets it when first is true.
void _AddItem(const Y3dSchemObject &r, float *box, bool first)
{
  static const float half[3] = {2, 0.5f, 0.25f};
  for (int k = 0; k < 3; k++) {
    const float low = r.Pos[k] - half[k], high = r.Pos[k] + half[k];
    box[k] = first || low < box[k] ? low : box[k];
    box[3 + k] = first || high > box[3 + k] ? high : box[3 + k];
  }
}

} // namespace

void _Init(Y3dWindow *, Y3dView *view)
{
  if (!view)
    return;
  if (!_Initialized) {
    Y3dp_PictureImagesMake(_LinkImages, std::size(_LinkImages));
    _Initialized = 1;
  }
  auto *v = (Y3dSchematicsView *)view;
  v->OrientationToggleW = nullptr;
  v->Reserved = 2;
  v->RelayoutOnCollapse = 1;
  v->RelayoutOnExpand = 1;
  v->AutoFrame = Y3dp_Prefs.Schematics_Autoframe;
  view->ZoomMin = 0.001f;
  view->ZoomMax = 0.2f;
}

void _Free(Y3dWindow *, Y3dView *view)
{
  if (view)
    Y3dView_FreeGLData(view);
}

void _ClassFree(void)
{
  _FreeIcons();
  Y3dp_PictureImagesRelease(_LinkImages, std::size(_LinkImages));
  _Initialized = 0;
}

int64_t _SelectionBBox(Y3dScene *scene, int32_t which, float *box)
{
  if (!scene || !box)
    return 0;
  const bool showObjects = Y3dp_Prefs.Schematics_ShowObjects != 0;
  const bool showPolyGroups = Y3dp_Prefs.Schematics_ShowPolyGroups != 0;
  int64_t count = 0;
  for (int64_t j = 0; j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = _NextShownNode(node, scene->RootNodes[j])) {
      if (!_Chosen(node->Selection, which))
        continue;
      _AddItem(node->Base.Schem, box, count++ == 0);
      Y3dModel *model = _SchemModel(node);
      if (!showObjects || !model || !node->Base.Schem.BranchExpanded)
        continue;
      for (int64_t k = 0; k < model->Objects_Count; k++) {
        Y3dObject *object = model->Objects[k];
        if (!object)
          continue;
        _AddItem(object->Base.Schem, box, false);
        if (!showPolyGroups || !object->Base.Schem.BranchExpanded ||
            !_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
          continue;
        const Y3dMesh *mesh = (const Y3dMesh *)object;
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
          if (mesh->PolyGroups[g])
            _AddItem(mesh->PolyGroups[g]->SchematicsRecord, box, false);
      }
    }
  return count;
}

Y3dNode *_NextShownNode(Y3dNode *node, Y3dNode *root)
{
  if (!node)
    return nullptr;
  if (node->FirstChild && node->Base.Schem.BranchExpanded)
    return node->FirstChild;
  for (Y3dNode *n = node; n && n != root; n = n->Parent)
    if (n->NextSibling)
      return n->NextSibling;
  return nullptr;
}

Y3dModel *_SchemModel(Y3dNode *node)
{
  return node && _Y_IsSubClass(node->Header.Class, &Y3dModel_class) ? (Y3dModel *)node : nullptr;
}

int64_t _HolderIndex(const Y3dObject *object, const Y3dModel *model)
{
  for (int64_t i = 0; object && i < object->Models_Count; i++)
    if (object->Models[i] == model)
      return i;
  return -1;
}

void _ClearDrawnFlags(Y3dScene *scene)
{
  for (int64_t j = 0; scene && j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = Y3dNode_BranchNextNodeDepthFirst(node, scene->RootNodes[j])) {
      Y3dModel *model = _SchemModel(node);
      if (!model || !node->Base.Schem.BranchExpanded)
        continue;
      for (int64_t k = 0; k < model->Objects_Count; k++) {
        Y3dObject *object = model->Objects[k];
        if (!object)
          continue;
        object->Base.Schem.Drawn = 0;
        if (!_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
          continue;
        const Y3dMesh *mesh = (const Y3dMesh *)object;
        for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
          if (mesh->PolyGroups[g])
            mesh->PolyGroups[g]->SchematicsRecord.Drawn = 0;
      }
    }
}

bool _ButtonGeometriesExist(void)
{
  return _PlusGeometry && _PlusHGeometry && _MinusGeometry && _MinusHGeometry;
}

YObject *_ButtonGeometry(const Y3dSchemObject *record)
{
  Y3dObject *geometry = record->BranchExpanded
                            ? (record->Highlighted ? _MinusHGeometry : _MinusGeometry)
                            : (record->Highlighted ? _PlusHGeometry : _PlusGeometry);
  return (YObject *)geometry;
}

} // namespace y3d_schematics

using namespace y3d_schematics;

constinit Y3dViewClass Y3dSchematicsView_class =
    Y3dp_ViewClassRecord("Schematics", sizeof(Y3dSchematicsView), Y3DVIEWMODE_SCHEMATICS,
                         {.Init = _Init, .Free = _Free, .ClassFree = _ClassFree,
                          .SelectionBBox = _SelectionBBox, .DrawScene = _DrawScene,
                          .DrawSceneForPick = _DrawSceneForPick, .ButtonEvent = _ButtonEvent,
                          .PointerMove = _PointerMove, .KeyEvent = _KeyEvent,
                          .WindowHeaderGUI = _WindowHeaderGUI, .DialogBoxGUI = _DialogBoxGUI});
