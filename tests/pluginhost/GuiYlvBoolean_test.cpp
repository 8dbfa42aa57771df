// The "Boolean" plug-in in the built main program, which loads it from
// bin/Plugins at start-up, driven with XTest: its options dialog from the
// Polygons menu's right button, its toggles switched; with one torus
// selected a menu entry asks for the second mesh, which a click on the
// other torus in the schematics gives; with two meshes selected each of
// the three entries makes a result at once, from the second torus moved and
// turned in the transform panel so that the two overlap. Every rebuild
// writes its profiling report and a closing line with its failed polygons
// (none) on the program's standard output.
#include "app/YlvProgram.h"
#include "pluginhost/YlvShellTest.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace guiylvboolean_test {

using namespace ylvprogram;
using ylvshelltest::Picture;

// The object nodes of the schematics view (bottom right of the four
// windows) not selected: their dark teal, in bands from top to bottom, each
// given by its middle.
struct Node {
  int X, Y;
};
std::vector<Node> ObjectNodes(const Picture &p)
{
  std::vector<Node> nodes;
  int64_t sx = 0, sy = 0, n = 0, lastRow = -10;
  auto flush = [&] {
    if (n >= 200)
      nodes.push_back({(int)(sx / n), (int)(sy / n)});
    sx = sy = n = 0;
  };
  for (int j = p.Height * 49 / 100; j < p.Height * 92 / 100; j++) {
    int64_t row = 0;
    for (int i = p.Width * 47 / 100; i < p.Width * 88 / 100; i++) {
      const uint32_t c = p.At(i, j);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (abs(r - 36) <= 6 && abs(g - 90) <= 6 && abs(b - 95) <= 6)
        sx += i, sy += j, n++, row++;
    }
    if (row > 0) {
      if (j - lastRow > 4)
        flush();
      lastRow = j;
    }
  }
  flush();
  return nodes;
}

class GuiYlvBoolean : public ylvshelltest::YlvShellTest {
protected:
  GuiYlvBoolean() : YlvShellTest("boolean") {}
  // A click at the point of the shell once the window under it has seen
  // the pointer come in; with shift held when asked.
  void ClickAt(int x, int y, bool shift = false)
  {
    HoverAt(x, y);
    const KeyCode shiftKey = XKeysymToKeycode(screen.X, XK_Shift_L);
    if (shift)
      XTestFakeKeyEvent(screen.X, shiftKey, True, CurrentTime);
    XTestFakeButtonEvent(screen.X, 1, True, CurrentTime);
    Quiet();
    XTestFakeButtonEvent(screen.X, 1, False, CurrentTime);
    if (shift)
      XTestFakeKeyEvent(screen.X, shiftKey, False, CurrentTime);
    XFlush(screen.X);
  }
  // The reports on the program's standard output so far.
  int Reports() { return (int)OutputCount("Entries : "); }
  // Waits (at most 120 s) until there are count reports; their number.
  int ReportsReach(int count)
  {
    int n = 0;
    WaitUntil([&] { return (n = Reports()) >= count; }, 120, 100);
    return n;
  }
  // The schematics' object nodes read until ready takes them (at most
  // 60 s): the last ones read.
  std::vector<Node> NodesWhen(const std::function<bool(const std::vector<Node> &)> &ready)
  {
    std::vector<Node> nodes;
    Picture p;
    ReadWhen(&p, [&](const Picture &shot) { return ready(nodes = ObjectNodes(shot)); }, 60);
    return nodes;
  }
  // Types the value into the transform panel's field at the shares of the
  // shell's width and height, in place of its text, once the Top window is
  // still; whether the Top window then shows the change (waited for at
  // most 60 s).
  bool TypeField(double fx, double fy, const char *value)
  {
    const Picture before = ReadSettled(ylvshelltest::kTop);
    screen.ClickAt(shell, (int)(fx * before.Width), (int)(fy * before.Height), 1);
    Quiet();
    ylvshelltest::TypeInPlace(screen.X, value);
    const Picture after = ReadUntil(before, ylvshelltest::kTop, 200, 60);
    return ylvshelltest::Changed(before, after, ylvshelltest::kTop) >= 200;
  }
  // The leaf windows of a top-level window narrower than it, top to bottom.
  std::vector<Window> Leaves(Window top)
  {
    struct Leaf {
      Window W;
      int Y;
    };
    std::vector<Leaf> leaves;
    XWindowAttributes outer;
    const int width = XGetWindowAttributes(screen.X, top, &outer) ? outer.width : 0;
    std::function<void(Window, int)> walk = [&](Window w, int y) {
      Window root, parent, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(screen.X, w, &root, &parent, &children, &count))
        return;
      for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(screen.X, children[i], &a) || a.map_state != IsViewable)
          continue;
        Window r, p, *inner = nullptr;
        unsigned int n = 0;
        if (XQueryTree(screen.X, children[i], &r, &p, &inner, &n) && n == 0 && a.width < width)
          leaves.push_back({children[i], y + a.y});
        if (inner)
          XFree(inner);
        walk(children[i], y + a.y);
      }
      if (children)
        XFree(children);
    };
    walk(top, 0);
    std::sort(leaves.begin(), leaves.end(), [](const Leaf &a, const Leaf &b) { return a.Y < b.Y; });
    std::vector<Window> out;
    for (const Leaf &l : leaves)
      out.push_back(l.W);
    return out;
  }
};

TEST_F(GuiYlvBoolean, TheMenuMakesResultsFromOneMeshAndAPickOrFromTwoMeshes)
{
  // Two tori at the origin, the second one selected: the schematics show
  // the light's object and theirs.
  Picture p;
  int x = 0, y = 0;
  ASSERT_TRUE(ReadTorusButton(&p, &x, &y)) << "the torus button in the tool bar";
  screen.ClickAt(shell, x, y, 1);
  Quiet();
  screen.ClickAt(shell, x, y, 1);
  Quiet();
  const auto three = [](const std::vector<Node> &nodes) { return nodes.size() == 3; };
  ASSERT_EQ(NodesWhen(three).size(), 3u) << "the light's and the two tori's objects";

  // The selected second torus moved along X and Z and turned about X in the
  // transform panel, so that the two overlap without sharing a plane of
  // their rings.
  const Picture before = Read();
  ASSERT_TRUE(TypeField(0.947, 0.398, "0.8")) << "the torus moved along X";
  ASSERT_TRUE(TypeField(0.947, 0.460, "0.13")) << "the torus moved along Z";
  ASSERT_TRUE(TypeField(0.947, 0.269, "20")) << "the torus turned about X";
  EXPECT_GT(ylvshelltest::Changed(before, Read(), ylvshelltest::kTop), 200)
      << "the moved torus in the Top window";

  // The right button's options dialog: "Hide originals" and "Select
  // result" switched off, then closed by the window manager.
  ChoosePolygons(0, 3);
  const Window dialog = screen.WaitFor("Boolean options", *ylv, 60);
  ASSERT_NE(dialog, 0u) << "the options dialog";
  EXPECT_EQ(Reports(), 0) << "the right button makes no boolean";
  std::vector<Window> toggles;
  WaitUntil([&] { return (toggles = Leaves(dialog)).size() == 3; }, 60, 100);
  ASSERT_EQ(toggles.size(), 3u) << "Hide originals, Select result, Hide result";
  screen.Click(toggles[0]);
  Quiet();
  screen.Click(toggles[1]);
  Quiet();
  screen.Close(dialog);
  ASSERT_TRUE(WaitGone(dialog)) << "the options dialog closed";
  Quiet();

  // The schematics' object nodes: the light's, then the two tori's.
  std::vector<Node> nodes = NodesWhen(three);
  ASSERT_EQ(nodes.size(), 3u) << "the light's and the two tori's objects";
  // The second torus is selected; a shift-click on the first one's node
  // adds it, and each entry makes a result at once from the two.
  ClickAt(nodes[1].X, nodes[1].Y, true);
  Quiet();
  for (int entry = 0; entry < 3; entry++) {
    SCOPED_TRACE(entry);
    ChoosePolygons(entry);
    EXPECT_EQ(ReportsReach(1 + entry), 1 + entry) << "a result made at once";
  }

  // One mesh selected (a click on the first torus's node alone): the entry
  // asks for the second one, and a click on another mesh's node makes the
  // result.
  ReadSettled(ylvshelltest::kSchematics);
  nodes = NodesWhen([](const std::vector<Node> &nodes) { return nodes.size() >= 3; });
  ASSERT_GE(nodes.size(), 3u);
  const Node one = nodes.back();
  ClickAt(one.X, one.Y);
  Quiet();
  nodes = NodesWhen([&](const std::vector<Node> &nodes) {
    return nodes.size() >= 2 && std::none_of(nodes.begin(), nodes.end(), [&](const Node &n) {
             return abs(n.Y - one.Y) <= 4;
           });
  });
  ASSERT_GE(nodes.size(), 2u);
  const Node other = nodes[1];
  ASSERT_TRUE(other.Y != one.Y) << "the selected node shows another colour";
  ChoosePolygons(1);
  Quiet();
  EXPECT_EQ(Reports(), 3) << "nothing made before the pick";
  ClickAt(other.X, other.Y);
  EXPECT_EQ(ReportsReach(4), 4) << "the result rebuilt after the pick";

  const std::string out = Slurp(ylv->Out);
  // Every rebuild finished its result with no failed polygon.
  int finished = 0;
  for (size_t at = out.find("Boolean <"); at != std::string::npos;
       at = out.find("Boolean <", at + 1)) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    if (line.find(" = <") == std::string::npos)
      continue;
    finished++;
    EXPECT_NE(line.find("failed polygons A 0 B 0"), std::string::npos) << line;
  }
  EXPECT_EQ(finished, 4);
  EXPECT_NE(out.find("[Profiler] "), std::string::npos);
  EXPECT_NE(out.find("[Mesh0 WingedEdges]"), std::string::npos);
  if (const char *shot = getenv("YLV_TEST_SCREENSHOT")) {
    system((std::string("import -window root ") + shot).c_str());
    std::ofstream(std::string(shot) + ".out") << out;
  }
}

} // namespace guiylvboolean_test
