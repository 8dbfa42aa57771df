// The first layout loads the schematics icons of the runnable tree: the
// files of bin/Data through the SOFTIMAGE module and the built-in native
// files through the ".ylv" hierarchy module, into the sets of their owners.
#include <gtest/gtest.h>

#include <optional>

#include "ListedModule.h"
#include "NativeIO.h"
#include "app/schematics/SchematicsInternal.h"
#include "y3d.h"
#include "yapp/Prefs.h"
#include "PrefsSaver.h"

namespace schematics_icons_load_test {

using namespace y3d_schematics;

const char *_Extensions[] = {".ylv", nullptr};

class SchematicsIconsLoad : public ::testing::Test {
protected:
  std::optional<ListedModule> Softimage;
  // The record returned by the registration, not the local one filled in SetUp; TearDown removes
  // the module through it.
  Y3dIOModule *Native = nullptr;
  PrefsSaver Saved;
  void SetUp() override
  {
    static const bool started = (Y3d_Init(), true); // the shader classes the materials name
    (void)started;
    Softimage.emplace("3DIO", "Formats.list", "Formats", "SOFTIMAGE", "softimageio");
    ASSERT_EQ(Softimage->Load(), 0);
    Y3dIOModule native = {};
    native.Common.Name = (char *)"YOLVANE-3D";
    native.Common.Size = sizeof native;
    native.Common.Extensions = _Extensions;
    native.Load = _YLV_NodeHrcLoad;
    Native = Y3d_3DHierarchyIOModuleAdd(&native);
    ASSERT_NE(Native, nullptr);
    // The preference owns a heap string, so the old one is freed and the new one is a strdup copy.
    // Saved puts the preferences back in TearDown.
    free(Y3dp_Prefs.ResourcePath);
    Y3dp_Prefs.ResourcePath = strdup(YLV_BIN_DIR);
    // Icons are made only while the flag is 0. Without this reset, sets left by an earlier test in
    // the process would be kept and nothing would be loaded from the path just set.
    _FreeIcons();
    _3DIconsCreated = 0;
  }
  void TearDown() override
  {
    // Drops the icons of the real tree and clears the flag, so a later layout makes its own from
    // its own resource path.
    _FreeIcons();
    _3DIconsCreated = 0;
    Y3d_3DHierarchyIOModuleRemove(Native);
    Saved.Restore();
  }
};

TEST_F(SchematicsIconsLoad, EveryOwnerGetsBothLooksAndItsFrame)
{
  Y3dScene *scene = Y3dScene_New("icons");
  // An empty scene is enough, since the layout makes the icons whatever the scene holds. They hang
  // on the classes, so the scene can be freed before they are checked.
  ASSERT_EQ(Y3dScene_LayoutOnSchematics(scene, 0), 0);
  Y3dScene_Free(scene);
  struct Owner {
    const char *Name;
    Y3dSchematicsIcons *Set;
    int FrameCVs;
  };
  // The set pointers are read as this table is built, so it has to come after the layout. The
  // model's frame is a spline of 4 control vertices, the others have 6.
  const Owner owners[] = {{"model", *_SchemNodeClassIconsSlot(&Y3dModel_class), 4},
                          {"camera", Y3dCamera_class.SchematicsIcons, 6},
                          {"point set", Y3dPointSet_class.SchematicsIcons, 6},
                          {"face", Y3dFace_class.SchematicsIcons, 6},
                          {"poly group", _Y3dPolyGroup_SchematicsIcons, 6},
                          {"spline", Y3dSpline_class.SchematicsIcons, 6},
                          {"mesh", Y3dMesh_class.SchematicsIcons, 6},
                          {"light", Y3dLight_class.SchematicsIcons, 6}};
  for (const Owner &o : owners) {
    SCOPED_TRACE(o.Name);
    ASSERT_NE(o.Set, nullptr);
    EXPECT_NE(o.Set->Icons[_ICON_NORMAL], nullptr);
    EXPECT_NE(o.Set->Icons[_ICON_HIGHLIGHTED], nullptr);
    EXPECT_NE(o.Set->Icons[_ICON_NORMAL], o.Set->Icons[_ICON_HIGHLIGHTED]);
    // Slots 1 and 3 belong to neither look nor to the frame, and loading must leave them empty.
    EXPECT_EQ(o.Set->Icons[1], nullptr);
    EXPECT_EQ(o.Set->Icons[3], nullptr);
    ASSERT_NE(o.Set->Icons[_ICON_FRAME], nullptr);
    EXPECT_EQ(((Y3dSpline *)o.Set->Icons[_ICON_FRAME])->NumOfCVs, o.FrameCVs);
  }
  // One geometry serves the camera, point-set and face sets, with a
  // reference of each.
  YObject *shared = Y3dCamera_class.SchematicsIcons->Icons[_ICON_NORMAL];
  EXPECT_EQ(Y3dFace_class.SchematicsIcons->Icons[_ICON_NORMAL], shared);
  // Three sets holding one geometry give a count of 3; a copy loaded for each set would have
  // failed the pointer comparison above.
  EXPECT_EQ(shared->RefCnt, 3);
  // The expand and collapse buttons are globals outside the owners' sets, so they are checked
  // apart, in both looks.
  for (Y3dObject *button : {_PlusGeometry, _PlusHGeometry, _MinusGeometry, _MinusHGeometry})
    EXPECT_NE(button, nullptr);
}

} // namespace schematics_icons_load_test
