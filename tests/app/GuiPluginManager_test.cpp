// The plug-in manager under the X display, driven with XTest: its rows in
// folders by the directory part of the names, rows added on reopening, the
// load toggle against locks and refusing exits, the auto toggle and the
// information box's three states in both themes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "toolkit/GuiFixture.h"
#include "y3d/Basics.h"
#include "yapp/Panel.h"
#include "yapp/Plugins.h"
#include "yapp/Prefs.h"
#include "yapp/Status.h"
#include "yapp/WindowServices.h"

extern "C" {
extern int PluginRefusing_Inits, PluginRefusing_Exits, PluginRefusing_Refusals;
extern YPluginLock *PluginLocking_Lock;
}

namespace guipluginmanager_test {

std::string Text(XyWidget *label)
{
  char *text =
      XyString_BinaryGetString8(&((XyLabelWidget *)label)->Label.Contents.String, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

std::vector<XyWidget *> Children(XyWidget *w)
{
  XyCompositePart *c = &((XyCompositeWidget *)w)->Composite;
  return std::vector<XyWidget *>(c->Children, c->Children + c->NumChildren);
}

// The first widget of the name at or under w, popups included.
XyWidget *Find(XyWidget *w, const std::string &name)
{
  if (!w)
    return nullptr;
  if (w->Object.Name && name == w->Object.Name)
    return w;
  for (uint32_t i = 0; i < w->NumPopups; i++)
    if (XyWidget *found = Find(w->Popups[i], name))
      return found;
  if (XyIsComposite(w))
    for (XyWidget *child : Children(w))
      if (XyWidget *found = Find(child, name))
        return found;
  return nullptr;
}

class GuiPluginManager : public xytest::GuiBoxTest {
protected:
  Y3dPanel panel = {};
  GuiPluginManager() : GuiBoxTest("GuiPluginManager") {}
  void SetUp() override
  {
    GuiBoxTest::SetUp();
    if (HasFatalFailure())
      return;
    Y3dp_PreferencesInit(0, nullptr);
    Ylv_TopShellW = box->Parent;
    panel.TopMatrixW = box;
    Y3dp_StatusPanelOnOff(&panel, 1);
    PluginRefusing_Refusals = 0;
    Show();
  }
  void TearDown() override
  {
    Y3d_PluginsUnlock();
    Y3d_PluginsUnload();
    // The dialogs are popups of the top shell and go with it.
    Y3dp_ResetMessageStack();
    Y3dp_StatusPanelFree();
    Y3dp_ProgressIndicator = {};
    Y3d_UndoBufferDisplayW = nullptr;
    GuiBoxTest::TearDown();
    Ylv_TopShellW = nullptr;
  }
  // Appends records (name, object, to load) from the test plug-ins' folder
  // and loads those marked.
  void Add(std::vector<std::tuple<const char *, const char *, bool>> records)
  {
    const int64_t first = Y3d_Plugins_Count;
    Y3d_Plugins = (YPlugin *)realloc(Y3d_Plugins, (first + records.size()) * sizeof(YPlugin));
    Y3d_Plugins_Count = Y3d_Plugins_CountAllocated = first + (int64_t)records.size();
    for (size_t i = 0; i < records.size(); i++) {
      YPlugin *p = &Y3d_Plugins[first + i];
      YPlugin_Init(p, nullptr);
      YPlugin_GetFields(p, nullptr, "Name", std::get<0>(records[i]));
      YPlugin_GetFields(p, nullptr, "Object", std::get<1>(records[i]));
      p->Dir = strdup(YLV_TEST_PLUGIN_DIR);
      p->Load = std::get<2>(records[i]);
      fflush(stdout);
      testing::internal::CaptureStdout();
      Y3d_PluginLoad(p, nullptr, 3);
      testing::internal::GetCapturedStdout();
    }
  }
  static int32_t SpacingLeft(XyWidget *w)
  {
    int32_t spacing = -1;
    XyArg get[] = {{XyN(SpacingLeft), (uint64_t)(uintptr_t)&spacing}};
    Xy_GetValues(w, get, 1);
    return spacing;
  }
  XyWidget *Manager() { return Find(Ylv_TopShellW, "YOLVANE-3D plugin-manager"); }
  XyWidget *W(const char *name) { return Find(Manager(), name); }
  // The row's cells, by the label of its name's file part.
  std::vector<XyWidget *> Row(const char *label)
  {
    XyWidget *l = W(label);
    if (!l)
      return {};
    std::vector<XyWidget *> cells = Children(l->Parent);
    for (size_t i = 0; i + 3 < cells.size(); i += 4)
      if (cells[i] == l)
        return {cells.begin() + i, cells.begin() + i + 4};
    return {};
  }
  void Click(XyWidget *w)
  {
    ClickWidget(w);
    Drain();
  }
  std::string StatusText() { return Text(Y3dp_ProgressIndicator.StatusLabel); }
  XyWidget *InfoLabel() { return Find(Ylv_TopShellW, "PluginInfoLabelW"); }
  // The colour of the information text's segment that contains the text.
  uint32_t ColorOf(const std::string &text)
  {
    XyStringBinary *s = &((XyLabelWidget *)InfoLabel())->Label.Contents.String;
    for (int64_t i = 0; i < s->Count; i++)
      if (s->Segments[i].Text && std::string(s->Segments[i].Text).find(text) != std::string::npos)
        return Yc_RGBAiToRGBAp8(&s->Segments[i].Color);
    return 0;
  }
  // Lets the new windows come up and settle.
  void Settle()
  {
    XSync(xy->XDisplay, False);
    Pump([] { return false; }, 300);
    Drain();
  }
};

TEST_F(GuiPluginManager, RowsGoIntoFoldersByTheirNames)
{
  Add({{"Tests/Refusing", "plugin_refusing", true},
       {"Rendering/Main", "plugin_missing", false},
       {"Plain", "plugin_missing2", false}});
  Y3d_Plugins[1].AutoReload = 1;
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  ASSERT_NE(Manager(), nullptr);
  XyWidget *top = W("PluginsTopMatrixW");
  ASSERT_NE(top, nullptr);
  std::vector<std::string> names;
  for (XyWidget *child : Children(top))
    names.push_back(child->Object.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"PluginMatrixW-Root  ", "Tests", "PluginMatrixW-Tests",
                                             "Rendering", "PluginMatrixW-Rendering"}));
  // Folders start closed; the root's rows have no indent, folders' 18.
  EXPECT_TRUE(W("PluginMatrixW-Root  ")->Managed);
  EXPECT_FALSE(W("PluginMatrixW-Rendering")->Managed);
  std::vector<XyWidget *> main = Row("Main"), plain = Row("Plain"), refusing = Row("Refusing");
  ASSERT_EQ(main.size(), 4u);
  ASSERT_EQ(plain.size(), 4u);
  ASSERT_EQ(refusing.size(), 4u);
  EXPECT_EQ(main[0]->Parent, W("PluginMatrixW-Rendering"));
  EXPECT_EQ(Text(main[0]), "Main");
  EXPECT_EQ(SpacingLeft(main[0]), 18);
  EXPECT_EQ(SpacingLeft(plain[0]), 0);
  EXPECT_EQ(plain[0]->Parent, W("PluginMatrixW-Root  "));
  EXPECT_EQ(XyToggleButton_GetState(refusing[1]), 1);
  EXPECT_EQ(XyToggleButton_GetState(main[1]), 0);
  EXPECT_EQ(XyToggleButton_GetState(main[2]), 1);
  EXPECT_EQ(XyToggleButton_GetState(plain[2]), 0);

  // The folder's button opens it like a drawer.
  Settle();
  Click(W("Rendering"));
  EXPECT_TRUE(W("PluginMatrixW-Rendering")->Managed);
  Click(W("Rendering"));
  EXPECT_FALSE(W("PluginMatrixW-Rendering")->Managed);

  // Reopening adds rows for new records and none twice.
  Add({{"Rendering/Extra", "plugin_missing3", false}});
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  EXPECT_EQ(Children(W("PluginMatrixW-Rendering")).size(), 8u);
  EXPECT_EQ(Children(W("PluginMatrixW-Root  ")).size(), 4u);
  EXPECT_EQ(Children(W("PluginMatrixW-Tests")).size(), 4u);
}

TEST_F(GuiPluginManager, AtMostSixtyFourFolders)
{
  std::vector<std::string> names;
  for (int i = 0; i < 66; i++)
    names.push_back("F" + std::to_string(i) + "/x" + std::to_string(i));
  std::vector<std::tuple<const char *, const char *, bool>> records;
  for (const std::string &name : names)
    records.push_back({name.c_str(), "plugin_missing", false});
  Add(records);
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  EXPECT_NE(W("PluginMatrixW-F63"), nullptr);
  EXPECT_EQ(W("PluginMatrixW-F64"), nullptr);
  std::vector<XyWidget *> late = Row("x65");
  ASSERT_EQ(late.size(), 4u);
  EXPECT_EQ(late[0]->Parent, W("PluginMatrixW-Root  "));
  EXPECT_EQ(Children(W("PluginMatrixW-Root  ")).size(), 8u);
}

TEST_F(GuiPluginManager, LoadToggleFollowsTheHandle)
{
  Add({{"Tests/Refusing", "plugin_refusing", true},
       {"Tests/Locking", "plugin_locking", true},
       {"Missing", "plugin_missing", false}});
  ASSERT_NE(PluginLocking_Lock, nullptr);
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  Click(W("Tests"));
  Settle();
  std::vector<XyWidget *> locking = Row("Locking"), refusing = Row("Refusing"),
                          missing = Row("Missing");
  ASSERT_EQ(locking.size(), 4u);

  // In use: the message, and the toggle snaps back on.
  Click(locking[1]);
  EXPECT_EQ(XyToggleButton_GetState(locking[1]), 1);
  EXPECT_NE(Y3d_Plugins[1].Handle, nullptr);
  EXPECT_EQ(Y3d_Plugins[1].Load, 1);
  EXPECT_EQ(StatusText(), "Plugin \"Tests/Locking\" is in use, it would be unsafe to unload it. "
                      "Check if the plugin has any dialog-boxes open!");

  // An exit that refuses: the toggle follows the handle at once.
  PluginRefusing_Refusals = 1;
  const int exits = PluginRefusing_Exits;
  Click(refusing[1]);
  EXPECT_EQ(PluginRefusing_Exits, exits + 1);
  EXPECT_NE(Y3d_Plugins[0].Handle, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(refusing[1]), 1);
  EXPECT_EQ(Y3d_Plugins[0].Load, 1);

  // Unloaded, then loaded again with its init and a redraw each.
  int64_t redraws = Y3dWindows_RedrawByChangeFlags_Calls;
  Click(refusing[1]);
  EXPECT_EQ(Y3d_Plugins[0].Handle, nullptr);
  EXPECT_EQ(Y3d_Plugins[0].Load, 0);
  EXPECT_EQ(XyToggleButton_GetState(refusing[1]), 0);
  const int inits = PluginRefusing_Inits;
  Click(refusing[1]);
  EXPECT_NE(Y3d_Plugins[0].Handle, nullptr);
  EXPECT_EQ(PluginRefusing_Inits, inits + 1);
  EXPECT_EQ(XyToggleButton_GetState(refusing[1]), 1);
  EXPECT_EQ(Y3dWindows_RedrawByChangeFlags_Calls - redraws, 2);

  // A library that can't be opened: the toggle turns off again.
  fflush(stdout);
  testing::internal::CaptureStdout();
  Click(missing[1]);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(XyToggleButton_GetState(missing[1]), 0);
  EXPECT_NE(Y3d_Plugins[2].Error, nullptr);

  // Auto: off clears; on sets only while not loaded.
  Click(refusing[2]);
  EXPECT_EQ(Y3d_Plugins[0].AutoReload, 0);
  Click(refusing[2]);
  EXPECT_EQ(Y3d_Plugins[0].AutoReload, 0);
  Click(missing[2]);
  EXPECT_EQ(Y3d_Plugins[2].AutoReload, 1);
  Click(missing[2]);
  EXPECT_EQ(Y3d_Plugins[2].AutoReload, 0);
}

TEST_F(GuiPluginManager, InfoBoxShowsTheThreeStatesInBothThemes)
{
  Add({{"Refusing", "plugin_refusing", true},
       {"Missing", "plugin_missing", true},
       {"Idle", "plugin_missing", false}});
  YlvMCB_PluginManager(nullptr, 0, nullptr);
  // The loaded plug-in's own name puts it into the folder "Tests".
  Click(W("Tests"));
  Settle();
  const bool wasDark = XyColorTheme_IsDark();
  const std::string executable = std::string(YLV_TEST_PLUGIN_DIR) + "/plugin_refusing.so";
  struct Case {
    const char *row, *name, *status;
    uint32_t dark, light;
  } cases[] = {
      {"Refusing", "Tests/Refusing", " Successfully loaded", 0xFF00C000, 0xFF006000},
      {"Missing", "Missing", " Falied to load. Reason:\n ", 0xFF70B0F0, 0xFF000060},
      {"Idle", "Idle", " Not loaded / unloaded by user", 0xFFB0B0B0, 0xFF404040},
  };
  for (bool dark : {true, false}) {
    dark ? XyColorTheme_SetDark() : XyColorTheme_SetLight();
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.row) + (dark ? " dark" : " light"));
      Click(Row(c.row)[3]);
      ASSERT_NE(InfoLabel(), nullptr);
      const std::string text = Text(InfoLabel());
      EXPECT_EQ(text.find(std::string("Name\n") + c.name + "\n\nInfo\n"), 0u) << text;
      EXPECT_NE(text.find("\n\nStatus\n" + std::string(c.status)), std::string::npos) << text;
      // The lines of a text are segments of their own.
      const std::string firstLine = std::string(c.status).substr(0, std::string(c.status).find('\n'));
      EXPECT_EQ(ColorOf(firstLine), dark ? c.dark : c.light);
      EXPECT_EQ(ColorOf(c.name), dark ? 0x0FFFA040u : 0xFF800000u);
    }
  }
  // The loaded one's information and file; the failed one's reason.
  Click(Row("Refusing")[3]);
  EXPECT_NE(Text(InfoLabel()).find("Info\nRefuses to unload while asked to\n\nExecutable\n " +
                                   executable),
            std::string::npos)
      << Text(InfoLabel());
  Click(Row("Missing")[3]);
  EXPECT_NE(Text(InfoLabel()).find("Info\n-\n"), std::string::npos);
  EXPECT_NE(Text(InfoLabel()).find("plugin_missing.so"), std::string::npos);

  // The box follows a load toggled while it shows the row.
  Click(Row("Idle")[3]);
  Click(Row("Idle")[1]);
  EXPECT_NE(Text(InfoLabel()).find("Falied to load"), std::string::npos) << Text(InfoLabel());
  wasDark ? XyColorTheme_SetDark() : XyColorTheme_SetLight();
}

} // namespace guipluginmanager_test
