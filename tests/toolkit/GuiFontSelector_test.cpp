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
#include <strings.h>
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
#include "ycore/StrWide.h"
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

// A family's sample text and its extent in a size, as loading measures
// them.
struct SampleMeasure {
  std::string Text;
  int32_t Width = 0, Height = 0;
  float Descent = 0;
  bool Measured = false;
};

SampleMeasure MeasureSample(XyFontFamily *family, XyFontSize *size)
{
  SampleMeasure m;
  char text[512];
  _XyFontSelector_SampleText(family, text, sizeof text);
  m.Text = text;
  std::vector<int32_t> wide(m.Text.size() + 1, 0);
  YStr_ASCIItoWChar(text, wide.data());
  m.Measured = XyString_WGetExtents(size, wide.data(), nullptr, 0, (int64_t)m.Text.size(), nullptr,
                                    nullptr, &m.Width, &m.Height, nullptr, nullptr, nullptr,
                                    &m.Descent, nullptr);
  return m;
}

// The size of one of the family's styles (either size list) whose normal
// sample is the image; null when none.
XyFontSize *SizeOfSample(XyFontFamily *family, YpImage *image)
{
  for (int64_t s = 0; s < family->Styles_Count; s++)
    for (bool aa : {true, false})
      for (XyFontSize *size : _XyFont_SizeList(family->Styles[s], aa))
        if ((YpImage *)size->NormalSample == image)
          return size;
  return nullptr;
}

class GuiFontSelector : public GuiFixedFontTest {
protected:
  XyFontSelectorPanel panel = {};
  std::vector<Call> calls;
  XyFontList *savedLabelFonts = Xy_LabelFontList, *savedListFonts = Xy_ListFontList;
  std::string cache;
  XyWidget *dialog = nullptr;
  XyFontSize *bold = nullptr;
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
    bold = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Bold-15", nullptr, 0);
    ASSERT_NE(bold, nullptr);
    XyFont_ListAddEntry(fonts, XyFontBOLD, bold);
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
  // The font selection dialog over the box's shell, shown at its minimum
// size, its fonts loaded.
  void OpenDialog(int showBitmapFonts)
  {
    dialog = XyFontSelectionDialog_New(&panel, "Fonts", box->Parent, _Record, &calls,
                                       showBitmapFonts);
    ASSERT_NE(dialog, nullptr);
    built = true;
    Xy_Popup(dialog, XyGrabNone);
    Drain();
    // The size a window manager gives it at least (there is none here).
    Xy_SetSize(dialog, 420, 360, 0);
    Drain();
    ASSERT_EQ(XyFontSelectionDialog_LoadFonts(&panel, cache.c_str()), 0);
    Drain();
  }
  // The listed family of the name (FreeType ones have no foundry).
  int64_t Row(const char *family, const char *foundry = nullptr)
  {
    for (int64_t i = 0; i < panel.Families_Count; i++) {
      XyFontFamily *f = panel.Families[i];
      if (!strcasecmp(f->Header.Name, family) &&
          (foundry ? f->Foundry && !strcasecmp(f->Foundry, foundry) : !f->Foundry))
        return i;
    }
    return -1;
  }
  // A row's place in its list's window: its left and top edges and its
  // height.
  struct RowPlace {
    int X, Y, Height;
  };
  RowPlace RowInWindow(XyWidget *list, int64_t row)
  {
    XyListPart *l = &((XyListWidget *)list)->List;
    XyPrimitivePart *p = &((XyPrimitiveWidget *)list)->Primitive;
    const int edge = (int)(p->HighlightThickness + p->GapWidth);
    int y = edge + p->MarginTop + p->MarginSizeY;
    for (int64_t k = 0; k < row; k++)
      y += l->Items[k].Contents.ContentHeight + l->SpacingY;
    XyScrolledWindowPart *s = _XyScrolledWindow_Part(list->Parent);
    return {edge + p->MarginLeft + p->MarginSizeX - (s ? s->OffsetX : 0),
            y - (s ? s->OffsetY : 0), (int)l->Items[row].Contents.ContentHeight};
  }
  // The middle of a row of a list on the screen.
  std::pair<int, int> RowOnScreen(XyWidget *list, int64_t row)
  {
    RowPlace place = RowInWindow(list, row);
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(xy->XDisplay, XyX_Window(list), DefaultRootWindow(xy->XDisplay),
                          (int)list->Width / 2, place.Y + place.Height / 2, &rx, &ry, &child);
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

// Every installed DejaVu and Liberation file is one style row of a listed
// family, with fontconfig's family and style names, and every listed
// FreeType family is made of such files.
TEST_F(GuiFontSelector, FamiliesAndStylesAgreeWithFontconfig)
{
  OpenDialog(0);
  std::map<std::string, FcFace> faces = FontconfigFaces({kDejaVuDir, kLiberationDir});
  ASSERT_GE(faces.size(), 30u);
  size_t rows = 0;
  std::set<std::string> seen;
  for (int64_t i = 0; i < panel.Families_Count; i++) {
    XyFontFamily *family = panel.Families[i];
    if (family->Foundry)
      continue; // the server's fonts
    SCOPED_TRACE(family->Header.Name);
    XyFontSelectorPanel_SetFontFaimly(&panel, family);
    std::vector<std::string> styles = Rows(panel.StyleList);
    ASSERT_EQ(styles.size(), (size_t)family->Styles_Count);
    for (int64_t s = 0; s < family->Styles_Count; s++) {
      XyFont *style = family->Styles[s];
      ASSERT_TRUE(style->File && faces.count(style->File)) << styles[(size_t)s];
      const FcFace &face = faces[style->File];
      EXPECT_TRUE(face.Families.count(family->Header.Name)) << style->File;
      EXPECT_TRUE(face.Styles.count(styles[(size_t)s])) << style->File;
      seen.insert(style->File);
      rows++;
    }
  }
  EXPECT_EQ(rows, faces.size());
  EXPECT_EQ(seen.size(), faces.size());
}

// The family rows show the samples: a grey image as wide as the text and
// three rows taller at each edge with the ink between, coloured into the
// theme's foreground and into white; the rows read back from the screen
// carry ink. A family whose sample fails is a text row of its name.
TEST_F(GuiFontSelector, SampleRowsReadBack)
{
  XyFontFamily *broken = _XyFont_Family("acme", "Nowhere Sans");
  ASSERT_NE(_XyFont_AddFTStyle(broken, "/nonexistent/Nowhere.ttf", 0, "Regular", XYFONT_SCALABLE,
                               256),
            nullptr);
  OpenDialog(0);
  XyListPart *l = &((XyListWidget *)panel.FamilyList)->List;
  ASSERT_EQ(l->Items_Count, panel.Families_Count);
  int64_t brokenRow = Row("Nowhere Sans", "acme");
  ASSERT_GE(brokenRow, 0);
  EXPECT_EQ(RowText(panel.FamilyList, brokenRow), "acme / Nowhere Sans");
  EXPECT_EQ(l->Items[brokenRow].Contents.LabelImage, nullptr);

  const YcRGBAiColor &fg = Xy_ForegroundRGBAiColor;
  int samples = 0;
  for (int64_t i = 0; i < l->Items_Count; i++) {
    if (i == brokenRow)
      continue;
    XyFontFamily *family = panel.Families[i];
    SCOPED_TRACE(family->Header.Name);
    YpImage *normal = l->Items[i].Contents.LabelImage;
    ASSERT_NE(normal, nullptr) << RowText(panel.FamilyList, i);
    EXPECT_EQ(RowText(panel.FamilyList, i), "");
    XyFontSize *size = SizeOfSample(family, normal);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->PixelSize, 16);
    EXPECT_EQ((YpImage *)size->SelectedSample, l->Items[i].SecondImage);
    const SampleMeasure m = MeasureSample(family, size);
    ASSERT_TRUE(m.Measured);
    const int32_t width = m.Width, height = m.Height;
    const float descent = m.Descent;
    YpImage *gray = (YpImage *)size->GraySample;
    ASSERT_EQ(gray->Width, width);
    ASSERT_EQ(gray->Height, height + 6);
    YpPixelBuffer *g = Buffer(size->GraySample, YpPIXEL_GRAY, 1);
    YpPixelBuffer *n = Buffer(size->NormalSample, YpPIXEL_RGBA, 4);
    YpPixelBuffer *w = Buffer(size->SelectedSample, YpPIXEL_RGBA, 4);
    ASSERT_TRUE(g && n && w);
    int inked = 0, top = (int)gray->Height, bottom = -1, left = (int)gray->Width, right = -1;
    for (int y = 0; y < gray->Height; y++)
      for (int x = 0; x < gray->Width; x++) {
        uint8_t v = g->Data[y * g->BytesPerRow + x];
        const uint8_t *np = n->Data + y * n->BytesPerRow + x * 4;
        const uint8_t *wp = w->Data + y * w->BytesPerRow + x * 4;
        ASSERT_TRUE(wp[0] == v && wp[1] == v && wp[2] == v && wp[3] == v) << x << "," << y;
        if (v == 255) {
          EXPECT_EQ(np[0], fg.R >> 8);
          EXPECT_EQ(np[2], fg.B >> 8);
          EXPECT_EQ(np[3], 255);
        } else if (v == 0) {
          EXPECT_EQ(np[3], 0);
        }
        if (v) {
          inked++;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    EXPECT_GT(inked, 2 * width);
    // The glyphs follow each other by their advances: the ink runs from
    // the left edge to the right one, as far as the measured width.
    EXPECT_LE(left, 3);
    EXPECT_GE(right, width - 4);
    // The baseline sits 3 rows above the descent: the ink keeps 3 rows
    // clear at the top and the bottom.
    EXPECT_EQ(top, 3);
    EXPECT_EQ(bottom, (int)gray->Height - 4);
    EXPECT_EQ(gray->Height - 3 - (int)descent, 3 + (height - (int)descent));
    samples++;
  }
  EXPECT_GE(samples, 8);

  // On the screen: the rows that show in the list's window carry the
  // sample's ink in the text colour over the list's background.
  Redraw(panel.FamilyList);
  Drain();
  XyWidget *list = panel.FamilyList;
  const Window window = XyX_Window(list);
  const int listWidth = (int)list->Width;
  // The list's window on the server has the list's size.
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display, window, &a));
  ASSERT_GT(listWidth, 20);
  ASSERT_EQ(a.width, listWidth);
  ASSERT_EQ(a.height, (int)list->Height);
  int drawn = 0;
  for (int64_t i = 0; i < l->Items_Count; i++) {
    const RowPlace place = RowInWindow(list, i);
    if (i == brokenRow || place.Y < 0 || place.Y + place.Height > (int)list->Height)
      continue;
    const XyListItemRecord &item = l->Items[i];
    std::vector<uint32_t> row = Read(window, 0, place.Y, listWidth, place.Height);
    ASSERT_EQ(row.size(), (size_t)(listWidth * place.Height)) << "row " << i;
    std::map<uint32_t, int> colours;
    for (uint32_t p : row)
      colours[p]++;
    EXPECT_GT(colours.size(), 3u) << "row " << i;
    // Right of the sample only the row's background: the selected sample
    // is not drawn beside it (a selected row has its band there).
    if (item.Selected)
      continue;
    const int from = place.X + (int)item.Contents.ImageX + (int)item.Contents.ImageWidth + 1;
    std::set<uint32_t> right;
    for (int y = 0; y < place.Height; y++)
      for (int x = std::max(from, 0); x < listWidth; x++)
        right.insert(row[(size_t)(y * listWidth + x)]);
    EXPECT_LE(right.size(), 1u) << "row " << i;
    drawn++;
  }
  EXPECT_GE(drawn, 3) << "unselected rows read back";
  // The current family's row shows the white sample over the band.
  const int64_t current = Row(panel.CurrentFamily->Header.Name, panel.CurrentFamily->Foundry);
  ASSERT_GE(current, 0);
  XyList_SelectItemByIndex(list, (int32_t)current);
  Redraw(list);
  Drain();
  const RowPlace place = RowInWindow(list, current);
  ASSERT_TRUE(place.Y >= 0 && place.Y + place.Height <= (int)list->Height) << "row " << current;
  int white = 0;
  for (uint32_t p : Read(window, 0, place.Y, listWidth, place.Height))
    white += (p & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GT(white, 10);
}

// The server's fonts get samples drawn by the server: the coverage is
// where Xlib draws the same text white on black in that X font. A server
// font that draws nothing is listed by its name.
TEST_F(GuiFontSelector, XServerFontSamplesAreDrawnByTheServer)
{
  OpenDialog(1);
  int64_t row = Row("fixed", "misc");
  ASSERT_GE(row, 0) << "the server's misc fixed fonts";
  XyListPart *l = &((XyListWidget *)panel.FamilyList)->List;
  YpImage *normal = l->Items[row].Contents.LabelImage;
  ASSERT_NE(normal, nullptr) << RowText(panel.FamilyList, row);
  XyFontFamily *family = panel.Families[row];
  XyFontSize *size = SizeOfSample(family, normal);
  ASSERT_NE(size, nullptr);
  ASSERT_EQ(size->AAFactor, 0) << "a size of the server's own";
  ASSERT_GT(size->CharSets_Count, 0);
  EXPECT_LE(std::abs(size->PixelSize - 16), 64);

  const SampleMeasure m = MeasureSample(family, size);
  ASSERT_TRUE(m.Measured);
  const char *text = m.Text.c_str();
  const int32_t width = m.Width, height = m.Height;
  const float descent = m.Descent;
  YpImage *gray = (YpImage *)size->GraySample;
  ASSERT_EQ(gray->Width, width);
  ASSERT_EQ(gray->Height, height + 6);
  const int baseline = height + 6 - (int)descent - 3;
  XFontStruct *font = XLoadQueryFont(display, size->CharSets[0].Name);
  ASSERT_NE(font, nullptr) << size->CharSets[0].Name;
  Pixmap reference = XCreatePixmap(display, DefaultRootWindow(display), (unsigned)width,
                                   (unsigned)gray->Height,
                                   (unsigned)DefaultDepth(display, DefaultScreen(display)));
  GC textGC = XCreateGC(display, reference, 0, nullptr);
  XSetForeground(display, textGC, BlackPixel(display, DefaultScreen(display)));
  XFillRectangle(display, reference, textGC, 0, 0, (unsigned)width, (unsigned)gray->Height);
  XSetFont(display, textGC, font->fid);
  XSetForeground(display, textGC, WhitePixel(display, DefaultScreen(display)));
  XDrawString(display, reference, textGC, 0, baseline, text, (int)strlen(text));
  XFreeGC(display, textGC);
  XFreeFont(display, font);
  std::vector<uint32_t> expected = ReadRegion(reference, 0, 0, width, (int)gray->Height);
  XFreePixmap(display, reference);
  YpPixelBuffer *g = Buffer(size->GraySample, YpPIXEL_GRAY, 1);
  ASSERT_NE(g, nullptr);
  int inked = 0;
  for (int y = 0; y < gray->Height; y++)
    for (int x = 0; x < width; x++) {
      bool drawn = (expected[(size_t)(y * width + x)] & 0xFFFFFF) != 0;
      EXPECT_EQ(g->Data[y * g->BytesPerRow + x] != 0, drawn) << x << "," << y;
      inked += drawn;
    }
  EXPECT_GT(inked, 20);

  // A server font whose font set draws nothing.
  XyFontFamily *bogus = _XyFont_Family("bogus", "nofont");
  XyFont *style = XyFont_FontFamilyAddStyle(bogus, nullptr, "medium", 1);
  ASSERT_NE(style, nullptr);
  style->Kind |= XYFONT_XCORE;
  style->Display = xy;
  XyFontSize *none = XyFont_SizeAdd(style, 0, 16);
  none->Native = 1;
  XyFontSize_CharSetAdd(none, "-bogus-nofont-medium-r-normal--16-160-75-75-c-80-iso8859-1");
  testing::internal::CaptureStdout();
  ASSERT_EQ(XyFontSelectorPanel_LoadFonts(&panel, xy), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("IMPLEMENT ME"), std::string::npos) << out;
  ASSERT_EQ(XyFontSelectorPanel_FaimlyListUpdate(&panel, 1, 0), 0);
  int64_t bogusRow = Row("nofont", "bogus");
  ASSERT_GE(bogusRow, 0);
  EXPECT_EQ(none->NormalSample, nullptr);
  EXPECT_EQ(RowText(panel.FamilyList, bogusRow), "bogus / nofont");
  // Bitmap fonts hidden: the server's families leave the list.
  ASSERT_EQ(XyFontSelectorPanel_FaimlyListUpdate(&panel, 0, 0), 0);
  EXPECT_LT(Row("fixed", "misc"), 0);
  EXPECT_LT(Row("nofont", "bogus"), 0);
}

// A theme change asks the list for a rebuild: the colour samples are made
// again from the grey ones in the new foreground, which stay as rendered.
TEST_F(GuiFontSelector, ThemeChangeRecoloursFromTheGreySamples)
{
  OpenDialog(0);
  XyListPart *l = &((XyListWidget *)panel.FamilyList)->List;
  ASSERT_GT(l->Items_Count, 0);
  YpImage *normal = l->Items[0].Contents.LabelImage;
  ASSERT_NE(normal, nullptr);
  XyFontSize *size = SizeOfSample(panel.Families[0], normal);
  ASSERT_NE(size, nullptr);
  YObject *gray = size->GraySample;
  YpPixelBuffer *g = Buffer(gray, YpPIXEL_GRAY, 1);
  std::vector<uint8_t> before(g->Data, g->Data + g->BytesPerRow * ((YpImage *)gray)->Height);

  const YcRGBAiColor saved = Xy_ForegroundRGBAiColor;
  Xy_ForegroundRGBAiColor = {0xFF00, 0x1100, 0x2200, 0xFFFF};
  calls.clear();
  Choose(_CB_FontFamily, panel.FamilyList, XYCR_LIST_ITEMS_REBUILD, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(size->GraySample, gray);
  EXPECT_EQ(std::vector<uint8_t>(g->Data, g->Data + before.size()), before);
  YpPixelBuffer *n = Buffer(size->NormalSample, YpPIXEL_RGBA, 4);
  int full = 0;
  for (int y = 0; y < normal->Height; y++)
    for (int x = 0; x < normal->Width; x++)
      if (g->Data[y * g->BytesPerRow + x] == 255) {
        const uint8_t *p = n->Data + y * n->BytesPerRow + x * 4;
        EXPECT_TRUE(std::abs(p[0] - 0xFF) <= 2 && std::abs(p[1] - 0x11) <= 2 &&
                    std::abs(p[2] - 0x22) <= 2)
            << x << "," << y;
        full++;
      }
  EXPECT_GT(full, 0);
  Xy_ForegroundRGBAiColor = saved;
}

// Rows clicked with XTest: a family (its style the nearest to the one
// before, the closest size taken), a style, a size (the sample sentence
// follows); the current family clicked again calls nothing.
TEST_F(GuiFontSelector, ClicksChooseFamilyStyleAndSize)
{
  OpenDialog(0);
  XyFont *regular = XyFont_FontFamilyGetStyle(panel.Families[Row("Liberation Serif")], "Regular");
  ASSERT_NE(regular, nullptr);
  XyFontSelectorPanel_Update(&panel, regular, nullptr);
  ASSERT_EQ(panel.CurrentStyle, regular);
  const int64_t mono = Row("DejaVu Sans Mono");
  ASSERT_GE(mono, 0);
  calls.clear();
  Click(panel.FamilyList, mono);
  ASSERT_EQ(calls, (std::vector<Call>{{panel.FamilyList, XYCR_FONT_FAMILY, (int)mono}}));
  EXPECT_EQ(panel.CurrentFamily, panel.Families[mono]);
  // Regular (20) is not there: Book (19) is the closest of its group.
  ASSERT_STREQ(panel.CurrentStyle->StyleName, "Book");
  std::vector<std::string> styles = Rows(panel.StyleList);
  int64_t book = std::find(styles.begin(), styles.end(), "Book") - styles.begin();
  int64_t bold = std::find(styles.begin(), styles.end(), "Bold") - styles.begin();
  ASSERT_LT(bold, (int64_t)styles.size());
  EXPECT_EQ(Selected(panel.StyleList), (std::vector<int>{(int)book}));
  XyFontSize **sizes = nullptr;
  int64_t count = _XyFontSelector_Sizes(&panel, &sizes);
  ASSERT_GT(count, 4);
  EXPECT_EQ(panel.CurrentSize, sizes[0]->PixelSize) << "closest to the size before (0)";

  calls.clear();
  Click(panel.StyleList, bold);
  EXPECT_EQ(calls, (std::vector<Call>{{panel.StyleList, XYCR_FONT_STYLE, (int)bold}}));
  EXPECT_STREQ(panel.CurrentStyle->StyleName, "Bold");

  calls.clear();
  const int64_t changes = panel.SampleFontList->ChangeCount;
  Click(panel.SizeList, 3);
  count = _XyFontSelector_Sizes(&panel, &sizes);
  EXPECT_EQ(calls, (std::vector<Call>{{panel.SizeList, XYCR_FONT_SIZE, 3}}));
  EXPECT_EQ(panel.CurrentSize, sizes[3]->PixelSize);
  EXPECT_EQ(XyFontSelectorPanel_CurrentFontSize(&panel), sizes[3]);
  EXPECT_EQ(panel.SampleFontList->Entries[0]->FontSize, sizes[3]);
  EXPECT_EQ(panel.SampleFontList->ChangeCount, changes + 1);
  EXPECT_EQ(((XyLabelWidget *)panel.SampleLabel)->Label.FontChangeSeen, changes + 1);
  EXPECT_EQ(Selected(panel.SizeList), (std::vector<int>{3}));
  char label[16];
  snprintf(label, sizeof label, "% 4.1f", (double)sizes[3]->PixelSize);
  EXPECT_EQ(RowText(panel.SizeList, 3), label);

  calls.clear();
  Click(panel.FamilyList, mono);
  Click(panel.SizeList, 3);
  EXPECT_TRUE(calls.empty()) << "the current family and size again";
}

// The size a style's sample is rendered at, for 16 pixels: a scalable
// style's anti-aliased size of exactly 16 (made once; gamma 2 for the
// server's fonts), else the closest anti-aliased size within 3, native
// ones first, else the closest X-core size within 64, native ones first.
TEST_F(GuiFontSelector, SampleSizeOfAStyle)
{
  struct Size {
    bool antiAliased;
    float value;
    bool native;
  };
  const struct Case {
    const char *what;
    int kind;
    std::vector<Size> sizes;
    int expected; // index into sizes; -1 none, -2 a new size of 16
    float gamma;
  } cases[] = {
      {"scalable", XYFONT_SCALABLE, {{true, 15, true}}, -2, 1.0f},
      {"scalable, of the server", XYFONT_SCALABLE | XYFONT_XCORE, {}, -2, 2.0f},
      {"anti-aliased, native first", 0, {{true, 15, false}, {true, 18, true}}, 1, 0},
      {"anti-aliased, else the closest", 0, {{true, 19, false}, {true, 12, false}}, 0, 0},
      {"anti-aliased too far: X-core, native first", 0,
       {{true, 20, true}, {false, 17, false}, {false, 40, true}}, 2, 0},
      {"X-core too far", 0, {{false, 81, true}, {true, 10, true}}, -1, 0},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XyFontFamily *family = _XyFont_Family("sizes", ("Rule " + std::to_string(n++)).c_str());
    XyFont *style = XyFont_FontFamilyAddStyle(family, nullptr, "Regular", 1);
    ASSERT_NE(style, nullptr);
    style->Kind = c.kind;
    std::vector<XyFontSize *> made;
    for (const Size &s : c.sizes) {
      XyFontSize *size = XyFont_SizeAdd(style, s.antiAliased, s.value);
      ASSERT_NE(size, nullptr);
      size->Native = s.native;
      made.push_back(size);
    }
    XyFontSize *size = _XyFontSelector_SampleSize(style, 16);
    if (c.expected == -1) {
      EXPECT_EQ(size, nullptr);
      continue;
    }
    ASSERT_NE(size, nullptr);
    if (c.expected >= 0) {
      EXPECT_EQ(size, made[(size_t)c.expected]) << size->PixelSize;
      continue;
    }
    EXPECT_EQ(size->PixelSize, 16);
    EXPECT_EQ(size->AAFactor, c.gamma);
    EXPECT_EQ(XyFont_SizeGet(style, 16, 1), size) << "in the anti-aliased list";
    EXPECT_EQ(_XyFontSelector_SampleSize(style, 16), size) << "made once";
  }
}

// The style a family choice starts with, by the style code before.
TEST_F(GuiFontSelector, StyleOfAChosenFamily)
{
  Build({{XyN(CreateTopMatrix), 0}});
  struct Case {
    const char *what;
    int previous; // -1: no current style
    std::vector<int> codes;
    int expected;
  } cases[] = {
      {"the same code", 0x23, {0x14, 0x23, 0x23}, 1},
      {"closest in the group, earliest of ties", 0x24, {0x14, 0x27, 0x22, 0x26}, 2},
      {"italic to oblique", 0x24, {0x14, 0x47, 0x43, 0x45}, 2},
      {"oblique to italic", 0x44, {0x14, 0x21, 0x26}, 2},
      {"else the first", 0x14, {0x40, 0x28}, 0},
      {"no current style starts from 20", -1, {0x23, 0x17, 0x13}, 2},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "Rule " + std::to_string(n++);
    XyFontFamily *before = _XyFont_Family("rules", (name + " before").c_str());
    XyFont *previous = XyFont_FontFamilyAddStyle(before, nullptr, "Before", 1);
    previous->StyleFlags = c.previous;
    XyFontFamily *family = _XyFont_Family("rules", name.c_str());
    for (size_t i = 0; i < c.codes.size(); i++) {
      XyFont *style =
          _XyFont_AddFTStyle(family, "/nonexistent.ttf", 0, ("S" + std::to_string(i)).c_str(),
                             XYFONT_SCALABLE, 256);
      ASSERT_NE(style, nullptr);
      style->StyleFlags = c.codes[i];
    }
    ASSERT_EQ(XyFontSelectorPanel_FaimlyListUpdate(&panel, 0, 0), 0);
    _XyFontSelector_SetFamily(&panel, before);
    _XyFontSelector_SetStyle(&panel, c.previous < 0 ? nullptr : previous);
    int64_t row = Row(name.c_str(), "rules");
    ASSERT_GE(row, 0);
    calls.clear();
    Choose(_CB_FontFamily, panel.FamilyList, XYCR_LIST_SELECTION, (int)row + 1);
    EXPECT_EQ(panel.CurrentFamily, family);
    EXPECT_EQ(panel.CurrentStyle, family->Styles[c.expected]);
    EXPECT_EQ(calls, (std::vector<Call>{{panel.FamilyList, XYCR_FONT_FAMILY, (int)row}}));
    EXPECT_EQ(Rows(panel.StyleList).size(), c.codes.size());
    EXPECT_EQ(Selected(panel.StyleList), (std::vector<int>{c.expected}));
  }
  // Out of range and the current family again: nothing.
  calls.clear();
  XyFont *style = panel.CurrentStyle;
  Choose(_CB_FontFamily, panel.FamilyList, XYCR_LIST_SELECTION, 0);
  Choose(_CB_FontFamily, panel.FamilyList, XYCR_LIST_SELECTION, (int)panel.Families_Count + 1);
  Choose(_CB_FontFamily, panel.FamilyList, XYCR_LIST_SELECTION,
         (int)Row(panel.CurrentFamily->Header.Name, "rules") + 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(panel.CurrentStyle, style);

  // Set programmatically: after code 0 the first plain style, else the
  // last of the same low seven bits, else the first; a family without
  // styles keeps the style.
  XyFontFamily *plain = _XyFont_Family("rules", "Set");
  for (int code : {0x14, 0x00, 0x94, 0x00})
    XyFont_FontFamilyAddStyle(plain, nullptr, ("C" + std::to_string(plain->Styles_Count)).c_str(),
                              1)
        ->StyleFlags = code;
  XyFontFamily *empty = _XyFont_Family("rules", "Empty");
  XyFontFamily *other = _XyFont_Family("rules", "Other");
  XyFont *zero = XyFont_FontFamilyAddStyle(other, nullptr, "Zero", 1);
  zero->StyleFlags = 0;
  XyFont *twenty = XyFont_FontFamilyAddStyle(other, nullptr, "Twenty", 1);
  twenty->StyleFlags = 0x14;
  const struct {
    XyFont *previous;
    int expected;
  } sets[] = {{zero, 1}, {twenty, 2}, {nullptr, 1}};
  for (auto k : sets) {
    _XyFontSelector_SetFamily(&panel, other);
    _XyFontSelector_SetStyle(&panel, k.previous);
    XyFontSelectorPanel_SetFontFaimly(&panel, plain);
    EXPECT_EQ(panel.CurrentStyle, plain->Styles[k.expected]) << k.expected;
  }
  testing::internal::CaptureStdout();
  XyFontSelectorPanel_SetFontFaimly(&panel, empty);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("XyFontSelectorPanel_SetFontFaimly() "), std::string::npos) << out;
  EXPECT_NE(out.find("No styles under Font family Empty"), std::string::npos) << out;
  EXPECT_EQ(panel.CurrentFamily, empty);
  EXPECT_EQ(panel.CurrentStyle, plain->Styles[1]);
  EXPECT_TRUE(Rows(panel.StyleList).empty());
}

// The dialog: a plain dialog "Font selector" with its minimum size, icon
// name and decorations, whose work area holds a panel with the size list
// and the server's fonts enabled; a null parent is refused with the
// dialog's message.
TEST_F(GuiFontSelector, DialogShell)
{
  dialog = XyFontSelectionDialog_New(&panel, "Fonts", box->Parent, _Record, &calls, 1);
  ASSERT_NE(dialog, nullptr);
  // A dialog with a title is named after it; a transient shell keeps no
  // icon name of its own.
  EXPECT_STREQ(dialog->Object.Name, "Fonts");
  EXPECT_EQ(((XyVendorShellWidget *)dialog)->Vendor.WMDecorations, 14);
  EXPECT_TRUE(panel.ShowFontSizes && panel.SizeList);
  EXPECT_EQ(panel.BitmapFontsShow, 1);
  EXPECT_EQ(panel.BitmapFontsEnabled, 1);
  EXPECT_EQ(panel.FontFamilyNameSize, 16);
  EXPECT_EQ(panel.Orientation, 1);
  EXPECT_EQ(((XyMatrixWidget *)panel.FolderMatrix)->Matrix.Columns, 3);
  XyWidget *workArea = XyDialog_GetChild(dialog, XYDIALOG_WORK_AREA);
  ASSERT_NE(workArea, nullptr);
  bool inside = false;
  for (XyWidget *w = panel.FamilyList; w; w = w->Parent)
    inside |= w == workArea;
  EXPECT_TRUE(inside);
  Xy_Popup(dialog, XyGrabNone);
  Drain();
  Window window = XyX_Window(dialog);
  XSizeHints hints = {};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display, window, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 420);
  EXPECT_EQ(hints.min_height, 360);
  char *title = nullptr;
  ASSERT_TRUE(XFetchName(display, window, &title));
  EXPECT_STREQ(title, "Fonts");
  XFree(title);

  // Without a title the shell has the dialog's own name.
  XyFontSelectorPanel other = {};
  XyWidget *untitled = XyFontSelectionDialog_New(&other, nullptr, box->Parent, _Record, &calls, 0);
  ASSERT_NE(untitled, nullptr);
  EXPECT_STREQ(untitled->Object.Name, "Font selector");
  XyWidget_Free(untitled);
  _XyFontSelectorPanel_FreeContents(&other);

  testing::internal::CaptureStdout();
  EXPECT_EQ(XyFontSelectionDialog_New(&other, "Fonts", nullptr, _Record, &calls, 0), nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("XyDialog_New() Dialog:"), std::string::npos) << out;
  EXPECT_NE(out.find("NULL PParentW"), std::string::npos) << out;
  EXPECT_EQ(other.FamilyList, nullptr);
}

// Size rows of a server font: "% 4.1f" labels, the current one selected,
// bold exactly for native sizes (the server's own, and the halved ones
// drawn from a native size); showing a font of the server turns
// anti-aliasing off without calling the toggle, and the toggle turned back
// on lists the anti-aliased sizes.
TEST_F(GuiFontSelector, SizeRowsOfAServerFont)
{
  OpenDialog(1);
  int64_t row = Row("fixed", "misc");
  ASSERT_GE(row, 0);
  XyFontFamily *family = panel.Families[row];
  XyFont *style = nullptr;
  for (int64_t s = 0; s < family->Styles_Count && !style; s++)
    if (family->Styles[s]->Sizes_Count > 1 && family->Styles[s]->AASizes_Count > 0)
      style = family->Styles[s];
  ASSERT_NE(style, nullptr);
  // Sizes that are not native: anti-aliased from a size the server lacks,
  // and one of gamma 1 without the flag.
  XyFontSize *orphan = XyFont_SizeAdd(style, 1, 77);
  orphan->AAFactor = 2;
  orphan->NativeXSize = 154;
  XyFontSize *plain = XyFont_SizeAdd(style, 1, 78);
  plain->AAFactor = 1;
  XyFontSize *shown = style->Sizes[1];
  calls.clear();
  XyFontSelectorPanel_Update(&panel, style, shown);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(panel.CurrentFamily, family);
  EXPECT_EQ(panel.CurrentStyle, style);
  EXPECT_EQ(panel.AntiAliasing, 0);
  EXPECT_EQ(panel.UserAntiAliasing, 2) << "the toggle's callback did not run";
  EXPECT_EQ(XyToggleButton_GetState(panel.AntiAliasingToggle), 0);
  EXPECT_TRUE(panel.AntiAliasingToggle->Sensitive);
  EXPECT_EQ(Selected(panel.FamilyList), (std::vector<int>{(int)row}));
  EXPECT_EQ(XyFontSelectorPanel_CurrentFontSize(&panel), shown);

  auto check = [&](const _XySizeList &list) {
    std::vector<std::string> rows = Rows(panel.SizeList);
    ASSERT_EQ(rows.size(), (size_t)*list.Count);
    XyListPart *l = &((XyListWidget *)panel.SizeList)->List;
    int bolds = 0;
    for (int64_t i = 0; i < *list.Count; i++) {
      XyFontSize *size = (*list.Sizes)[i];
      char label[16];
      snprintf(label, sizeof label, "% 4.1f", (double)size->PixelSize);
      EXPECT_EQ(rows[(size_t)i], label);
      bool native = size->AAFactor <= 1 ? size->Native != 0 : false;
      if (size->AAFactor > 1)
        for (XyFontSize *x : _XyFont_SizeList(style, false))
          native |= x->Native && x->PixelSize == (float)size->NativeXSize;
      EXPECT_EQ(l->Items[i].Contents.String.Segments[0].Font == bold, native) << label;
      EXPECT_EQ(XyList_ItemSelected(panel.SizeList, (int32_t)i) != 0,
                size->PixelSize == panel.CurrentSize)
          << label;
      bolds += native;
    }
    EXPECT_GT(bolds, 0);
    EXPECT_LT(bolds, (int)*list.Count);
  };
  // Server sizes; the fake ones are not among them, so add one that is not
  // native there either.
  XyFontSize *unflagged = XyFont_SizeAdd(style, 0, 79);
  XyFontSelectorPanel_SizeListUpdate(&panel);
  check(_XyFont_SizeList(style, false));
  EXPECT_EQ(unflagged->Native, 0);

  XyToggleButton_SetState(panel.AntiAliasingToggle, 1, 1);
  EXPECT_EQ(panel.AntiAliasing, 1);
  EXPECT_EQ(panel.UserAntiAliasing, 1);
  check(_XyFont_SizeList(style, true));
}

// Anti-aliasing follows the style: off and insensitive without
// anti-aliased sizes, back on for a style that has them only when the
// user had turned it off.
TEST_F(GuiFontSelector, AntiAliasingSupport)
{
  Build({{XyN(ShowFontSizes), 1}});
  XyFontFamily *family = _XyFont_Family("acme", "Mixed");
  XyFont *bitmap = XyFont_FontFamilyAddStyle(family, nullptr, "Bitmap", 1);
  XyFont_SizeAdd(bitmap, 0, 12);
  XyFont *smooth = XyFont_FontFamilyAddStyle(family, nullptr, "Smooth", 1);
  XyFont_SizeAdd(smooth, 1, 12)->AAFactor = 1;
  XyWidget *toggle = panel.AntiAliasingToggle;
  const struct {
    const char *what;
    int user;         // the user's last word: 2 none, 0 off, 1 on
    int expected;
  } cases[] = {{"never operated", 2, 0}, {"turned off", 0, 1}};
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    _XyFontSelector_SetFamily(&panel, family);
    _XyFontSelector_SetStyle(&panel, bitmap);
    panel.UserAntiAliasing = (uint8_t)c.user;
    _CheckAASupport(&panel);
    EXPECT_EQ(panel.AntiAliasing, 0);
    EXPECT_FALSE(toggle->Sensitive);
    EXPECT_EQ(XyToggleButton_GetState(toggle), 0);
    EXPECT_EQ(panel.UserAntiAliasing, c.user) << "set without notification";
    _XyFontSelector_SetStyle(&panel, smooth);
    _CheckAASupport(&panel);
    EXPECT_TRUE(toggle->Sensitive);
    EXPECT_EQ(panel.AntiAliasing, c.expected);
    EXPECT_EQ(XyToggleButton_GetState(toggle), c.expected);
    EXPECT_EQ(panel.UserAntiAliasing, c.expected ? 1 : c.user);
  }
}

// Hiding bitmap fonts while a server style is current moves the choice to
// the first family and row 0.
TEST_F(GuiFontSelector, HidingBitmapFontsLeavesTheServerStyle)
{
  OpenDialog(1);
  int64_t row = Row("fixed", "misc");
  ASSERT_GE(row, 0);
  XyFont *style = panel.Families[row]->Styles[0];
  XyFontSelectorPanel_Update(&panel, style, style->Sizes_Count ? style->Sizes[0] : nullptr);
  ASSERT_EQ(panel.CurrentStyle, style);
  XyToggleButton_SetState(panel.BitmapFontsToggle, 0, 1);
  EXPECT_EQ(panel.BitmapFontsShow, 0);
  EXPECT_LT(Row("fixed", "misc"), 0);
  EXPECT_EQ(panel.CurrentFamily, XyFont_Families[0]);
  EXPECT_EQ(Selected(panel.FamilyList), (std::vector<int>{0}));
  EXPECT_EQ(Rows(panel.StyleList).size(), (size_t)XyFont_Families[0]->Styles_Count);
  for (int64_t i = 0; i < panel.Families_Count; i++)
    EXPECT_FALSE(panel.Families[i]->Foundry && !strcasecmp(panel.Families[i]->Foundry, "misc"));
}

} // namespace guifontselector_test
