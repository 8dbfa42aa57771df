// The icons of the schematics view: loaded once from the data directory and
// the built-in files, and found for nodes, objects and poly groups.
//
// Where the icon sets live: an object class keeps its set in the class
// record (`SchematicsIcons`), a node-component class in its own record, and
// node classes, which are plain class records, in the table below; the poly
// groups' set is a global of the view.
#include "SchematicsInternal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "ycore/Log.h"
#include "ycore/Path.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "y3d/Component.h"
#include "y3d/IO.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/Spline.h"
#include "yapp/Prefs.h"

namespace y3d_schematics {

uint8_t _3DIconsCreated = 0;
Y3dObject *_PlusGeometry = nullptr, *_PlusHGeometry = nullptr, *_MinusGeometry = nullptr,
          *_MinusHGeometry = nullptr;
Y3dSchematicsIcons *_Y3dPolyGroup_SchematicsIcons = nullptr;

namespace {

// The icon sets of node classes.
struct _NodeClassIcons {
  const YClass *Class;
  Y3dSchematicsIcons *Icons;
};
_NodeClassIcons _NodeClasses[] = {{&Y3dModel_class, nullptr}};

// The frame outlines (x, y, z), closed.
const float _SchemNodeFrameVertices[4 * 3] = {1.8f,  0.4f,  0.05f, -1.8f, 0.4f,  0.05f,
                                              -1.8f, -0.4f, 0.05f, 1.8f,  -0.4f, 0.05f};
const float _SchemObjectFrameVertices[6 * 3] = {1.8f,  0.0f,  0.05f, 1.6f,  0.4f,  0.05f,
                                                -1.6f, 0.4f,  0.05f, -1.8f, 0.0f,  0.05f,
                                                -1.6f, -0.4f, 0.05f, 1.6f,  -0.4f, 0.05f};

// Icon paths are built in a buffer of this size; a longer path leaves the
// icon missing.
constexpr size_t _PATH_SIZE = 512;

// One icon: a file of the data directory, or a built-in native-format file.
struct _IconSource {
  const char *File;
  const uint8_t *Memory;
  const int64_t *Size;
};

_IconSource _File(const char *name) { return {name, nullptr, nullptr}; }

struct _Loader {
  char *ResourceDirectory;          // owned
  Y3dIOModule *NativeModule;        // the ".ylv" module, or null

  Y3dObject *Load(const _IconSource &source) const
  {
    if (source.Memory)
      return NativeModule && *source.Size > 0
                 ? Y3dIcon_LoadGeometry(nullptr, source.Memory, *source.Size, NativeModule)
                 : nullptr;
    char path[_PATH_SIZE];
    const int length = snprintf(path, sizeof path, "%s/Data/%s", ResourceDirectory, source.File);
    if (length < 0 || (size_t)length >= sizeof path)
      return nullptr;
    return Y3dIcon_LoadGeometry(path, nullptr, 0, nullptr);
  }
};

// Stores the object (or null) in the slot with a reference of its own.
void _Hold(YObject **slot, void *object)
{
  *slot = (YObject *)object;
  if (*slot)
    (*slot)->RefCnt++;
}

// A new set with the two geometries and the frame; null without memory.
Y3dSchematicsIcons *_NewSet(Y3dObject *normal, Y3dObject *highlighted, Y3dSpline *frame)
{
  Y3dSchematicsIcons *set = Y3d_SchematicsIconsNew();
  if (!set)
    return nullptr;
  _Hold(&set->Icons[_ICON_NORMAL], normal);
  _Hold(&set->Icons[_ICON_HIGHLIGHTED], highlighted);
  _Hold(&set->Icons[_ICON_FRAME], frame);
  return set;
}

// Releases an object (or null) that no owner took.
void _DropUnheld(void *object)
{
  if (object && ((YObject *)object)->RefCnt == 0)
    _Y_Delete((YObject *)object);
}

} // namespace

Y3dSchematicsIcons **_SchemNodeClassIconsSlot(const YClass *cls)
{
  for (_NodeClassIcons &entry : _NodeClasses)
    if (entry.Class == cls)
      return &entry.Icons;
  return nullptr;
}

Y3dSchematicsIcons *_SchemNodeIcons(const Y3dNode *node)
{
  if (!node)
    return nullptr;
  for (int64_t i = 0; i < node->Components_Count; i++) {
    const auto *cls = (const Y3dNodeComponentClass *)node->Components[i]->Header.Class;
    if (cls && cls->SchematicsIcons)
      return (Y3dSchematicsIcons *)cls->SchematicsIcons;
  }
  Y3dSchematicsIcons **slot = _SchemNodeClassIconsSlot(node->Header.Class);
  return slot ? *slot : nullptr;
}

Y3dSchematicsIcons *_SchemObjectIcons(const Y3dObject *object)
{
  return object ? ((const Y3dObjectClass *)object->Header.Class)->SchematicsIcons : nullptr;
}

void _FreeIcons(void)
{
  for (Y3dObject **button : {&_PlusGeometry, &_PlusHGeometry, &_MinusGeometry, &_MinusHGeometry}) {
    Y3dObject *object = *button;
    *button = nullptr;
    if (object)
      _Y_Delete((YObject *)object);
  }
  for (Y3dSchematicsIcons **owner :
       {_SchemNodeClassIconsSlot(&Y3dModel_class), &Y3dCamera_class.SchematicsIcons,
        &Y3dPointSet_class.SchematicsIcons, &Y3dFace_class.SchematicsIcons,
        &Y3dSpline_class.SchematicsIcons, &Y3dMesh_class.SchematicsIcons,
        &Y3dLight_class.SchematicsIcons, &_Y3dPolyGroup_SchematicsIcons}) {
    Y3dSchematicsIcons *set = *owner;
    *owner = nullptr;
    Y3d_SchematicsIconsFree(set);
  }
}

void _CreateIcons(void)
{
  const int64_t start = Y_GetNanoseconds();
  _Loader loader{Y3dp_Prefs.ResourcePath ? strdup(Y3dp_Prefs.ResourcePath) : Y_LaunchPath(),
                 Y3dIOModule_ByFileNameExtension(".ylv", Y3d_3DHierarchyFileFormats,
                                                 Y3d_3DHierarchyFileFormats_Count, 0)};
  if (!loader.ResourceDirectory)
    loader.ResourceDirectory = strdup(".");
  Y3dSpline *nodeFrame = Y3dSpline_FromPositions(_SchemNodeFrameVertices, 4, 1);
  Y3dSpline *objectFrame = Y3dSpline_FromPositions(_SchemObjectFrameVertices, 6, 1);

  // The owners of each row's set, in the icon table's order.
  Y3dSchematicsIcons **model = _SchemNodeClassIconsSlot(&Y3dModel_class);
  Y3dSchematicsIcons **joint =
      Y3dJointNodeInfo_class ? (Y3dSchematicsIcons **)&Y3dJointNodeInfo_class->SchematicsIcons
                             : nullptr;
  struct _Row {
    std::initializer_list<Y3dSchematicsIcons **> Owners;
    _IconSource Normal, Highlighted;
    Y3dSpline *Frame;
  };
  const _Row rows[] = {
      {{model}, _File("YSchemModel.hrc"), _File("YSchemModelH.hrc"), nodeFrame},
      {{joint}, _File("YSchemJoint.hrc"), _File("YSchemJointH.hrc"), nodeFrame},
      {{&Y3dCamera_class.SchematicsIcons, &Y3dPointSet_class.SchematicsIcons,
        &Y3dFace_class.SchematicsIcons},
       _File("YSchemObject.hrc"),
       _File("YSchemObjectH.hrc"),
       objectFrame},
      {{&_Y3dPolyGroup_SchematicsIcons},
       _File("YSchemPolyGroup.hrc"),
       _File("YSchemPolyGroupH.hrc"),
       objectFrame},
      {{&Y3dSpline_class.SchematicsIcons},
       {nullptr, Icons_3D_YSchemSpline_ylv, &Icons_3D_YSchemSpline_ylv_size},
       {nullptr, Icons_3D_YSchemSplineH_ylv, &Icons_3D_YSchemSplineH_ylv_size},
       objectFrame},
      {{&Y3dMesh_class.SchematicsIcons}, _File("YSchemMesh.hrc"), _File("YSchemMeshH.hrc"), objectFrame},
      {{&Y3dLight_class.SchematicsIcons},
       {nullptr, Icons_3D_YSchemLight_ylv, &Icons_3D_YSchemLight_ylv_size},
       {nullptr, Icons_3D_YSchemLightH_ylv, &Icons_3D_YSchemLightH_ylv_size},
       objectFrame}};
  for (const _Row &row : rows) {
    Y3dObject *normal = loader.Load(row.Normal), *highlighted = loader.Load(row.Highlighted);
    for (Y3dSchematicsIcons **owner : row.Owners) {
      if (!owner)
        continue;
      Y3d_SchematicsIconsFree(*owner);
      *owner = _NewSet(normal, highlighted, row.Frame);
    }
    _DropUnheld(normal);
    _DropUnheld(highlighted);
  }

  struct _Button {
    Y3dObject **Global;
    const char *File;
  };
  for (const _Button &button : {_Button{&_PlusGeometry, "YPlus.hrc"},
                                _Button{&_PlusHGeometry, "YPlusH.hrc"},
                                _Button{&_MinusGeometry, "YMinus.hrc"},
                                _Button{&_MinusHGeometry, "YMinusH.hrc"}}) {
    if (*button.Global)
      _Y_Delete((YObject *)*button.Global);
    _Hold((YObject **)button.Global, loader.Load(_File(button.File)));
  }
  for (Y3dSpline *frame : {nodeFrame, objectFrame})
    _DropUnheld(frame);
  free(loader.ResourceDirectory);

  _3DIconsCreated = 1;
  char elapsed[64];
  printf("%s() %s:%d  %sIcons created%s in %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeGreen,
         YCodeNormal, YStr_NanosecondsToString(Y_GetNanoseconds() - start, elapsed, 0));
  fflush(stdout);
}

} // namespace y3d_schematics
