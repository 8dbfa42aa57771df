// The pointer modes and their stack: the 50 modes in order with their
// classes and children, the stack's limits and ids, pops, the fault of a mode
// without a status message, the cached and fixed messages across a theme
// change, the log lines, and under the X display the status line's text and
// the cursor the server shows for each mode.
#include "StatusPanelTest.h"
#include "yapp/PointerModes.h"
#include "yapp/Panel.h"
#include "yapp/PanelImages.h"
#include "yapp/Picking.h"
#include "yapp/WindowServices.h"
#include "ycore/Log.h"
#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/ImageDraw.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace modestack_test {

using apptest::Printed;
using apptest::StringText;

// Gives the address of the global mode pointer, not the mode itself. The lists below can therefore
// be built before any mode exists; a test reads the mode with *row.Mode after SetUp's reset has
// made it.
#define M(NAME) &Y3dpPointerMode##NAME
using Modes = std::vector<Y3dPointerMode **>;

// Serves two checks: these nine are part of what PICK accepts as children, and they are exactly
// the modes for which Y3dPointerMode_IsCameraControl must be true. The _ORTHO standby modes are
// left out, so they are expected to be no camera control.
const Modes CameraStandby = {M(ORBIT_STANDBY),          M(Z_SCROLL_ZOOM_STANDBY),
                             M(Z_TRACK_ZOOM_STANDBY),   M(DOLLY_STANDBY),
                             M(BANK_STANDBY),           M(CTRL_SCROLL_ZOOM_STANDBY),
                             M(CTRL_ORBIT_DOLLY_TRACK_STANDBY), M(ALT_ORBIT_TRACK_DOLLY_STANDBY),
                             M(ALT_NONE_TRACK_ZOOM_STANDBY)};

// The mode table: name, own class, children, the status text shown when it
// is pushed without a message (null: the status line stays as it was) and
// the cursor.
struct Row {
  // Compared with the mode's Header.Name, and also the tail of its class name when Own is set.
  const char *Name;
  Y3dPointerMode **Mode;
  // True when the mode has a class named after it, such as _PointerModeClassORBIT_STANDBY; false
  // when it uses Y3dPointerModeClassCommon. In this table the rows with true are the ones that
  // have children.
  bool Own;
  // The complete list of modes that may be pushed on top of this one. A push of any other mode,
  // the same mode included, is expected to be refused, so an addition to a mode's rules needs an
  // addition here.
  Modes Children;
  // Compared character by character, so runs of spaces and trailing spaces, as after "LMB: bank",
  // count.
  const char *Shown;
  // Null stands for the default cursor, which the display test sees as an empty cursor name.
  XyCursor *Cursor;
};

// The four picking modes followed by the nine camera standby modes, 13 in all. The running camera
// modes such as ORBIT are not among them: they go on top of their standby mode, not directly on
// PICK.
Modes PickChildren()
{
  Modes children = {M(MOVE_POINT), M(MOVE_POINT_STANDBY), M(SELECT_NODE), M(SELECT_OBJECT)};
  children.insert(children.end(), CameraStandby.begin(), CameraStandby.end());
  return children;
}

// Fills the first two fields of a Row from one word: R(ORBIT) becomes "ORBIT",
// &Y3dpPointerModeORBIT, so name and pointer cannot drift apart.
#define R(NAME) #NAME, M(NAME)
// Built once, on the first call, and shared by the tests through a const reference. Row indexes
// stay the same between calls, which the first test relies on when it matches modes by index.
const std::vector<Row> &Table()
{
  static const std::vector<Row> rows = {
      {R(ORBIT_STANDBY), true, {M(ORBIT)},
       "Orbit camera    LMB: latitude+longitude   MMB: longitude   RMB: latitude", nullptr},
      {R(ORBIT_STANDBY_ORTHO), false, {}, "-", nullptr},
      {R(ORBIT), false, {}, "Orbiting camera", &Y3dp_OrbitCursor},
      {R(Z_SCROLL_ZOOM_STANDBY), true,
       {M(Z_SCROLL_ZOOM_SCROLL), M(Z_SCROLL_ZOOM_ZOOM), M(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION)},
       "Camera    LMB: scroll   MMB: zoom   RMB: zoom into region", &Y3dp_TrackZoomCursor},
      {R(Z_SCROLL_ZOOM_SCROLL), false, {}, "Scrolling", &Y3dp_TrackCursor},
      {R(Z_SCROLL_ZOOM_ZOOM), false, {}, "Zooming", &Y3dp_ZoomCursor},
      {R(Z_SCROLL_ZOOM_SELECT_ZOOM_REGION), false, {},
       "Zoom    LMB: selecting region to zoom into. Release Z key to cancel.", nullptr},
      {R(Z_TRACK_ZOOM_STANDBY), true, {M(Z_TRACK_ZOOM_TRACK), M(Z_TRACK_ZOOM_ZOOM)},
       "Camera    LMB: track   MMB: field-of-view", &Y3dp_TrackZoomCursor},
      {R(Z_TRACK_ZOOM_TRACK), false, {}, "Tracking camera", &Y3dp_TrackCursor},
      {R(Z_TRACK_ZOOM_ZOOM), false, {}, "Zooming", &Y3dp_ZoomCursor},
      {R(DOLLY_STANDBY), true, {M(DOLLY)}, "Dolly camera    LMB: slow   MMB: medium   RMB: fast", nullptr},
      {R(DOLLY_STANDBY_ORTHO), false, {}, "-", nullptr},
      {R(DOLLY), false, {}, "Dollying camera", &Y3dp_DollyCursor},
      {R(BANK_STANDBY), true, {M(BANK)}, "Bank Camera    LMB: bank   ", nullptr},
      {R(BANK_STANDBY_ORTHO), false, {}, "-", nullptr},
      {R(BANK), false, {}, "Banking camera", &Y3dp_RollCursor},
      {R(CTRL_SCROLL_ZOOM_STANDBY), true,
       {M(CTRL_SCROLL_ZOOM_SCROLL), M(CTRL_SCROLL_ZOOM_ZOOM), M(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION)},
       "Camera    LMB: scroll   MMB: zoom   RMB: zoom into region", &Y3dp_TrackZoomCursor},
      {R(CTRL_SCROLL_ZOOM_SCROLL), false, {}, "Scrolling", &Y3dp_TrackCursor},
      {R(CTRL_SCROLL_ZOOM_ZOOM), false, {}, "Zooming", &Y3dp_ZoomCursor},
      {R(CTRL_SCROLL_ZOOM_SELECT_ZOOM_REGION), false, {},
       "Zoom    LMB: selecting region to zoom into. Release Ctrl key to cancel.", nullptr},
      {R(CTRL_ORBIT_DOLLY_TRACK_STANDBY), true,
       {M(CTRL_ORBIT_DOLLY_TRACK_ORBIT), M(CTRL_ORBIT_DOLLY_TRACK_DOLLY), M(CTRL_ORBIT_DOLLY_TRACK_TRACK)},
       "Camera    LMB: orbit   MMB: dolly   RMB: track", nullptr},
      {R(CTRL_ORBIT_DOLLY_TRACK_ORBIT), false, {}, "Orbiting camera", &Y3dp_OrbitCursor},
      {R(CTRL_ORBIT_DOLLY_TRACK_DOLLY), false, {}, "Dollying camera", &Y3dp_DollyCursor},
      {R(CTRL_ORBIT_DOLLY_TRACK_TRACK), false, {}, "Tracking camera", &Y3dp_TrackCursor},
      {R(ALT_ORBIT_TRACK_DOLLY_STANDBY), true,
       {M(ALT_ORBIT_TRACK_DOLLY_ORBIT), M(ALT_ORBIT_TRACK_DOLLY_TRACK), M(ALT_ORBIT_TRACK_DOLLY_DOLLY)},
       "Camera    LMB: orbit   MMB: track   RMB: dolly", nullptr},
      {R(ALT_ORBIT_TRACK_DOLLY_ORBIT), false, {}, "Orbiting camera", &Y3dp_OrbitCursor},
      {R(ALT_ORBIT_TRACK_DOLLY_TRACK), false, {}, "Tracking camera", &Y3dp_TrackCursor},
      {R(ALT_ORBIT_TRACK_DOLLY_DOLLY), false, {}, "Dollying camera", &Y3dp_DollyCursor},
      {R(ALT_NONE_TRACK_ZOOM_STANDBY), true,
       {M(ALT_NONE_TRACK_ZOOM_TRACK), M(ALT_NONE_SCROLL_ZOOM_SCROLL), M(ALT_NONE_SCROLL_ZOOM_ZOOM)},
       "Camera    MMB: scroll   RMB: zoom", &Y3dp_TrackZoomCursor},
      {R(ALT_NONE_TRACK_ZOOM_TRACK), false, {}, "Tracking camera", &Y3dp_TrackCursor},
      {R(ALT_NONE_SCROLL_ZOOM_SCROLL), false, {}, "Scrolling", &Y3dp_TrackCursor},
      {R(ALT_NONE_SCROLL_ZOOM_ZOOM), false, {}, "Zooming", &Y3dp_ZoomCursor},
      {R(DELETING), false, {}, "Deleting    LMB: Node   MMB: Branch   RMB: Tree", nullptr},
      {R(SELECT_NODE), true, {M(SELECT_NODE_NODE), M(SELECT_NODE_BRANCH), M(SELECT_NODE_TREE)}, nullptr,
       nullptr},
      {R(SELECT_NODE_NODE), false, {}, nullptr, nullptr},
      {R(SELECT_NODE_BRANCH), false, {}, nullptr, nullptr},
      {R(SELECT_NODE_TREE), false, {}, nullptr, nullptr},
      {R(SELECT_OBJECT), true, {M(SELECT_POLYGON), M(SELECT_EDGE), M(SELECT_VERTEX)}, nullptr, nullptr},
      {R(SELECT_POLYGON), false, {}, nullptr, nullptr},
      {R(SELECT_EDGE), false, {}, nullptr, nullptr},
      {R(SELECT_VERTEX), false, {}, nullptr, nullptr},
      {R(SELECT_OBJECT_COMPONENT_MULTI), false, {}, nullptr, nullptr},
      {R(SELECT_POINTS_STANDBY), true,
       {M(SELECT_POINTS_SELECT), M(SELECT_POINTS_UNSELECT), M(SELECT_POINTS_INVERT)},
       "Select points (Vertices, Spline CVs, etc.)   LMB: select points   MMB: un-select points   "
       "RMB: invert point selection",
       nullptr},
      {R(SELECT_POINTS_SELECT), false, {}, "Select region to select Points", nullptr},
      {R(SELECT_POINTS_UNSELECT), false, {}, "Select region to unselect Points", nullptr},
      {R(SELECT_POINTS_INVERT), false, {}, "Select region to invert point selection", nullptr},
      {R(PICK), true, PickChildren(), nullptr, nullptr},
      {R(MOVE_POINT_STANDBY), true, {M(MOVE_POINT)},
       "Move point    LMB: pick and move point (Vertex, Spline CV etc.)", nullptr},
      {R(MOVE_POINT), false, {}, nullptr, nullptr},
      {R(RECTANGLE_SELECT), false, {}, "Selecting", nullptr},
  };
  return rows;
}

// A mode of a plug-in's class that leaves every child to the stack's rules.
Y3dPointerModeClass PluginClass = [] {
  // Zeroed first, so whatever is not set below stays null or 0, including any rule of its own
  // about children.
  Y3dPointerModeClass cls{};
  cls.Class.Name = (char *)"PluginPointerMode";
  cls.Class.StructSize = sizeof(Y3dPointerMode);
  // Only an address is taken here, so it does not matter whether Y3dPointerMode_class has been
  // initialised yet when this static object is built.
  cls.Class.SuperClass = &Y3dPointerMode_class.Class;
  return cls;
}();

// Gives each test an empty mode stack, an empty message stack, freshly made modes and a log file
// of its own. Mode ids are not set back, so tests compare ids with the first one they got and not
// with fixed numbers.
class PointerModes : public testing::Test {
protected:
  // The process id in the name keeps test processes that run at the same time from writing into
  // one another's log.
  std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("ylv-modes-" + std::to_string(getpid()) + ".log");
  // Holds the preference's own pointer while a test runs. It is put back, not copied, so it must
  // not be freed here.
  char *savedLog = nullptr;
  void SetUp() override
  {
    // Logged() reads the whole file, so lines left by an earlier run would be counted as this
    // test's.
    std::filesystem::remove(log);
    savedLog = Y3dp_Prefs.LogFileInUse;
    // A heap copy, because TearDown releases it with free().
    Y3dp_Prefs.LogFileInUse = strdup(log.c_str());
    // Set for every test because PushesAndPopsAreLogged leaves it at 0.
    Y3dp_ModeChangeVerbosity = 1;
    // Besides emptying the stack this makes the modes, which the previous test's TearDown freed.
    // Without it the Y3dpPointerMode pointers could not be used.
    Y3dp_ResetPointerModeStack();
    Y3dp_ResetMessageStack();
  }
  void TearDown() override
  {
    // The stack is emptied before the modes are freed, since its entries point at them.
    Y3dp_ResetPointerModeStack();
    Y3dp_ResetMessageStack();
    Y3dp_PointerModesFree();
    free(Y3dp_Prefs.LogFileInUse);
    Y3dp_Prefs.LogFileInUse = savedLog;
    std::filesystem::remove(log);
  }
  // The messages of the log's lines, after the component.
  std::vector<std::string> Logged()
  {
    // A log line counts when it holds ESC, "[m]" and two spaces; others are skipped. That marker
    // is six characters long, hence at + 6. Any further space belongs to the message, which is why
    // the lines of pops are expected to begin with a space and those of pushes are not.
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (size_t at = line.find("\033[m]  "); at != std::string::npos)
        lines.push_back(line.substr(at + 6));
    return lines;
  }
  // Pushes while capturing what is printed, so that expected diagnostics stay out of the test
  // output. Returns the new entry's id, or 0 when the push was refused.
  int64_t Push(Y3dPointerMode *mode, XyString *message = nullptr)
  {
    int64_t id = 0;
    Printed([&] { id = Y3dp_PushPointerMode(mode, message); });
    return id;
  }
  // Counts by walking down from the current entry to the one whose Mode is null. That bottom entry
  // is there even when the stack is empty, so an empty stack gives 0 and the walk has an end.
  int32_t Depth()
  {
    int32_t depth = 0;
    for (Y3dPointerModeEntry *e = Y3dPointerMode_GetCurrentEntry(); e->Mode; e--)
      depth++;
    return depth;
  }
};

TEST_F(PointerModes, FiftyModesInTableOrderWithTheirClasses)
{
  std::vector<Y3dPointerMode *> made;
  for (const Row &row : Table()) {
    Y3dPointerMode *mode = *row.Mode;
    ASSERT_NE(mode, nullptr) << row.Name;
    EXPECT_STREQ(mode->Header.Name, row.Name);
    const YClass *cls = mode->Header.Class;
    EXPECT_STREQ(cls->Name, row.Own ? ("_PointerModeClass" + std::string(row.Name)).c_str()
                                    : "Y3dPointerModeClassCommon");
    EXPECT_EQ(cls->SuperClass, &Y3dPointerMode_class.Class);
    EXPECT_STREQ(Y3dPointerMode_class.Class.Name, "Y3dPointerMode");
    EXPECT_EQ(mode->Header.RefCnt, 1) << "held by the mode list only";
    // Compares addresses of the global pointers, not the modes, because that is what both lists
    // hold.
    const bool camera = std::find(CameraStandby.begin(), CameraStandby.end(), row.Mode) != CameraStandby.end();
    EXPECT_EQ(Y3dPointerMode_IsCameraControl(mode), camera) << row.Name;
    made.push_back(mode);
  }
  EXPECT_EQ(Table().size(), 50u);
  // A second reset makes nothing new.
  Y3dp_ResetPointerModeStack();
  // The same objects must still be there: a reset that made new ones would leave pointers held
  // elsewhere stale.
  for (size_t i = 0; i < made.size(); i++)
    EXPECT_EQ(*Table()[i].Mode, made[i]);
  EXPECT_FALSE(Y3dPointerMode_IsCameraControl(nullptr));
}

TEST_F(PointerModes, EachModeAllowsExactlyItsChildren)
{
  // Tries every pair, 50 times 50 pushes, so both a missing and a surplus permission shows up.
  for (const Row &top : Table()) {
    // The previous round's mode is still on the stack and would refuse most others; only an empty
    // stack takes any mode.
    Y3dp_ResetPointerModeStack();
    ASSERT_NE(Push(*top.Mode), 0) << "an empty stack takes any mode: " << top.Name;
    for (const Row &child : Table()) {
      const Modes &children = top.Children;
      const bool allowed = std::find(children.begin(), children.end(), child.Mode) != children.end();
      const int64_t id = Push(*child.Mode);
      EXPECT_EQ(id != 0, allowed) << top.Name << " then " << child.Name;
      // Pop only what was pushed. When child and top are the same mode the push is refused, and a
      // pop regardless would take off the top itself.
      if (id)
        Y3dp_PopPointerMode(*child.Mode);
      EXPECT_EQ(Y3dPointerMode_GetCurrent(), *top.Mode);
    }
    Y3dp_ResetMessageStack();
  }
  // The refusal's diagnostic names the mode; nothing changes.
  Y3dp_ResetPointerModeStack();
  const int64_t standby = Push(Y3dpPointerModeORBIT_STANDBY);
  const std::string printed =
      Printed([] { EXPECT_EQ(Y3dp_PushPointerMode(Y3dpPointerModeDOLLY, nullptr), 0); });
  const std::string rejecting = std::string(YCodeYellow) + "DOLLY" + YCodeNormal + " " + YCodeYellow +
                                "REJECTING" + YCodeNormal + "\n";
  // rfind with position 0 tests for a prefix. The text stops at the colon, so the source line
  // number that follows is not pinned down.
  EXPECT_EQ(printed.rfind("Y3dp_PushPointerMode() ModeStack.cpp:", 0), 0u) << printed;
  EXPECT_NE(printed.find("  " + rejecting), std::string::npos) << printed;
  EXPECT_EQ(Y3dPointerMode_GetCurrentEntry()->ID, standby);
  // The next id directly follows the standby's: the refused DOLLY in between used none up.
  EXPECT_EQ(Push(Y3dpPointerModeORBIT), standby + 1);
  EXPECT_EQ(Y3dPointerMode_GetCurrentEntry()->ID, standby + 1);
  EXPECT_EQ(Y3dpPointerModeORBIT->StackID, standby + 1);
}

TEST_F(PointerModes, FifteenPushesAtMostAndIdsThatNeverRestart)
{
  // Made by the test and not by the reset, so PointerModesFree does not own it and the test
  // deletes it at the end.
  Y3dPointerMode *plugin = (Y3dPointerMode *)YObject_New(&PluginClass.Class);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_EQ(Y3dPointerMode_GetCurrentEntry()->ID, 0);
  const int64_t first = Push(plugin);
  ASSERT_GT(first, 0);
  // The same mode may lie on itself here, since its class sets no rule against it. Its 15 entries
  // get the ids first to first + 14.
  for (int i = 1; i < 15; i++)
    EXPECT_EQ(Push(plugin), first + i);
  EXPECT_EQ(Depth(), 15);
  const std::string printed = Printed([&] { EXPECT_EQ(Y3dp_PushPointerMode(plugin, nullptr), 0); });
  EXPECT_EQ(printed, "PointerMode-stack overflow!\n");
  EXPECT_EQ(Depth(), 15);
  EXPECT_EQ(Y3dPointerMode_GetCurrentEntry()->ID, first + 14);

  // Popping one that is not on top changes nothing.
  EXPECT_EQ(Y3dp_PopPointerMode(Y3dpPointerModeORBIT), 0);
  // The pop returns 0 both when it does nothing and when it succeeds, so the depth is what tells
  // the two apart.
  EXPECT_EQ(Depth(), 15);
  for (int i = 0; i < 15; i++)
    EXPECT_EQ(Y3dp_PopPointerMode(plugin), 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  // A defensive pop of a mode that is not there (as every reset's pick
  // abort makes) is quiet; only popping the empty top underflows.
  EXPECT_EQ(Printed([&] { Y3dp_PopPointerMode(plugin); }), "");
  EXPECT_EQ(Printed([&] { Y3dp_PickAbort(); }), "");
  EXPECT_EQ(Printed([&] { Y3dp_PopPointerMode(nullptr); }), "PointerMode stack underflow!\n");

  // Ids go on across resets.
  Y3dp_ResetPointerModeStack();
  // first + 14 was the last id given out. Neither the overflowing push nor the reset has used one,
  // so this is first + 15.
  EXPECT_EQ(Push(Y3dpPointerModePICK), first + 15);
  EXPECT_EQ(Push(nullptr), 0);
  // Deleted only now that its entries have been popped and the stack holds just PICK.
  _Y_Delete(&plugin->Header);
}

TEST_F(PointerModes, PoppingTheTopLeavesTheModeBelowAndItsMessage)
{
  // PICK has no text of its own, so the message given with the push is what gets an id on the
  // status line.
  const int64_t pick = Push(Y3dpPointerModePICK, XyString_SimpleNew("Pick something"));
  ASSERT_NE(pick, 0);
  const int64_t pickMessage = Y3dpPointerModePICK->MessageID;
  EXPECT_NE(pickMessage, 0);
  ASSERT_NE(Push(Y3dpPointerModeORBIT_STANDBY), 0);
  ASSERT_NE(Push(Y3dpPointerModeORBIT), 0);
  // The standby mode is on the stack, but under ORBIT. Being present is not enough: only the top
  // can be popped.
  EXPECT_EQ(Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY), 0);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModeORBIT) << "not the top: nothing";
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT);
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  EXPECT_EQ(Y3dPointerMode_GetCurrentEntry()->ID, pick);
  // The pick's message is on top of the status stack again.
  EXPECT_EQ(Y3dp_PopMessage(pickMessage), 1);
}

// A mode that has no message pushes none and pops none: popping it must not
// pass id 0 to the status line, which would end every work mode (the pick).
TEST_F(PointerModes, AModeWithoutAMessageKeepsThePickUnderIt)
{
  const int64_t node = Push(Y3dpPointerModeSELECT_NODE, XyString_SimpleNew("Select node"));
  EXPECT_NE(Y3dpPointerModeSELECT_NODE->MessageID, 0);
  Y3dp_PopPointerMode(Y3dpPointerModeSELECT_NODE);
  // The pop clears the id, so a later push without a message cannot be taken for one that still
  // has the old message.
  EXPECT_EQ(Y3dpPointerModeSELECT_NODE->MessageID, 0);

  ASSERT_NE(Push(Y3dpPointerModePICK, XyString_SimpleNew("Pick Camera:")), 0);
  const int64_t pickMessage = Y3dpPointerModePICK->MessageID;
  // The first SELECT_NODE push got id node and PICK got node + 1, so this one is node + 2.
  std::string printed =
      Printed([&] { EXPECT_EQ(Y3dp_PushPointerMode(Y3dpPointerModeSELECT_NODE, nullptr), node + 2); });
  EXPECT_NE(printed.find(std::string(YCodeYellow) + "NO MESSAGE" + YCodeNormal), std::string::npos) << printed;
  EXPECT_EQ(Y3dpPointerModeSELECT_NODE->MessageID, 0);
  printed = Printed([] { Y3dp_PopPointerMode(Y3dpPointerModeSELECT_NODE); });
  EXPECT_EQ(printed, "") << "no pop of message 0";
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  EXPECT_EQ(Y3dp_PopMessage(pickMessage), 1);

  // A message the full status line refuses: the mode is pushed all the same
  // and pops alone.
  int64_t top = 0;
  // The pick's message has just been popped, so these 15 fill the whole status stack. top ends up
  // as the id of the last one, and the check below proves that it still fitted.
  for (int i = 0; i < 15; i++)
    top = Y3dp_PushMessage(0, "filler %d", i);
  ASSERT_NE(top, 0);
  printed = Printed([] { EXPECT_NE(Y3dp_PushPointerMode(Y3dpPointerModeORBIT_STANDBY, nullptr), 0); });
  EXPECT_NE(printed.find("Message-stack overflow!"), std::string::npos) << printed;
  EXPECT_EQ(Y3dpPointerModeORBIT_STANDBY->MessageID, 0);
  EXPECT_EQ(Printed([] { Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY); }), "");
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), Y3dpPointerModePICK);
  // Succeeds because the filler is still uppermost: popping the mode whose message was refused
  // took nothing else off.
  EXPECT_EQ(Y3dp_PopMessage(top), 1) << "the status line keeps its messages";
}

TEST_F(PointerModes, BuiltMessagesAreCachedAndRebuiltForANewTheme)
{
  ASSERT_NE(Push(Y3dpPointerModeORBIT_STANDBY), 0);
  XyString *built = Y3dpPointerModeORBIT_STANDBY->Message;
  ASSERT_NE(built, nullptr);
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  ASSERT_NE(Push(Y3dpPointerModeORBIT_STANDBY), 0);
  EXPECT_EQ(Y3dpPointerModeORBIT_STANDBY->Message, built) << "cached";
  // The message mixes two fonts, key names in fixed width and the rest in the default font.
  // Picking out one font gives its pieces joined, so the default text has gaps where LMB, MMB and
  // RMB stood.
  EXPECT_EQ(StringText(built, XyFontFIXEDWIDTH), "LMBMMBRMB");
  EXPECT_EQ(StringText(built, XyFontDEFAULT), "Orbit camera    : latitude+longitude   : longitude   : latitude");
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  // A copy is needed because the call that frees the built messages below releases the original.
  XyString *before = XyString_Copy(built);
  XyString *fixed = Y3dpPointerModeSELECT_POINTS_SELECT->Message;
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(StringText(fixed), "Select region to select Points");
  EXPECT_EQ(Y3dpPointerModeSELECT_POINTS_SELECT->Flags, Y3DPOINTERMODE_MESSAGE_KEPT);

  // Another theme's key colour.
  const uint32_t key = Y3dp_Prefs.PointerModeRGBA8pColor;
  // Flips the low 24 bits, which gives a different value whatever the colour was, and leaves the
  // top byte alone.
  Y3dp_Prefs.PointerModeRGBA8pColor = key ^ 0x00FFFFFF;
  // With 0 the built messages go and those flagged Y3DPOINTERMODE_MESSAGE_KEPT stay; with 1,
  // further down, both go.
  Y3dPointerModes_FreeMessages(0);
  EXPECT_EQ(Y3dpPointerModeORBIT_STANDBY->Message, nullptr);
  EXPECT_EQ(Y3dpPointerModeSELECT_POINTS_SELECT->Message, fixed) << "fixed messages stay";
  ASSERT_NE(Push(Y3dpPointerModeORBIT_STANDBY), 0);
  ASSERT_NE(Y3dpPointerModeORBIT_STANDBY->Message, nullptr);
  EXPECT_EQ(StringText(Y3dpPointerModeORBIT_STANDBY->Message), StringText(before));
  // The characters are equal, as the line above shows, so the difference lies in the attributes:
  // the message was built again with the changed colour.
  EXPECT_FALSE(XyString_Equal(Y3dpPointerModeORBIT_STANDBY->Message, before)) << "new colours";
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  // Put back by hand, since TearDown does not restore this preference and later tests share it.
  Y3dp_Prefs.PointerModeRGBA8pColor = key;
  XyString_Free(before);

  // All: the fixed ones go too.
  Y3dPointerModes_FreeMessages(1);
  EXPECT_EQ(Y3dpPointerModeSELECT_POINTS_SELECT->Message, nullptr);
  EXPECT_EQ(Y3dpPointerModeSELECT_POINTS_SELECT->Flags & Y3DPOINTERMODE_MESSAGE_KEPT, 0);
}

TEST_F(PointerModes, PushesAndPopsAreLogged)
{
  const int64_t standby = Push(Y3dpPointerModeORBIT_STANDBY);
  // This push leaves no line in the expected log although verbosity is 1; the line after the
  // standby's push is already that of the DOLLY pop.
  const int64_t orbit = Push(Y3dpPointerModeORBIT);
  // Refused, but logged all the same: the line names the current top, ORBIT, and then the mode
  // asked for, DOLLY.
  Y3dp_PopPointerMode(Y3dpPointerModeDOLLY);
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT);
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  const int64_t deleting = Push(Y3dpPointerModeDELETING);
  Y3dp_PopPointerMode(Y3dpPointerModeDELETING);
  const int64_t passed = Push(Y3dpPointerModePICK, XyString_SimpleNew("Pick Camera"));
  // From here on pushes are silent while pops are still logged. DELETING therefore appears once
  // more, with its pop, under the id passed + 1.
  Y3dp_ModeChangeVerbosity = 0;
  Y3dp_PopPointerMode(Y3dpPointerModePICK);
  Push(Y3dpPointerModeDELETING);
  Y3dp_PopPointerMode(Y3dpPointerModeDELETING);
  Printed([] { Y3dp_PopPointerMode(nullptr); });
  // Ids are padded to two digits as in the log: 7 becomes "07" and 123 stays "123".
  auto id = [](int64_t v) {
    char text[32];
    snprintf(text, sizeof text, "%02lld", (long long)v);
    return std::string(text);
  };
  // A pop's line gives the depth before the entry is taken off, so the failed pop of DOLLY and the
  // real one of ORBIT both show 02. The last line is the pop on an empty stack, with dashes for
  // the missing modes and id 00.
  const std::vector<std::string> expected = {
      "StackPtr 01  ORBIT_STANDBY    ID " + id(standby) +
          "  [Orbit camera    LMB: latitude+longitude   MMB: longitude   RMB: latitude]",
      " StackPtr 02  PtrMode ORBIT  " + id(orbit) + "  PMode DOLLY",
      " StackPtr 02  PtrMode ORBIT  " + id(orbit) + "  PMode ORBIT",
      " StackPtr 01  PtrMode ORBIT_STANDBY  " + id(standby) + "  PMode ORBIT_STANDBY",
      "StackPtr 01  PtrMode DELETING    ID " + id(deleting) +
          "  [Deleting    LMB: Node   MMB: Branch   RMB: Tree]",
      " StackPtr 01  PtrMode DELETING  " + id(deleting) + "  PMode DELETING",
      "StackPtr 01  PICK    ID " + id(passed) + "  [Pick Camera]",
      " StackPtr 01  PtrMode PICK  " + id(passed) + "  PMode PICK",
      " StackPtr 01  PtrMode DELETING  " + id(passed + 1) + "  PMode DELETING",
      " StackPtr 00  PtrMode -  00  PMode -",
  };
  EXPECT_EQ(Logged(), expected);
}

// Under the X display: the status line shows each mode's message, and the
// top shell shows each mode's cursor.
class GuiPointerModes : public apptest::StatusPanelTest {
protected:
  GuiPointerModes() : StatusPanelTest("GuiPointerModes") {}
  void SetUp() override
  {
    StatusPanelTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so this one must stop
    // by itself before it uses xy and shell.
    if (HasFatalFailure())
      return;
    // Cursors and top shell are in place before the first push, because a push shows the mode's
    // cursor on that shell.
    Y3dp_CursorsInit(xy);
    Y3dp_TopShellW = shell;
    Y3dp_ResetPointerModeStack();
  }
  void TearDown() override
  {
    // Runs while the shell and the cursors still exist; they are let go afterwards, and the base
    // class takes down the display last.
    Y3dp_ResetPointerModeStack();
    Y3dp_ResetMessageStack();
    Y3dp_PointerModesFree();
    Y3dp_TopShellW = nullptr;
    Y3dp_CursorsFree();
    StatusPanelTest::TearDown();
  }
  // The name the server gives the cursor it shows over the shell ("" for
  // the default one); each cursor of the modes is named after itself.
  std::string ShownCursor()
  {
    // The server reports the cursor under the pointer, so the pointer has to be over the shell
    // first.
    XWarpPointer(display, None, XyX_Window(shell), 0, 0, 0, 0, 20, 20);
    // Requests made through either display pointer must have reached the server before the image
    // is read, or the cursor of the previous step could be reported.
    XSync(xy->XDisplay, False);
    XSync(display, False);
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    std::string name = image && image->name ? image->name : "";
    XFree(image);
    return name;
  }
};

TEST_F(GuiPointerModes, EachModeShowsItsMessageAndCursor)
{
  const std::pair<XyCursor *, const char *> cursors[] = {
      {&Y3dp_OrbitCursor, "Orbit"}, {&Y3dp_TrackZoomCursor, "TrackZoom"}, {&Y3dp_TrackCursor, "Track"},
      {&Y3dp_ZoomCursor, "Zoom"},   {&Y3dp_DollyCursor, "Dolly"},         {&Y3dp_RollCursor, "Roll"}};
  for (const auto &[cursor, name] : cursors) {
    ASSERT_NE(cursor->XCursor, 0u);
    // The image the server returns carries this name, which lets the test tell cursors apart
    // without comparing pixels.
    XFixesSetCursorName(xy->XDisplay, cursor->XCursor, name);
  }
  // Null matches no entry and gives "", the same as ShownCursor() gives for the default cursor.
  auto nameOf = [&](const XyCursor *cursor) -> std::string {
    for (const auto &[c, name] : cursors)
      if (c == cursor)
        return name;
    return "";
  };
  ASSERT_EQ(ShownCursor(), "");
  // Makes "no message" visible: a mode without text must leave "below" showing, and each pop must
  // bring it back.
  const int64_t below = Y3dp_PushMessage(0, "below");
  for (const Row &row : Table()) {
    // Each mode is popped again before the next row, so every push meets an empty stack and no
    // child rule applies. The assertion ends only the lambda, so the checks after it still run.
    Printed([&] { ASSERT_NE(Y3dp_PushPointerMode(*row.Mode, nullptr), 0) << row.Name; });
    EXPECT_EQ(Shown(), row.Shown ? row.Shown : "below") << row.Name;
    EXPECT_EQ(ShownCursor(), nameOf(row.Cursor)) << row.Name;
    Y3dp_PopPointerMode(*row.Mode);
    EXPECT_EQ(Shown(), "below") << row.Name;
    EXPECT_EQ(ShownCursor(), "") << row.Name;
  }
  // Popping a child restores the cursor of the standby mode under it.
  Y3dp_PushPointerMode(Y3dpPointerModeZ_TRACK_ZOOM_STANDBY, nullptr);
  Printed([] { Y3dp_PushPointerMode(Y3dpPointerModeZ_TRACK_ZOOM_TRACK, nullptr); });
  EXPECT_EQ(ShownCursor(), "Track");
  Y3dp_PopPointerMode(Y3dpPointerModeZ_TRACK_ZOOM_TRACK);
  EXPECT_EQ(ShownCursor(), "TrackZoom");
  // Resetting the work modes empties the stack, the status line and the cursor.
  Y3dp_ResetWorkModes();
  EXPECT_EQ(Y3dPointerMode_GetCurrent(), nullptr);
  EXPECT_EQ(ShownCursor(), "");
  // An empty status line shows a single space, not an empty string.
  EXPECT_EQ(Shown(), " ");
  Printed([&] { EXPECT_EQ(Y3dp_PopMessage(below), 0) << "reset too"; });
  EXPECT_EQ(GuiTest::errors, 0);
}

// A built message freed by a theme change while its mode is on the stack
// stays on the status line until the mode leaves it.
TEST_F(GuiPointerModes, AThemeChangeKeepsTheShownMessageOfAModeOnTheStack)
{
  Y3dp_PushPointerMode(Y3dpPointerModeORBIT_STANDBY, nullptr);
  Printed([] { Y3dp_PushPointerMode(Y3dpPointerModeORBIT, nullptr); });
  Y3dPointerModes_FreeMessages(0);
  EXPECT_EQ(Y3dpPointerModeORBIT_STANDBY->Message, nullptr);
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT);
  // The mode's Message is already null here, so the text shown cannot depend on the freed string.
  EXPECT_EQ(Shown(), "Orbit camera    LMB: latitude+longitude   MMB: longitude   RMB: latitude");
  Y3dp_PopPointerMode(Y3dpPointerModeORBIT_STANDBY);
  EXPECT_EQ(Shown(), " ");
  // Again, with the stack emptied at once.
  Y3dp_PushPointerMode(Y3dpPointerModeDOLLY_STANDBY, nullptr);
  Printed([] { Y3dp_PushPointerMode(Y3dpPointerModeDOLLY, nullptr); });
  Y3dPointerModes_FreeMessages(0);
  // Both modes leave at once, with the standby's message freed beforehand; the reset must still
  // clear the status line.
  Y3dp_ResetWorkModes();
  EXPECT_EQ(Shown(), " ");
  Y3dp_PushPointerMode(Y3dpPointerModeDOLLY_STANDBY, nullptr);
  EXPECT_EQ(Shown(), "Dolly camera    LMB: slow   MMB: medium   RMB: fast") << "rebuilt";
}

#undef R
#undef M

} // namespace modestack_test

// The tests are compiled together with others: the short macros end here.
#undef R
#undef M
