// The "PolyTools" plug-in in the built main program, which loads it from
// bin/Plugins at start-up, driven with XTest on a native scene file of a
// cube surface with two holes (their border edges selected) and polygons
// wound the wrong way: the left menu bar's Polygons menu shows its entries
// after the boolean plug-in's; "Fix Polygon directions" and "Fill selected
// holes" on the stored selection each write their message on the status
// line, and a second fix finds nothing to say.
#include "ListedModule.h"
#include "pluginhost/PolyToolsTest.h"
#include "pluginhost/YlvShellTest.h"

#include "y3d/IO.h"
#include "yapp/Prefs.h"

#include <gtest/gtest.h>

namespace guiylvpolytools_test {

using namespace ylvshelltest;
using namespace polytoolstest;

// The status line's text, left of the undo indicator.
const Area kStatusText = {0.0, 0.905, 0.6, 0.945};

class GuiYlvPolyTools : public YlvShellTest {
protected:
  GuiYlvPolyTools() : YlvShellTest("polytools") {}
  int shots = 0;
  ListedModule native{"3DIO", "Formats.list", "Scene-format modules", "YOLVANE-3D", "nativeio"};

  void SetUp() override
  {
    Y3dp_PreferencesInit(0, nullptr);
    ASSERT_EQ(native.Load(), 0);
    const std::filesystem::path path = home.Path / "scene.ylv";
    WriteScene(path);
    args = {path.string()};
    title = Title + " : scene.ylv";
    YlvShellTest::SetUp();
  }
  // The holed cube, selected, with its border edges selected and three
  // polygons flipped, in a root model of its own.
  static void WriteScene(const std::filesystem::path &path)
  {
    Y3dScene *scene = Y3dScene_New("S");
    std::vector<Y3dModel *> models;
    std::vector<Point> points;
    std::vector<Face> faces;
    HoledCube(points, faces);
    for (Point &p : points)
      for (float &c : p)
        c = c - 1.5f;
    Y3dMesh *mesh = NewMesh(scene, models, points, {faces}, "holes");
    mesh->SaveEdges = 1;
    ASSERT_EQ(SelectBorderEdges(mesh), 8);
    for (int64_t i : {5, 17, 30})
      Reverse(mesh->PolyGroups[0], mesh->PolyGroups[0]->Polygons[i]);
    char written[Y3DIO_PATH_MAX + 1];
    EXPECT_EQ(Y3dScene_SaveToFile(path.c_str(), written, sizeof written, scene, nullptr, nullptr),
              0);
    Y3dScene_Clear(scene, 1, 1);
    for (Y3dModel *model : models)
      _Y_Delete(&model->Node.Header);
    Y3dScene_Free(scene);
  }
  // The Polygons menu opened from the left menu bar's picture at y and its
  // entry (from 0, the boolean plug-in's three first) chosen; the shell
  // read once the command ran.
  Picture Choose(int y, int entry)
  {
    ChooseInMenu(15, y, 90, y - 5 + 26 * entry);
    if (const char *shot = getenv("YLV_TEST_SCREENSHOT"))
      system((std::string("import -window root ") + shot + std::to_string(++shots) + ".png").c_str());
    return Read();
  }
};

TEST_F(GuiYlvPolyTools, TheCommandsFixAndFillTheSelectedMesh)
{
  Picture idle;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&idle, &x, &y)) << "the shell painted";
  const int menuY = PolygonsPictureY(idle);
  ASSERT_GT(menuY, 0) << "the Polygons picture in the left menu bar";

  // The mesh is selected as the file stores it: fixing inverts the three
  // flipped polygons, filling closes the two holes, and fixing again finds
  // nothing to invert and says nothing.
  const Picture fixed = Choose(menuY, 5);
  EXPECT_GE(Changed(idle, fixed, kStatusText), 100) << "\"Inverted 3 Polygons\"";
  const Picture filled = Choose(menuY, 6);
  EXPECT_GE(Changed(fixed, filled, kStatusText), 100) << "\"Added Polygons: 2.\"";
  const Picture again = Choose(menuY, 5);
  EXPECT_LT(Changed(filled, again, kStatusText), 20) << "no message";
}

} // namespace guiylvpolytools_test
