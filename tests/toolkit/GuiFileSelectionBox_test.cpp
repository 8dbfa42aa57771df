// The file selection dialog on the test's server: its children by code,
// confirming and cancelling (button, keys, window manager) with the file
// field normalised first, the lists shown or not, the parent rule, picking
// files and directories from both lists by event kind, deleting, the
// directory monitor, Tab completion, Alt+Left and the shared icons.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/keysym.h>

#include <string>
#include <vector>

#include "toolkit/FileSelectionFixture.h"
#include "toolkit/Fixtures.h"
#include "toolkit/widgets/FileSelectionBoxPrivate.h"
#include "xy.h"

using namespace xytest;

namespace guifileselectionbox_test {

class GuiFileSelectionBox : public GuiFileSelectionTest {
protected:
  // The reasons the box's lists were called with (OK 33, Cancel 6 or -1
  // without call data, value changed 1).
  std::vector<int32_t> calls;

  GuiFileSelectionBox() : GuiFileSelectionTest("GuiFileSelectionBox") {}

  XyWidget *Dialog(std::vector<XyArg> args)
  {
    XyWidget *shell = XyFileSelectionDialog_New(box, args.data(), (uint32_t)args.size());
    if (!shell)
      return nullptr;
    shells.push_back(shell);
    for (const char *list : {XyN(OkCallback), XyN(CancelCallback), XyN(ValueChangedCallback)})
      XyAddCallbackN(shell, list, Record, this);
    return shell;
  }
  static void Record(XyWidget *, void *closure, void *callData)
  {
    ((GuiFileSelectionBox *)closure)
        ->calls.push_back(callData ? ((XyFileSelectionCallbackData *)callData)->Reason : -1);
  }
  // Maps the dialog and runs events until it is viewable.
  bool Map(XyWidget *shell)
  {
    XyShell_Raise(shell);
    return Pump([&] { return XyShell_DisplayStatus(shell) == 2; });
  }
  static XyWidget *Find(XyWidget *w, const std::string &name)
  {
    if (!w)
      return nullptr;
    if (Name(w) == name)
      return w;
    if (!XyIsComposite(w))
      return nullptr;
    XyCompositePart *list = &((XyCompositeWidget *)w)->Composite;
    for (int64_t i = 0; i < list->NumChildren; i++)
      if (XyWidget *found = Find(list->Children[i], name))
        return found;
    return nullptr;
  }
  // The 1-based position of a listed entry among the file list's items.
  static int32_t FilePosition(XyFileSelectionBox *fsb, const std::string &name)
  {
    const int64_t first = (fsb->flags & XYFSBOX_DUAL_LIST) ? fsb->dirCount : 0;
    for (int64_t i = first; i < fsb->entryCount; i++)
      if (name == fsb->entries[i].name)
        return (int32_t)(i - first + 1);
    return 0;
  }
  static int32_t DirPosition(XyFileSelectionBox *fsb, const std::string &name)
  {
    for (int64_t i = 0; i < fsb->dirCount; i++)
      if (name == fsb->entries[i].name)
        return (int32_t)(i + 1);
    return 0;
  }
  // A list callback as the list makes it, with an event of the kind.
  static void ListCall(XyWidget *list, int32_t reason, int32_t position, uint32_t eventType,
                       uint32_t button = 1)
  {
    XyEvent event = {};
    event.Type = eventType;
    event.Button.Button = button;
    XyListCallbackData data = {reason, eventType ? &event : nullptr, nullptr, 0, position};
    XtCallCallbacks(list, XyN(DefaultActionCallback), &data);
  }
  std::vector<int32_t> Reasons() const { return calls; }
};

TEST_F(GuiFileSelectionBox, ChildrenByCodeAndOperationsOnOtherShells)
{
  ASSERT_EQ(XyFileSelectionDialog_New(nullptr, nullptr, 0), nullptr);
  XyWidget *plain = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())}});
  ASSERT_NE(plain, nullptr);
  XyFileSelectionBox *fsb = Box(plain);
  ASSERT_NE(fsb, nullptr);
  EXPECT_EQ(XyFSBox_GetChild(plain, XYFSBOX_FILTER_FIELD), fsb->filterField);
  EXPECT_EQ(Name(XyFSBox_GetChild(plain, XYFSBOX_FILTER_FIELD)), "FilterTextW");
  EXPECT_EQ(Name(XyFSBox_GetChild(plain, XYFSBOX_FILE_FIELD)), "FileTextW");
  EXPECT_EQ(Name(XyFSBox_GetChild(plain, XYFSBOX_FILE_LIST)), "FileListW");
  EXPECT_EQ(Name(XyFSBox_GetChild(plain, XYFSBOX_DIR_LIST)), "DirListW");
  EXPECT_EQ(XyFSBox_GetChild(plain, XYFSBOX_CUSTOM_MATRIX), nullptr);
  EXPECT_EQ(XyFSBox_GetChild(plain, 5), nullptr);
  EXPECT_EQ(fsb->flags, XYFSBOX_DUAL_LIST | XYFSBOX_FILE_LIST_CREATED | XYFSBOX_SHOW_LISTS);

  XyWidget *custom = Dialog({{XyN(CustomItemPlacement), 2}, {XyN(DirList), 0},
                             {XyN(SelectionPolicy), 2}, {XyN(File), _XyArgWord("~/a.ylv")}});
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(Name(XyFSBox_GetChild(custom, XYFSBOX_CUSTOM_MATRIX)), "FSBoxCustomMatrixW");
  EXPECT_EQ(XyFSBox_GetChild(custom, XYFSBOX_DIR_LIST), nullptr);
  EXPECT_EQ(Box(custom)->flags, XYFSBOX_MULTIPLE | XYFSBOX_FILE_LIST_CREATED | XYFSBOX_SHOW_LISTS);
  EXPECT_EQ(std::string(Box(custom)->file), std::string(getenv("HOME")) + "/a.ylv");

  // A shell without a box: null, nothing, -10.
  XyWidget *other = XyDialog_New(XYDIALOG_PLAIN, "Other", box, nullptr, 0);
  ASSERT_NE(other, nullptr);
  shells.push_back(other);
  EXPECT_EQ(XyFSBox_GetChild(other, XYFSBOX_FILE_FIELD), nullptr);
  EXPECT_EQ(XyFSBox_GetFile(other), nullptr);
  char **paths = nullptr;
  EXPECT_EQ(XyFSBox_GetSelectedFiles(other, &paths, 1), -10);
  XyFSBox_SetFile(other, "/x");
  XyFSBox_DoSearch(other, "/*");
  EXPECT_EQ(XyFSBox_GetSelectedFiles(plain, &paths, 1), 0);
  EXPECT_EQ(paths, nullptr);
  EXPECT_EQ(XyFSBox_GetFile(plain), nullptr);
  EXPECT_EQ(Printed([] { XyFSBox_SetFilterList(); }).find("IMPLEMENT ME") != std::string::npos,
            true);
}

// The callback index covers the dialog part's lists and the box's own, and
// goes with the last record; freeing a box frees its dialog part too (the
// leak check sees the OK and Cancel pairs).
TEST_F(GuiFileSelectionBox, CallbackIndexLivesWithTheRecords)
{
  XyWidget *shell = Dialog({});
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(XyFileSelectionBox_class->LiveRecords, 1);
  ASSERT_EQ(XyFileSelectionBox_class->CallbackLists_Count, 3);
  EXPECT_EQ(XyFileSelectionBox_class->CallbackLists[0].Name, XyN(ValueChangedCallback));
  EXPECT_EQ(Box(shell)->Dialog.OkCallback.Count, 1);
  EXPECT_EQ(Box(shell)->valueChangedCallbacks.Count, 1);
  XyWidget_Free(shell);
  shells.pop_back();
  EXPECT_EQ(XyFileSelectionBox_class->LiveRecords, 0);
  EXPECT_EQ(XyFileSelectionBox_class->CallbackLists, nullptr);
}

TEST_F(GuiFileSelectionBox, ConfirmAndCancelNeverHideTheShell)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())}});
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(Map(shell));
  XyFileSelectionBox *fsb = Box(shell);
  const std::string home = getenv("HOME");

  // "Ok" rewrites the field (without a value change) before the OK list.
  XyTextField_SetStringUTF8(fsb->fileField, "~/model.ylv", 0);
  XtCallCallbacks(Find(shell, "Ok"), XyN(ActivateCallback), nullptr);
  EXPECT_EQ(Reasons(), std::vector<int32_t>{33});
  EXPECT_EQ(FieldText(fsb->fileField), home + "/model.ylv");
  char *file = XyFSBox_GetFile(shell);
  EXPECT_STREQ(file, (home + "/model.ylv").c_str());
  free(file);

  // Return and keypad Enter in the file field confirm the same way; typing
  // gives value changes with reason 1.
  for (unsigned long key : {XK_Return, XK_KP_Enter}) {
    // Activation traverses: the field is given the focus again.
    ClickWidget(fsb->fileField);
    calls.clear();
    XyTextField_SetStringUTF8(fsb->fileField, "~/b.ylv", 1);
    Type(key);
    EXPECT_EQ(Reasons(), (std::vector<int32_t>{1, 33})) << key;
    EXPECT_EQ(FieldText(fsb->fileField), home + "/b.ylv");
  }

  // Up in the file field moves the focus to the filter field, Down back.
  ClickWidget(fsb->fileField);
  Type(XK_Up);
  EXPECT_EQ(fsb->focusField, fsb->filterField);
  EXPECT_TRUE(Xy_HasFocus(fsb->filterField));
  Type(XK_Down);
  EXPECT_EQ(fsb->focusField, fsb->fileField);
  EXPECT_TRUE(Xy_HasFocus(fsb->fileField));

  // Escape (osfCancel) calls the Cancel list without call data, the window
  // manager's close with reason 6.
  calls.clear();
  Type(XK_Escape);
  CloseByWindowManager(shell);
  Pump([&] { return calls.size() >= 2; }, 2000);
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{-1, 6}));
  EXPECT_EQ(XyShell_DisplayStatus(shell), 2);
}

TEST_F(GuiFileSelectionBox, MappingListsAndFocusesByShownLists)
{
  XyWidget *withLists = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())}});
  ASSERT_TRUE(Map(withLists));
  XyFileSelectionBox *fsb = Box(withLists);
  EXPECT_GT(fsb->entryCount, 0);
  EXPECT_EQ(fsb->focusField, fsb->filterField);
  EXPECT_TRUE((fsb->viewModeMatrix)->Managed);
  EXPECT_NE(fsb->monitorTimer, 0);

  XyWidget *bare = Dialog({{XyN(ShowLists), 0}, {XyN(CustomItemPlacement), 1},
                           {XyN(Path), _XyArgWord((tree.Root + "/").c_str())}});
  XyFileSelectionBox *b = Box(bare);
  for (XyWidget *w : {b->filterField, b->fileLabel, b->fileListWindow, b->dirLabel, b->dirListWindow})
    EXPECT_FALSE((w)->Managed) << Name(w);
  EXPECT_FALSE((b->viewModeMatrix)->Managed);
  EXPECT_TRUE((b->fileField)->Managed);
  EXPECT_TRUE((b->customMatrix)->Managed);
  ASSERT_TRUE(Map(bare));
  EXPECT_EQ(b->focusField, b->fileField);
}

TEST_F(GuiFileSelectionBox, FilterReturnRefreshAndRemapping)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())},
                            {XyN(File), _XyArgWord("/a/b/model.ylv")}});
  XyFileSelectionBox *fsb = Box(shell);
  ASSERT_TRUE(Map(shell));
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("model.ylv"));
  // A directory typed into the filter field is entered; the file name
  // follows.
  XyTextField_SetStringUTF8(fsb->filterField, tree.Path("alpha").c_str(), 0);
  XtCallCallbacks(fsb->filterField, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(std::string(fsb->pattern), tree.Path("alpha") + "/");
  EXPECT_EQ(FieldText(fsb->filterField), tree.Path("alpha") + "/");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("alpha/model.ylv"));
  // Refresh takes the filter field's text and rewrites no field.
  XyTextField_SetStringUTF8(fsb->filterField, (tree.Root + "/*.txt").c_str(), 0);
  XyTextField_SetStringUTF8(fsb->fileField, "typed", 0);
  XtCallCallbacks(Find(shell, "Refresh"), XyN(ActivateCallback), nullptr);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*.txt");
  EXPECT_EQ(fsb->entryCount - fsb->dirCount, 1);
  EXPECT_EQ(FieldText(fsb->fileField), "typed");
  // Mapping again lists afresh and rewrites both fields.
  XyTextField_SetStringUTF8(fsb->filterField, "elsewhere", 0);
  XyWidget_Unmap(shell);
  ASSERT_TRUE(Pump([&] { return XyShell_DisplayStatus(shell) == 0; }));
  ASSERT_TRUE(Map(shell));
  ASSERT_TRUE(Pump([&] { return FieldText(fsb->filterField) != "elsewhere"; }));
  EXPECT_EQ(FieldText(fsb->filterField), tree.Root + "/*.txt");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("typed"));
}

TEST(FileSelectionParent, RuleTable)
{
  for (auto [in, out] : {std::pair{"/*", "/*"},
                         {"/a/b/*.c", "/a/*.c"},
                         {"/a/*", "/*"},
                         {"/a/b/model.ylv", "/a/model.ylv"},
                         {"/a/b/", "/a/"},
                         {"/a/*/b/*.c", "/*.c"}})
    EXPECT_EQ(_XyFSBox_Parent(in), out) << in;
  // A relative path is made absolute first, ~ expanded.
  char *cwd = getcwd(nullptr, 0);
  const std::string dir = cwd;
  free(cwd);
  EXPECT_EQ(_XyFSBox_Parent("x/*.c"), dir + "/*.c");
  EXPECT_EQ(_XyFSBox_Parent("~/x/*.c"), std::string(getenv("HOME")) + "/*.c");
}

TEST_F(GuiFileSelectionBox, UpAndEnteringDirectories)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/alpha/*.ylv").c_str())}});
  XyFileSelectionBox *fsb = Box(shell);
  _UpdateLists(fsb, 1, 1, 1);
  XyWidget *up = Find(fsb->viewModeMatrix, "Up");
  ASSERT_NE(up, nullptr);
  XtCallCallbacks(up, XyN(ActivateCallback), nullptr);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*.ylv");
  EXPECT_EQ(FieldText(fsb->filterField), tree.Root + "/*.ylv");

  // The directory list: a default action, or button 3's selection, enters.
  XyFSBox_DoSearch(shell, (tree.Root + "/*").c_str());
  ListCall(fsb->dirList, XYCR_LIST_SELECTION, DirPosition(fsb, "alpha"), 4, 1);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*");
  ListCall(fsb->dirList, XYCR_LIST_SELECTION, DirPosition(fsb, "alpha"), 4, 3);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/alpha/*");
  ListCall(fsb->dirList, XYCR_LIST_DEFAULT_ACTION, DirPosition(fsb, ".."), 4);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*");
  // A link to a directory enters its target; the filter stays.
  XyFSBox_DoSearch(shell, (tree.Root + "/*.PNG").c_str());
  ListCall(fsb->dirList, XYCR_LIST_DEFAULT_ACTION, DirPosition(fsb, "Pics.PNG"), 4);
  EXPECT_EQ(std::string(fsb->pattern), tree.Path("Beta") + "/*.PNG");

  // Single-list mode: a click on a directory does nothing, a double click
  // enters it.
  XyFSBox_DoSearch(shell, (tree.Root + "/*").c_str());
  XtCallCallbacks(fsb->singleToggle, XyN(ValueChangedCallback), nullptr);
  ASSERT_FALSE(fsb->flags & XYFSBOX_DUAL_LIST);
  EXPECT_FALSE((fsb->dirListWindow)->Managed);
  ListCall(fsb->fileList, XYCR_LIST_SELECTION, FilePosition(fsb, "Beta"), 4);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*");
  ListCall(fsb->fileList, XYCR_LIST_DEFAULT_ACTION, FilePosition(fsb, "Beta"), 4);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/Beta/*");
  XtCallCallbacks(fsb->dualToggle, XyN(ValueChangedCallback), nullptr);
  EXPECT_TRUE(fsb->flags & XYFSBOX_DUAL_LIST);
  EXPECT_TRUE((fsb->dirListWindow)->Managed);
}

TEST_F(GuiFileSelectionBox, PickingConfirmsByEventKind)
{
  struct Case {
    int16_t mask;
    int32_t reason;
    uint32_t eventType;
    bool confirms;
  };
  const Case cases[] = {
    {0, XYCR_LIST_SELECTION, 4, false}, {0, XYCR_LIST_DEFAULT_ACTION, 4, true},
    {2, XYCR_LIST_SELECTION, 4, true},  {2, XYCR_LIST_SELECTION, 2, false},
    {1, XYCR_LIST_SELECTION, 2, true},  {4, 47, 6, true},
    {7, XYCR_LIST_SELECTION, 0, false}, {7, XYCR_LIST_SELECTION, 5, false},
  };
  for (const Case &c : cases) {
    XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())},
                              {XyN(fileActivateOnSelectWith), (uint64_t)c.mask}});
    XyFileSelectionBox *fsb = Box(shell);
    _UpdateLists(fsb, 1, 1, 1);
    calls.clear();
    ListCall(fsb->fileList, c.reason, FilePosition(fsb, "notes.txt"), c.eventType);
    EXPECT_EQ(FieldText(fsb->fileField), tree.Path("notes.txt")) << c.mask << " " << c.reason;
    EXPECT_EQ(Reasons(), (c.confirms ? std::vector<int32_t>{1, 33} : std::vector<int32_t>{1}))
        << c.mask << " " << c.reason << " " << c.eventType;
  }
}

TEST_F(GuiFileSelectionBox, SelectedFilesWithAndWithoutDirectory)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())},
                            {XyN(SelectionPolicy), 2}});
  XyFileSelectionBox *fsb = Box(shell);
  _UpdateLists(fsb, 1, 1, 1);
  auto *list = &((XyListWidget *)fsb->fileList)->List;
  list->Items[FilePosition(fsb, "x.PNG") - 1].Selected = 1;
  list->Items[FilePosition(fsb, "y.png") - 1].Selected = 1;
  EXPECT_EQ(XyFSBox_GetSelectedFiles(shell, nullptr, 1), 2);
  for (int withDirectory : {0, 1}) {
    char **paths = nullptr;
    int64_t n = XyFSBox_GetSelectedFiles(shell, &paths, withDirectory);
    ASSERT_EQ(n, 2);
    const std::string prefix = withDirectory ? tree.Root + "/" : "";
    EXPECT_EQ(std::string(paths[0]), prefix + "x.PNG");
    EXPECT_EQ(std::string(paths[1]), prefix + "y.png");
    YLst_PointersFree((void ***)&paths, &n);
  }
}

TEST_F(GuiFileSelectionBox, DeleteActions)
{
  ASSERT_TRUE(tree.Touch("a.txt"));
  ASSERT_TRUE(tree.Touch("b.txt"));
  for (int16_t action : {1, 2, 0}) {
    XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*.txt").c_str())},
                              {XyN(fileDeleteAction), (uint64_t)action}});
    XyFileSelectionBox *fsb = Box(shell);
    _UpdateLists(fsb, 1, 1, 1);
    calls.clear();
    const std::string out = Printed(
        [&] { ListCall(fsb->fileList, XYCR_LIST_DELETE, FilePosition(fsb, "a.txt"), 2); });
    EXPECT_EQ(out.find("MOVE_TO_TRASH") != std::string::npos, action == 1);
    EXPECT_EQ(out.find("ASK_AND_DELETE") != std::string::npos, action == 2);
    EXPECT_EQ(access(tree.Path("a.txt").c_str(), F_OK), 0);
    EXPECT_TRUE(calls.empty());
  }
  // Action 3 removes the file, selects the one now at its place and
  // confirms it; the last file selects the one before.
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*.txt").c_str())},
                            {XyN(fileDeleteAction), 3}});
  XyFileSelectionBox *fsb = Box(shell);
  _UpdateLists(fsb, 1, 1, 1);
  ListCall(fsb->fileList, XYCR_LIST_DELETE, FilePosition(fsb, "a.txt"), 2);
  EXPECT_NE(access(tree.Path("a.txt").c_str(), F_OK), 0);
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("b.txt"));
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{1, 33}));
  auto *list = &((XyListWidget *)fsb->fileList)->List;
  ASSERT_GE(list->Items_Count, 2);
  EXPECT_TRUE(list->Items[FilePosition(fsb, "b.txt") - 1].Selected);
  calls.clear();
  ListCall(fsb->fileList, XYCR_LIST_DELETE, FilePosition(fsb, "notes.txt"), 2);
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("b.txt"));
  EXPECT_EQ(Reasons(), (std::vector<int32_t>{1, 33}));
  calls.clear();
  ListCall(fsb->fileList, XYCR_LIST_DELETE, FilePosition(fsb, "b.txt"), 2);
  EXPECT_EQ(fsb->entryCount - fsb->dirCount, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(GuiFileSelectionBox, MonitorRelistsWhileViewable)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())}});
  ASSERT_TRUE(Map(shell));
  XyFileSelectionBox *fsb = Box(shell);
  ASSERT_NE(fsb->monitorTimer, 0);
  const int64_t before = fsb->entryCount;
  ASSERT_TRUE(tree.Touch("new.txt"));
  // Within the second of the last listing the change is not seen.
  struct stat st;
  ASSERT_EQ(lstat(tree.Root.c_str(), &st), 0);
  fsb->dirModTime = st.st_mtime;
  EXPECT_EQ(RunTimer((uint32_t)fsb->monitorTimer, 1), 1);
  EXPECT_EQ(fsb->entryCount, before);
  ASSERT_NE(fsb->monitorTimer, 0);
  EXPECT_EQ(FindTimer((uint32_t)fsb->monitorTimer) != nullptr, true);
  // A later time is.
  fsb->dirModTime = st.st_mtime - 1;
  EXPECT_EQ(RunTimer((uint32_t)fsb->monitorTimer, 1), 1);
  EXPECT_EQ(fsb->entryCount, before + 1);
  // Not viewable: the monitor stops.
  XyWidget_Unmap(shell);
  Pump([&] { return XyShell_DisplayStatus(shell) != 2; });
  EXPECT_EQ(RunTimer((uint32_t)fsb->monitorTimer, 1), 1);
  EXPECT_EQ(fsb->monitorTimer, 0);
}

TEST_F(GuiFileSelectionBox, TabCompletesInBothFields)
{
  const std::string dir = tree.Path("alpha");
  ASSERT_TRUE(tree.Touch("alpha/model1"));
  ASSERT_TRUE(tree.Touch("alpha/model2"));
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/*").c_str())}});
  XyFileSelectionBox *fsb = Box(shell);
  auto tab = [&](XyWidget *field, const std::string &text) {
    XyTextField_SetStringUTF8(field, text.c_str(), 0);
    calls.clear();
    _A_Completion(field, nullptr, nullptr, nullptr);
  };
  // alpha holds model.ylv, model1 and model2.
  tab(fsb->filterField, dir + "/mo");
  EXPECT_EQ(std::string(fsb->pattern), dir + "/model*");
  EXPECT_EQ(FieldText(fsb->filterField), dir + "/model*");
  tab(fsb->fileField, dir + "/mo");
  EXPECT_EQ(FieldText(fsb->fileField), dir + "/model");
  EXPECT_EQ(Reasons(), std::vector<int32_t>{1});
  // One match, whatever its case, is final.
  tab(fsb->fileField, tree.Root + "/mo");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("Model.ylv"));
  // Several matches: the one that keeps the case typed is final; none
  // keeping it gives the start all share, case ignored.
  ASSERT_TRUE(tree.Touch("NOTES.md"));
  tab(fsb->fileField, tree.Root + "/no");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("notes.txt"));
  tab(fsb->fileField, tree.Root + "/NO");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("NOTES.md"));
  tab(fsb->fileField, tree.Root + "/No");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Path("NOTES."));
  // A final directory in the filter field is entered.
  tab(fsb->filterField, tree.Root + "/alp");
  EXPECT_EQ(std::string(fsb->pattern), dir + "/");
  // Nothing matches, or an empty field: nothing changes.
  tab(fsb->fileField, tree.Root + "/zz");
  EXPECT_EQ(FieldText(fsb->fileField), tree.Root + "/zz");
  EXPECT_TRUE(calls.empty());
  tab(fsb->filterField, "");
  EXPECT_EQ(std::string(fsb->pattern), dir + "/");
}

TEST_F(GuiFileSelectionBox, AltLeftMovesUpInBothFields)
{
  XyWidget *shell = Dialog({{XyN(Path), _XyArgWord((tree.Root + "/alpha/*.ylv").c_str())},
                            {XyN(File), _XyArgWord("/a/b/model.ylv")}});
  XyFileSelectionBox *fsb = Box(shell);
  _A_ParentDir(fsb->fileField, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::string(fsb->file), "/a/model.ylv");
  EXPECT_EQ(FieldText(fsb->fileField), "/a/model.ylv");
  EXPECT_EQ(Reasons(), std::vector<int32_t>{1});
  _A_ParentDir(fsb->filterField, nullptr, nullptr, nullptr);
  EXPECT_EQ(std::string(fsb->pattern), tree.Root + "/*.ylv");
  EXPECT_EQ(FieldText(fsb->filterField), tree.Root + "/*.ylv");
}

TEST(FileSelectionIcons, MadeOnceAndReleased)
{
  _FSBoxInit();
  YpImage *first = _XyFSBox_Icons[_FSBOX_FOLDER];
  _FSBoxInit();
  EXPECT_EQ(_XyFSBox_Icons[_FSBOX_FOLDER], first);
  const std::pair<int, int> sizes[_FSBOX_ICON_COUNT] = {{69, 64}, {69, 64}, {69, 64}, {69, 64},
                                                        {97, 64}, {22, 22}, {22, 22}, {22, 22},
                                                        {22, 22}, {22, 22}, {22, 22}};
  for (int i = 0; i < _FSBOX_ICON_COUNT; i++) {
    ASSERT_NE(_XyFSBox_Icons[i], nullptr) << i;
    EXPECT_EQ(_XyFSBox_Icons[i]->Width, sizes[i].first) << i;
    EXPECT_EQ(_XyFSBox_Icons[i]->Height, sizes[i].second) << i;
  }
  _XyFSBoxFree();
  for (YpImage *icon : _XyFSBox_Icons)
    EXPECT_EQ(icon, nullptr);
}

} // namespace guifileselectionbox_test
