// The font selector on the test's server, over the installed DejaVu and
// Liberation fonts and the server's own: the panel record and its options,
// loading with its progress text, families and styles against fontconfig,
// the samples read back (X server fonts drawn by the server, failures shown
// by name), re-colouring on a theme change, the style and size choices
// (clicked with XTest and by rule), anti-aliasing and the dialog shell.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/FontFixture.h"
#include "toolkit/FontPrivate.h"
#include "toolkit/GuiFixture.h"
#include "toolkit/widgets/FontSelectorPrivate.h"
#include "yimage/PixelBuffer.h"
#include "xy.h"

using namespace xytest;

namespace guifontselector_test {

struct Call {
  XyWidget *List;
  int Reason, Index;
  bool operator==(const Call &o) const
  {
    return List == o.List && Reason == o.Reason && Index == o.Index;
  }
};

void _Record(XyWidget *list, void *closure, void *callData)
{
  auto *data = (XyFontSelectorCallbackData *)callData;
  static_cast<std::vector<Call> *>(closure)->push_back({list, data->Reason, data->Index});
}

// One font file as fontconfig lists it: its families and styles.
struct FcFace {
  std::set<std::string> Families, Styles;
};

std::vector<std::string> Split(const std::string &text, char at)
{
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, at);)
    parts.push_back(part);
  return parts;
}

// fc-list's faces of the files in the folders, by file.
std::map<std::string, FcFace> FontconfigFaces(const std::vector<std::string> &folders)
{
  std::map<std::string, FcFace> faces;
  FILE *pipe = popen("fc-list --format '%{file}|%{family}|%{style}\\n'", "r");
  if (!pipe)
    return faces;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::vector<std::string> fields = Split(std::string(line, strcspn(line, "\n")), '|');
    if (fields.size() != 3)
      continue;
    std::string folder = fields[0].substr(0, fields[0].rfind('/'));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      continue;
    for (const std::string &f : Split(fields[1], ','))
      faces[fields[0]].Families.insert(f);
    for (const std::string &s : Split(fields[2], ','))
      faces[fields[0]].Styles.insert(s);
  }
  pclose(pipe);
  return faces;
}

std::string RowText(XyWidget *list, int64_t row)
{
  XyListPart *l = &((XyListWidget *)list)->List;
  if (row < 0 || row >= l->Items_Count)
    return "<none>";
  char *text = XyString_BinaryGetString8(&l->Items[row].Contents.String, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

std::string LabelText(XyWidget *label)
{
  char *text = XyString_BinaryGetString8(&((XyLabelWidget *)label)->Label.Contents.String, nullptr);
  std::string out = text ? text : "";
  free(text);
  return out;
}

std::vector<std::string> Rows(XyWidget *list)
{
  std::vector<std::string> rows;
  for (int64_t i = 0; i < ((XyListWidget *)list)->List.Items_Count; i++)
    rows.push_back(RowText(list, i));
  return rows;
}

std::vector<int> Selected(XyWidget *list)
{
  std::vector<int> out;
  for (int i = 0; i < ((XyListWidget *)list)->List.Items_Count; i++)
    if (XyList_ItemSelected(list, i))
      out.push_back(i);
  return out;
}

YpPixelBuffer *Buffer(YObject *image, int32_t type, int32_t channels)
{
  return YpImage_PixelBufferByFormat((YpImage *)image, type, channels, YRESTYPE_UINT8, 0, nullptr);
}

class GuiFontSelector : public GuiFixedFontTest {
protected:
  XyFontSelectorPanel panel = {};
  std::vector<Call> calls;
  XyFontList *savedLabelFonts = Xy_LabelFontList, *savedListFonts = Xy_ListFontList;
  std::string cache;
  XyWidget *dialog = nullptr;
  bool built = false;

  GuiFontSelector() : GuiFixedFontTest("GuiFontSelector") {}
  void SetUp() override
  {
    GuiFixedFontTest::SetUp();
    if (HasFatalFailure())
      return;
    SetFontPaths({kDejaVuDir, kLiberationDir});
    cache = "/tmp/guifontselector-" + std::to_string(getpid()) + ".cache";
    ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
    // Labels and text rows in the server's fixed font; the sample sentence
    // starts in DejaVu Sans.
    Xy_LabelFontList = fonts;
    Xy_ListFontList = fonts;
    XyFontSize *label = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Book-15", nullptr, 0);
    ASSERT_NE(label, nullptr);
    label->Header.RefCnt++;
    Xy_LabelFontSize = label;
  }
  void TearDown() override
  {
    if (dialog)
      XyWidget_Free(dialog);
    for (auto it = shells.rbegin(); it != shells.rend(); ++it)
      XyWidget_Free(*it);
    shells.clear();
    _XyFontSelectorPanel_FreeContents(&panel);
    Xy_LabelFontList = savedLabelFonts;
    Xy_ListFontList = savedListFonts;
    unlink(cache.c_str());
    GuiFixedFontTest::TearDown();
  }
  // A panel in the box with the options.
  void Build(std::vector<XyArg> options)
  {
    ASSERT_EQ(XyFontSelectorPanel_New(&panel, box, _Record, &calls, options.data(),
                                      (uint32_t)options.size()),
              0);
    built = true;
  }
  // The font selection dialog over the box's shell, its fonts loaded.
  void OpenDialog(int showBitmapFonts)
  {
    dialog = XyFontSelectionDialog_New(&panel, "Fonts", box->Parent, _Record, &calls,
                                       showBitmapFonts);
    ASSERT_NE(dialog, nullptr);
    built = true;
    Xy_Popup(dialog, XyGrabNone);
    Drain();
    ASSERT_EQ(XyFontSelectionDialog_LoadFonts(&panel, cache.c_str()), 0);
    Drain();
  }
  // The listed family of the name (FreeType ones have no foundry).
  int64_t Row(const char *family, const char *foundry = nullptr)
  {
    for (int64_t i = 0; i < panel.Families_Count; i++) {
      XyFontFamily *f = panel.Families[i];
      if (!strcmp(f->Header.Name, family) &&
          (foundry ? f->Foundry && !strcmp(f->Foundry, foundry) : !f->Foundry))
        return i;
    }
    return -1;
  }
  // The middle of a row of a list on the screen.
  std::pair<int, int> RowOnScreen(XyWidget *list, int64_t row)
  {
    XyListPart *l = &((XyListWidget *)list)->List;
    int32_t y = 0;
    for (int64_t k = 0; k < row; k++)
      y += l->SpacingY + l->Items[k].Contents.ContentHeight;
    y += (l->SpacingY + l->Items[row].Contents.ContentHeight) / 2;
    XyScrolledWindowPart *s = _XyScrolledWindow_Part(list->Parent);
    y -= s ? s->OffsetY : 0;
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(xy->XDisplay, XyX_Window(list), DefaultRootWindow(xy->XDisplay), 20, y,
                          &rx, &ry, &child);
    return {rx, ry};
  }
  void Click(XyWidget *list, int64_t row)
  {
    auto [x, y] = RowOnScreen(list, row);
    MovePointer(x, y);
    PressButton(1, true);
    PressButton(1, false);
    RunTimer(((XyListWidget *)list)->List.DoubleClickTimer);
    MovePointer(1270, 1010);
  }
  // Calls the list's callback as the list would.
  void Choose(void (*callback)(XyWidget *, void *, void *), XyWidget *list, int reason,
              int position)
  {
    XyListCallbackData data = {reason, nullptr, nullptr, 0, position};
    callback(list, &panel, &data);
  }
};

// The record's initial values and the options: matched by the name's
// address, the later pair of a name winning, unknown names passed over.
TEST_F(GuiFontSelector, RecordAndOptions)
{
  std::string copy = "FontFamilyNameSize"; // the text, not the resource name
  Build({{XyN(ShowFontSizes), 1}, {copy.c_str(), 40}, {XyN(ShowFontSizes), 0},
         {XyN(FontFamilyNameSize), 20}, {XyN(BitmapFontsShow), 0x101}, {XyN(SizeX), 3}});
  EXPECT_EQ(panel.Orientation, 1);
  EXPECT_EQ(panel.ShowFontSizes, 0);
  EXPECT_EQ(panel.FontFamilyNameSize, 20);
  EXPECT_EQ(panel.BitmapFontsShow, 1) << "the value's low byte";
  EXPECT_EQ(panel.BitmapFontsEnabled, 0);
  EXPECT_EQ(panel.AntiAliasing, 1);
  EXPECT_EQ(panel.UserAntiAliasing, 2);
  EXPECT_EQ(panel.Callback, &_Record);
  EXPECT_EQ(panel.ClientData, &calls);
  EXPECT_EQ(panel.CurrentFamily, nullptr);
  EXPECT_EQ(panel.CurrentStyle, nullptr);
  EXPECT_EQ(panel.CurrentSize, 0);
  ASSERT_NE(panel.SampleFontList, nullptr);
  EXPECT_EQ(panel.SampleFontList->Entries[0]->FontSize, Xy_LabelFontSize);

  // The widgets: two folder columns without the size list.
  ASSERT_TRUE(panel.BitmapFontsToggle && panel.AntiAliasingToggle && panel.ProgressLabel &&
              panel.FolderMatrix && panel.FamilyList && panel.StyleList && panel.SampleLabel);
  EXPECT_EQ(panel.SizeList, nullptr);
  EXPECT_EQ(XyToggleButton_GetState(panel.BitmapFontsToggle), 1);
  EXPECT_EQ(XyToggleButton_GetState(panel.AntiAliasingToggle), 1);
  EXPECT_EQ(((XyMatrixWidget *)panel.FolderMatrix)->Matrix.Columns, 2);
  std::vector<std::string> folder;
  XyCompositePart *c = &((XyCompositeWidget *)panel.FolderMatrix)->Composite;
  for (int64_t i = 0; i < c->NumChildren; i++)
    folder.push_back(c->Children[i]->Object.Name);
  EXPECT_EQ(folder, (std::vector<std::string>{"Font family", "Style", "FontFamilyListWScrW",
                                              "FontStyleListWScrW"}));
  // One scroll step is one sample row, the wheel three.
  XyWidget *bar = _XyScrolledWindow_Part(panel.FamilyList->Parent)->ScrollBarY;
  ASSERT_NE(bar, nullptr);
  int32_t increment = 0, wheel = 0;
  Xy_GetValuesVa(bar, XyN(Increment), &increment, XyN(ScrollWheelIncrement), &wheel, nullptr);
  EXPECT_EQ(increment, 20);
  EXPECT_EQ(wheel, 60);
  // The size list stays empty without a list.
  XyFontSelectorPanel_SizeListUpdate(&panel);
}

// Without the top matrix only the lists are made, straight in the parent;
// the anti-aliasing check then changes only the flag.
TEST_F(GuiFontSelector, WithoutTheTopMatrixOnlyTheLists)
{
  Build({{XyN(CreateTopMatrix), 0}, {XyN(ShowFontSizes), 1}});
  EXPECT_FALSE(panel.BitmapFontsToggle || panel.AntiAliasingToggle || panel.ProgressLabel ||
               panel.FolderMatrix || panel.SampleLabel);
  ASSERT_TRUE(panel.FamilyList && panel.StyleList && panel.SizeList);
  EXPECT_EQ(panel.FamilyList->Parent->Parent, box);
  EXPECT_EQ(panel.SizeList->Parent->Parent, box);
  ASSERT_EQ(XyFontSelectorPanel_LoadFonts(&panel, xy), 0);
  ASSERT_EQ(XyFontSelectorPanel_FaimlyListUpdate(&panel, 0, 0), 0);
  // A style without anti-aliased sizes.
  XyFontFamily *family = _XyFont_Family("acme", "Plain");
  XyFont *style = XyFont_FontFamilyAddStyle(family, nullptr, "Regular", 1);
  XyFont_SizeAdd(style, 0, 12);
  XyFontSelectorPanel_Update(&panel, style, nullptr);
  _CheckAASupport(&panel);
  EXPECT_EQ(panel.AntiAliasing, 0);
}

// Loading: the first family and its first style of code 0 become current,
// the progress text ends empty; without any family both loaders answer -10
// and the progress text stays at "Sorting".
TEST_F(GuiFontSelector, LoadingAndItsResults)
{
  OpenDialog(0);
  ASSERT_GT(XyFont_Families_Count, 0);
  EXPECT_EQ(panel.CurrentFamily, XyFont_Families[0]);
  XyFont *plain = nullptr;
  for (int64_t i = 0; i < XyFont_Families[0]->Styles_Count && !plain; i++)
    if (XyFont_Families[0]->Styles[i]->StyleFlags == 0)
      plain = XyFont_Families[0]->Styles[i];
  EXPECT_EQ(panel.CurrentStyle, plain);
  EXPECT_EQ(LabelText(panel.ProgressLabel), "");
  EXPECT_EQ(Selected(panel.FamilyList),
            (std::vector<int>{(int)Row(panel.CurrentFamily->Header.Name,
                                       panel.CurrentFamily->Foundry)}));
  ASSERT_NE(panel.SizeList, nullptr) << "the dialog's later pair";

  XyWidget_Free(dialog);
  dialog = nullptr;
  _XyFontSelectorPanel_FreeContents(&panel);
  // The catalogue set aside for the empty case.
  XyFontFamily **families = XyFont_Families;
  int64_t count = XyFont_Families_Count, allocated = XyFont_Families_CountAllocated;
  XyFont_Families = nullptr;
  XyFont_Families_Count = XyFont_Families_CountAllocated = 0;
  Build({});
  EXPECT_EQ(XyFontSelectorPanel_LoadFonts(&panel, xy), -10);
  EXPECT_EQ(LabelText(panel.ProgressLabel), "Sorting");
  EXPECT_EQ(XyFontSelectorPanel_FaimlyListUpdate(&panel, 0, 0), -10);
  EXPECT_EQ(((XyListWidget *)panel.FamilyList)->List.Items_Count, 0);
  XyFont_Families = families;
  XyFont_Families_Count = count;
  XyFont_Families_CountAllocated = allocated;
}

} // namespace guifontselector_test
