// The file selection dialog's lists on the test's server, over the small
// tree of FileTreeFixture: what a pattern lists in each view mode (".." but
// never ".", the filters' case rules for files and links, dangling links),
// the item texts and icons, entering a typed directory with the file name
// following, a directory that can't be listed, the lists' item spacing, and
// the layout of labels, view buttons and the two list windows.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "yimage/Clear.h"
#include "toolkit/FileSelectionFixture.h"
#include "toolkit/widgets/FileSelectionBoxPrivate.h"
#include "xy.h"

using namespace xytest;

namespace guifilelists_test {

// The box record with the widgets the lists need, built by hand: labels,
// a stand-in for the view-mode matrix and two scrolled lists in a layout
// widget running the lists' layout, and the two text fields.
class GuiFileLists : public GuiFileSelectionTest {
protected:
  XyFileSelectionBox fsb{};
  YpImage *savedIcons[_FSBOX_ICON_COUNT] = {};
  std::vector<YpImage *> images;

  GuiFileLists() : GuiFileSelectionTest("GuiFileLists") {}
  void SetUp() override
  {
    GuiFileSelectionTest::SetUp();
    if (HasFatalFailure())
      return;
    std::copy(std::begin(_XyFSBox_Icons), std::end(_XyFSBox_Icons), savedIcons);
    _XyFSBox_Icons[_FSBOX_FOLDER] = Image(69, 64);
    _XyFSBox_Icons[_FSBOX_OPEN_FOLDER] = Image(69, 64);
    _XyFSBox_Icons[_FSBOX_FILE] = Image(97, 64);
    fsb.flags = XYFSBOX_DUAL_LIST | XYFSBOX_FILE_LIST_CREATED | XYFSBOX_SHOW_LISTS;
    fsb.filterField = Add("FilterTextW", XyTextField_class, {});
    fsb.fileField = Add("FileTextW", XyTextField_class, {});
    fsb.listsLayout = Add("ListsLayoutW", XyLayoutWidget_class,
                          {{XyN(MarginSizeX), 2},
                           {XyN(Orientation), 1},
                           {XyN(LayoutFunc), _XyArgWord((void *)_ListsLayout)},
                           {XyN(PreferredSizeFunc), _XyArgWord((void *)_ListsGetPreferredSize)},
                           {XyN(UserData0), _XyArgWord(&fsb)}});
    fsb.fileLabel = In("Files", XyLabelWidget_class);
    fsb.viewModeMatrix = In("ViewModeMatrixW", XyLabelWidget_class);
  }
  void TearDown() override
  {
    XyTimer_Remove((uint32_t)fsb.monitorTimer);
    YDirEntry_FreeArray(fsb.entries, fsb.entryCount);
    free(fsb.pattern);
    free(fsb.directory);
    free(fsb.file);
    std::copy(std::begin(savedIcons), std::end(savedIcons), _XyFSBox_Icons);
    GuiFileSelectionTest::TearDown();
    for (YpImage *image : images)
      _Y_Delete(&image->Header);
  }
  YpImage *Image(int32_t width, int32_t height)
  {
    YpImage *image = YpImage_New(width, height, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 1);
    YcRGBAiColor color = {0, 0, 65535, 65535};
    YpImage_Clear(image, image, &color, 15);
    images.push_back(image);
    return image;
  }
  XyWidget *In(const char *name, XyWidgetClassRec *cls)
  {
    return XyWidget_ManagedNew(name, cls, fsb.listsLayout, nullptr, 0);
  }
  // The directory label and list exist from here on; the file list is made
  // after them, as the dialog makes it.
  void MakeLists(bool withDirList = true)
  {
    if (withDirList) {
      fsb.dirLabel = In("Directories", XyLabelWidget_class);
      fsb.dirList = XyScrolledList_New(fsb.listsLayout, "DirListW", nullptr, 0);
      fsb.dirListWindow = fsb.dirList->Parent;
      XyWidget_Manage(fsb.dirListWindow);
    }
    fsb.fileList = XyScrolledList_New(fsb.listsLayout, "FileListW", nullptr, 0);
    fsb.fileListWindow = fsb.fileList->Parent;
    XyWidget_Manage(fsb.fileListWindow);
  }
  void List(const std::string &pattern, int rewriteFilter = 1, int rewriteFile = 1)
  {
    free(fsb.pattern);
    fsb.pattern = strdup(pattern.c_str());
    _UpdateLists(&fsb, rewriteFilter, rewriteFile, 1);
  }
  static XyListPart *Part(XyWidget *list) { return &((XyListWidget *)list)->List; }
  static std::string Text(const XyLabelContents &c)
  {
    std::string text;
    for (int64_t i = 0; i < c.String.Count; i++)
      if (c.String.Segments[i].Text && c.String.Segments[i].Text != XyTab)
        text += c.String.Segments[i].Text;
    return text;
  }
  static std::vector<std::string> Texts(XyWidget *list)
  {
    std::vector<std::string> texts;
    for (int64_t i = 0; list && i < Part(list)->Items_Count; i++)
      texts.push_back(Text(Part(list)->Items[i].Contents));
    return texts;
  }
  static std::string LabelText(XyWidget *label)
  {
    return Text(((XyLabelWidget *)label)->Label.Contents);
  }
  static std::string FieldText(XyWidget *field)
  {
    char *text = XyTextField_GetStringUTF8(field);
    std::string result = text ? text : "";
    free(text);
    return result;
  }
  std::string Target(const std::string &name) const { return " -> " + tree.Path(name); }
};

TEST_F(GuiFileLists, DualListsFollowTheFilterAndItsCaseRules)
{
  MakeLists();
  List(tree.Root + "/*.png");
  // Directories whatever their case, ".." but not "."; a link to a
  // directory only as written; files whatever their case, links to files
  // only as written, a dangling link with its text and "?".
  EXPECT_EQ(Texts(fsb.dirList), (std::vector<std::string>{"../", "Beta/", "alpha/",
                                                            "pics.png/" + Target("alpha")}));
  EXPECT_EQ(Texts(fsb.fileList), (std::vector<std::string>{"alias.png" + Target("x.PNG"),
                                                             "gone.png -> missing ?", "x.PNG",
                                                             "y.png"}));
  EXPECT_EQ(fsb.dirCount, 4);
  EXPECT_EQ(fsb.entryCount, 8);
  EXPECT_EQ(LabelText(fsb.dirLabel), "Directories: 4");
  EXPECT_EQ(LabelText(fsb.fileLabel), "Files: 4");
  EXPECT_EQ(std::string(fsb.directory), tree.Root + "/");
  EXPECT_EQ(FieldText(fsb.filterField), tree.Root + "/*.png");
  EXPECT_EQ(FieldText(fsb.fileField), tree.Root + "/");
  EXPECT_NE(fsb.monitorTimer, 0);
  EXPECT_GT(fsb.dirModTime, 0);
  // Each item's client pointer is its entry.
  EXPECT_EQ(Part(fsb.dirList)->Items[1].UserData, &fsb.entries[1]);
  EXPECT_EQ(Part(fsb.fileList)->Items[0].UserData, &fsb.entries[4]);

  // Without a filter everything is listed, names beginning with a dot too.
  List(tree.Root + "/");
  EXPECT_EQ(Texts(fsb.fileList),
            (std::vector<std::string>{".hidden", "Alias.PNG" + Target("y.png"), "Model.ylv",
                                      "alias.png" + Target("x.PNG"), "gone.png -> missing ?",
                                      "notes.txt", "x.PNG", "y.png"}));
  EXPECT_EQ(Texts(fsb.dirList).size(), 5u);
}

TEST_F(GuiFileLists, SingleListHoldsEveryEntryInListingOrder)
{
  MakeLists();
  fsb.flags &= (uint16_t)~XYFSBOX_DUAL_LIST;
  List(tree.Root + "/*.PNG");
  EXPECT_EQ(Texts(fsb.fileList),
            (std::vector<std::string>{"../", "Beta/", "Pics.PNG/" + Target("Beta"), "alpha/",
                                      "Alias.PNG" + Target("y.png"), "x.PNG", "y.png"}));
  EXPECT_EQ(LabelText(fsb.fileLabel), "Directories: 4  Files: 3");
  // The directory list keeps what it had.
  EXPECT_TRUE(Texts(fsb.dirList).empty());
}

TEST_F(GuiFileLists, TypedDirectoryIsEnteredAndTheFileNameFollows)
{
  MakeLists();
  XyTextField_SetStringUTF8(fsb.fileField, (tree.Root + "/Model.ylv").c_str(), 0);
  List(tree.Root + "/alpha");
  EXPECT_EQ(std::string(fsb.pattern), tree.Root + "/alpha/");
  EXPECT_EQ(FieldText(fsb.filterField), tree.Root + "/alpha/");
  EXPECT_EQ(Texts(fsb.fileList), (std::vector<std::string>{"model.ylv"}));
  EXPECT_EQ(FieldText(fsb.fileField), tree.Root + "/alpha/Model.ylv");
  EXPECT_EQ(std::string(fsb.file), tree.Root + "/alpha/Model.ylv");

  // Without rewriting, the fields keep their texts; the file string follows.
  XyTextField_SetStringUTF8(fsb.filterField, "typed", 0);
  List(tree.Root + "/Beta/*", 0, 0);
  EXPECT_EQ(FieldText(fsb.filterField), "typed");
  EXPECT_EQ(FieldText(fsb.fileField), tree.Root + "/alpha/Model.ylv");
  EXPECT_EQ(std::string(fsb.file), tree.Root + "/Beta/Model.ylv");

  // With an empty field the old file string's name follows.
  XyTextField_SetStringUTF8(fsb.fileField, "", 0);
  List(tree.Root + "/*");
  EXPECT_EQ(FieldText(fsb.fileField), tree.Root + "/Model.ylv");
}

TEST_F(GuiFileLists, DirectoryThatCantBeListedLeavesTheListsEmpty)
{
  MakeLists();
  List(tree.Root + "/*");
  XyTextField_SetStringUTF8(fsb.fileField, "kept", 0);
  for (const std::string &pattern : {tree.Root + "/none/*", tree.Path("gone.png") + "/*"}) {
    List(pattern);
    EXPECT_TRUE(Texts(fsb.dirList).empty()) << pattern;
    EXPECT_TRUE(Texts(fsb.fileList).empty()) << pattern;
    EXPECT_EQ(fsb.entryCount, 0);
    EXPECT_EQ(LabelText(fsb.dirLabel), "Directories: 0");
    EXPECT_EQ(LabelText(fsb.fileLabel), "Files: 0");
    EXPECT_EQ(FieldText(fsb.filterField), pattern);
    EXPECT_EQ(FieldText(fsb.fileField), "kept");
  }
}

// Item texts are as long as the names and link targets they hold.
TEST_F(GuiFileLists, LongLinkTargetsAreShownWhole)
{
  MakeLists();
  const std::string target(1500, 'x');
  ASSERT_EQ(symlink(target.c_str(), tree.Path("long").c_str()), 0);
  List(tree.Root + "/long");
  EXPECT_EQ(Texts(fsb.fileList), (std::vector<std::string>{"long -> " + target + " ?"}));
}

TEST_F(GuiFileLists, ItemSpacingFollowsTheIconSizes)
{
  MakeLists();
  const int32_t savedFile = Xy_FileSelectionBoxIconSize,
                savedFolder = Xy_FileSelectionBoxFolderIconSize;
  struct Case {
    int32_t fileSize, folderSize;
    bool dual;
    int32_t dirSpacing, fileSpacing;
  } cases[] = {
      {17, 17, true, 4, -5}, {17, 17, false, 12, -3}, {13, 30, true, 7, -4},
      {13, 30, false, 12, -2}, {64, 16, true, 4, -21}, {64, 16, false, 12, -12},
  };
  for (const Case &c : cases) {
    Xy_FileSelectionBoxIconSize = c.fileSize, Xy_FileSelectionBoxFolderIconSize = c.folderSize;
    fsb.flags = (uint16_t)(c.dual ? fsb.flags | XYFSBOX_DUAL_LIST : fsb.flags & ~XYFSBOX_DUAL_LIST);
    Xy_SetValuesVa(fsb.dirList, XyN(SpacingX), 12, nullptr);
    List(tree.Root + "/*");
    EXPECT_EQ(Part(fsb.dirList)->SpacingX, c.dirSpacing) << c.fileSize << " " << c.dual;
    EXPECT_EQ(Part(fsb.fileList)->SpacingX, c.fileSpacing) << c.fileSize << " " << c.dual;
    // Icons are as high as their size: folders in the directory list at
    // the folder size, in the single list at the file size.
    const XyListItemRecord &folder = c.dual ? Part(fsb.dirList)->Items[1] : Part(fsb.fileList)->Items[1];
    EXPECT_EQ(folder.Contents.LabelImage->Height, c.dual ? c.folderSize : c.fileSize);
    EXPECT_EQ(folder.SecondImage->Height, c.dual ? c.folderSize : c.fileSize);
    const XyListItemRecord &file = Part(fsb.fileList)->Items[Part(fsb.fileList)->Items_Count - 1];
    EXPECT_EQ(file.Contents.LabelImage->Height, c.fileSize);
  }
  Xy_FileSelectionBoxIconSize = savedFile, Xy_FileSelectionBoxFolderIconSize = savedFolder;
}

// A file shows its module's icon, whichever registry the module is of, and
// the generic file icon without one.
TEST_F(GuiFileLists, FilesShowTheirModulesIcons)
{
  MakeLists();
  YpImage *pngIcon = Image(40, 20), *sceneIcon = Image(30, 30);
  const char *const pngExtensions[] = {".png", nullptr}, *const sceneExtensions[] = {".ylv", nullptr};
  YIOModule png{}, scene{};
  png.Kind = YIOMODULE_IMAGE, png.Extensions = pngExtensions, png.Icon = pngIcon;
  scene.Kind = YIOMODULE_3D, scene.Extensions = sceneExtensions, scene.Icon = sceneIcon;
  ASSERT_EQ(Y_IOModulesAdd(&png), 0);
  ASSERT_EQ(Y_IOModulesAdd(&scene), 0);
  List(tree.Root + "/*");
  Y_IOModulesRemove(&png);
  Y_IOModulesRemove(&scene);
  const int32_t size = Xy_FileSelectionBoxIconSize;
  YpImage *pngScaled = Xy_ScaledImageFind(pngIcon, 0, size, 0),
          *sceneScaled = Xy_ScaledImageFind(sceneIcon, 0, size, 0),
          *fileScaled = Xy_ScaledImageFind(_XyFSBox_Icons[_FSBOX_FILE], 0, size, 0);
  ASSERT_NE(pngScaled, nullptr);
  EXPECT_EQ(pngScaled->Height, size);
  std::vector<std::string> texts = Texts(fsb.fileList);
  for (size_t i = 0; i < texts.size(); i++) {
    const XyListItemRecord &item = Part(fsb.fileList)->Items[i];
    YpImage *expected = texts[i] == "y.png" || texts[i].starts_with("alias.png") ||
                                texts[i].starts_with("gone.png")
                            ? pngScaled
                        : texts[i] == "Model.ylv"                            ? sceneScaled
                                                                             : fileScaled;
    EXPECT_EQ(item.Contents.LabelImage, expected) << texts[i];
    EXPECT_EQ(item.SecondImage, expected) << texts[i];
  }
}

TEST_F(GuiFileLists, WithoutDirectoryListNothingIsPlaced)
{
  MakeLists(false);
  fsb.flags &= (uint16_t)~XYFSBOX_DUAL_LIST;
  XyWidgetGeometry reply{};
  _ListsGetPreferredSize(fsb.listsLayout, &reply);
  EXPECT_EQ(reply.Width, 42u);
  EXPECT_EQ(reply.Height, 42u);
  auto *head = (XyConstraintHead *)fsb.fileListWindow->Constraints;
  head->X = head->Y = -7;
  _ListsLayout(fsb.listsLayout, 400, 300);
  EXPECT_EQ(head->X, -7);
  List(tree.Root + "/*");
  EXPECT_EQ(Texts(fsb.fileList).size(), 13u);
}

struct Rect {
  int32_t X, Y, Width, Height;
  bool operator==(const Rect &o) const
  {
    return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
  }
};
std::ostream &operator<<(std::ostream &out, const Rect &b)
{
  return out << b.X << "," << b.Y << " " << b.Width << "x" << b.Height;
}

// The layout's arithmetic over the children's preferred sizes: the file
// list as wide as it wants or as its label and the view buttons need, at
// most the inner width less 120 and at least 96; the single list fills.
TEST_F(GuiFileLists, LayoutTableOfCases)
{
  MakeLists();
  List(tree.Root + "/*");
  auto preferred = [](XyWidget *w, int32_t height = 0) {
    int32_t pw = 0, ph = 0;
    Xy_GetPreferredSize(w, 0, height, &pw, &ph);
    return Rect{0, 0, pw, ph};
  };
  auto placed = [](XyWidget *w) {
    auto *h = (XyConstraintHead *)w->Constraints;
    return Rect{h->X, h->Y, h->Width, h->Height};
  };
  const Rect dirLabel = preferred(fsb.dirLabel), fileLabel = preferred(fsb.fileLabel),
            view = preferred(fsb.viewModeMatrix);
  const int32_t header = std::max({dirLabel.Height, fileLabel.Height, view.Height});
  const int32_t H = 300, listH = H - header - 2;
  const int32_t fw = preferred(fsb.fileListWindow, listH).Width;
  const int32_t wanted = std::max(fw, fileLabel.Width + view.Width + 5);
  ASSERT_GE(wanted, 120);
  struct Case {
    const char *what;
    bool dual;
    int32_t W, fileW;
  } cases[] = {
      {"room for the wanted width", true, wanted + 400, wanted},
      {"at most inner - 120", true, wanted + 100, wanted + 100 - 4 - 120},
      {"at least 96", true, 150, 96},
      {"single list", false, 500, 500 - 4},
  };
  for (const Case &c : cases) {
    fsb.flags = (uint16_t)(c.dual ? fsb.flags | XYFSBOX_DUAL_LIST : fsb.flags & ~XYFSBOX_DUAL_LIST);
    _ListsLayout(fsb.listsLayout, c.W, H);
    const int32_t inner = c.W - 4, dirW = inner - c.fileW;
    EXPECT_EQ(placed(fsb.fileListWindow), (Rect{2 + dirW, header + 2, c.fileW, listH})) << c.what;
    EXPECT_EQ(placed(fsb.dirListWindow), (Rect{2, header + 2, dirW, listH})) << c.what;
    EXPECT_EQ(placed(fsb.dirLabel), (Rect{2, header - dirLabel.Height, dirLabel.Width, dirLabel.Height}))
        << c.what;
    EXPECT_EQ(placed(fsb.fileLabel),
              (Rect{2 + dirW, header - fileLabel.Height, fileLabel.Width, fileLabel.Height}))
        << c.what;
    EXPECT_EQ(placed(fsb.viewModeMatrix), (Rect{inner - view.Width, header - view.Height, view.Width, view.Height}))
        << c.what;
  }

  // The preferred size: the labels side by side or the list windows side
  // by side, whichever is wider, and the higher window, with the margins;
  // the request asks for what differs from the current size.
  fsb.flags |= XYFSBOX_DUAL_LIST;
  const Rect dirWindow = preferred(fsb.dirListWindow), fileWindow = preferred(fsb.fileListWindow);
  const int32_t width = std::max(dirLabel.Width + fileLabel.Width + view.Width,
                                 dirWindow.Width + fileWindow.Width);
  const int32_t height = std::max(dirWindow.Height, fileWindow.Height) + 2;
  Xy_SetSize(fsb.listsLayout, (uint32_t)width, 10, 0);
  XyWidgetGeometry reply{};
  _ListsGetPreferredSize(fsb.listsLayout, &reply);
  EXPECT_EQ(reply.Width, (uint32_t)(width + 4));
  EXPECT_EQ(reply.Height, (uint32_t)(height + 4));
  EXPECT_EQ(reply.RequestMode, (uint32_t)XYGEOMETRY_HEIGHT);
}

} // namespace guifilelists_test

namespace guifilelists_test {

// The lists in the dialog itself, shown: the listing of the mapped dialog,
// the two list windows side by side filling the layout, and the switch to
// one list.
class GuiFileListsInDialog : public GuiFileSelectionTest {
protected:
  GuiFileListsInDialog() : GuiFileSelectionTest("GuiFileListsInDialog") {}
};

TEST_F(GuiFileListsInDialog, ShownDialogListsAndLaysOutBothLists)
{
  const std::string pattern = tree.Root + "/*.png";
  XyArg args[] = {{XyN(Path), _XyArgWord(pattern.c_str())}, {XyN(SizeX), 520}, {XyN(SizeY), 420}};
  XyWidget *shell = XyFileSelectionDialog_New(box, args, 3);
  ASSERT_NE(shell, nullptr);
  shells.push_back(shell);
  XyShell_Display(shell);
  XyWidget *dirList = XyFSBox_GetChild(shell, XYFSBOX_DIR_LIST),
           *fileList = XyFSBox_GetChild(shell, XYFSBOX_FILE_LIST);
  ASSERT_TRUE(dirList && fileList);
  ASSERT_TRUE(Pump([&] { return ((XyListWidget *)fileList)->List.Items_Count == 4; }));
  EXPECT_EQ(((XyListWidget *)dirList)->List.Items_Count, 4);

  XyFileSelectionBox *fsb = Box(shell);
  ASSERT_NE(fsb, nullptr);
  XyWidget *layout = fsb->listsLayout, *dirWindow = fsb->dirListWindow,
           *fileWindow = fsb->fileListWindow;
  ASSERT_TRUE(Pump([&] { return layout->Width > 200 && fileWindow->X > dirWindow->X; }));
  const int32_t margin = ((XyLayoutWidget *)layout)->Layout.MarginSizeX;
  EXPECT_EQ(dirWindow->X, margin);
  EXPECT_EQ(fileWindow->X, margin + (int32_t)dirWindow->Width);
  EXPECT_EQ(dirWindow->Width + fileWindow->Width, layout->Width - 2 * (uint32_t)margin);
  EXPECT_GE(fileWindow->Width, 96u);
  EXPECT_EQ(dirWindow->Y, fileWindow->Y);
  EXPECT_EQ(dirWindow->Height, fileWindow->Height);

  // One list: the file list window takes the whole inner width.
  XyWidget_Unmanage(fsb->dirLabel);
  XyWidget_Unmanage(dirWindow);
  fsb->flags &= (uint16_t)~XYFSBOX_DUAL_LIST;
  _UpdateLists(fsb, 0, 0, 1);
  EXPECT_EQ(((XyListWidget *)fileList)->List.Items_Count, 8);
  EXPECT_EQ(fileWindow->X, margin);
  EXPECT_EQ(fileWindow->Width, layout->Width - 2 * (uint32_t)margin);
}

} // namespace guifilelists_test
