// Font names and lists, the font catalogue with FreeType faces and glyphs,
// and the font scan with its cache file, checked against fontconfig.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "toolkit/FontFixture.h"
#include "toolkit/FontPrivate.h"
#include "xy.h"

using namespace xytest;

namespace font_test {

struct Parsed {
  int result;
  std::string foundry, family, style;
  XyFontNameInfo info;
};

Parsed Parse(const char *name)
{
  // Zeroed, so that whatever a failed parse leaves untouched compares as 0 or empty in the tests.
  Parsed p{};
  // The parser gets no sizes, so these buffers have to be as large as it assumes. For the family
  // that is 63 characters and the terminator, as ALongFieldStopsTheParse shows.
  char foundry[64] = "", family[64] = "", style[2048] = "";
  p.result = XyFont_ParseFontName(name, foundry, family, style, &p.info);
  p.foundry = foundry, p.family = family, p.style = style;
  return p;
}

TEST(FontName, FreeTypeNames)
{
  // A size that is not a number still parses, with pixel size 0. A name with too few fields gives
  // -15 but keeps the fields read so far: "-a-b" returns foundry "a" and family "b".
  struct Case {
    const char *name;
    int result;
    const char *foundry, *family, *style;
    int pixelSize, flags;
  } cases[] = {
      {"-*-Helvetica-Regular-15", 0, "*", "Helvetica", "Regular", 15, 20},
      {"--Helvetica-Bold-12", 0, "", "Helvetica", "Bold", 12, 23},
      {"--Liberation Sans-bold italic-9", 0, "", "Liberation Sans", "bold italic", 9, 39},
      {"--DejaVu Sans-Condensed-x", 0, "", "DejaVu Sans", "Condensed", 0, 0},
      {"-a-b", -15, "a", "b", "", 0, 0},
      {"", -15, "", "", "", 0, 0},
  };
  for (const Case &c : cases) {
    Parsed p = Parse(c.name);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.foundry, c.foundry);
    EXPECT_EQ(p.family, c.family);
    EXPECT_EQ(p.style, c.style);
    EXPECT_EQ(p.info.PixelSize, c.pixelSize);
    EXPECT_EQ(p.info.StyleFlags, c.flags);
    EXPECT_EQ(p.info.Spacing, 0);
  }
  // A null name has its own result, different from the -15 of an empty one.
  EXPECT_EQ(Parse(nullptr).result, -10);
}

TEST(FontName, ALongFieldStopsTheParse)
{
  // Seven characters too many: the family keeps the first 63, and since parsing stops there the
  // style stays empty.
  std::string family(70, 'f');
  Parsed p = Parse(("--" + family + "-Bold-12").c_str());
  EXPECT_EQ(p.result, -15);
  EXPECT_EQ(p.family, family.substr(0, 63));
  EXPECT_EQ(p.style, "");
  // 63 characters are a whole field.
  p = Parse(("--" + family.substr(0, 63) + "-Bold-12").c_str());
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.info.PixelSize, 12);
}

TEST(FontName, XCoreNames)
{
  // The style text is put together from several fields: the weight as written, then the slant "i"
  // spelled out as "Italic". The width "normal" and the empty field after it add nothing. The
  // flags are 7 for bold plus 32 for italic.
  Parsed p = Parse("X:-adobe-helvetica-bold-i-normal--12-120-75-75-p-67-iso8859-1");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.foundry, "adobe");
  EXPECT_EQ(p.family, "helvetica");
  EXPECT_EQ(p.style, "bold Italic");
  EXPECT_EQ(p.info.StyleFlags, 39);
  EXPECT_EQ(p.info.Spacing, 256);
  EXPECT_EQ(p.info.PixelSize, 12);
  EXPECT_EQ(p.info.PointSize, 120);
  EXPECT_EQ(p.info.ResolutionX, 75);
  EXPECT_EQ(p.info.ResolutionY, 75);
  EXPECT_EQ(p.info.AverageWidth, 67);
  EXPECT_STREQ(p.info.CharsetRegistry, "iso8859");
  EXPECT_STREQ(p.info.CharsetEncoding, "1");
  EXPECT_EQ(p.info.Scalable, 0);

  // Slant "o" becomes "Oblique", and a width other than "normal" and the added style field both
  // join the style text. With pixel and point size 0 the name counts as scalable, unlike the 12
  // and 120 above.
  p = Parse("X:-misc-fixed-medium-o-semicondensed-sans-0-0-75-75-c-0-iso10646-1");
  EXPECT_EQ(p.style, "medium Oblique semicondensed sans");
  EXPECT_EQ(p.info.StyleFlags, 5 + 64);
  EXPECT_EQ(p.info.Spacing, 1024);
  EXPECT_EQ(p.info.Scalable, 1);

  // Upper-case "R" and "M" are understood as well. An upright slant adds 16 to the flags but no
  // word to the style.
  p = Parse("X:-b&h-lucidatypewriter-Medium-R-normal--0-0-0-0-M-0-iso8859-1");
  EXPECT_EQ(p.style, "Medium");
  EXPECT_EQ(p.info.StyleFlags, 5 + 16);
  EXPECT_EQ(p.info.Spacing, 512);
}

TEST(FontName, StyleTable)
{
  // The flags add a weight and a slant: bold is 7, so upright it gives 7 + 16 = 23, italic 7 + 32
  // = 39 and inclined 7 + 64 = 71. Case does not matter, and "LightOblique" needs no space.
  // "Condensed Bold" gives 0 although a known weight follows the first word.
  const std::pair<const char *, int32_t> cases[] = {
      {"Regular", 20}, {"roman", 20}, {"BOLD ITALIC", 39}, {"Bold Inclined", 71},
      {"LightOblique", 66}, {"Book", 19}, {"Medium Italic Sans", 37}, {"Black", 24},
      {"Condensed Bold", 0}, {"", 0}, {nullptr, 0}};
  for (auto [name, flags] : cases)
    EXPECT_EQ(_FontStyleNameToFlags(name), flags) << (name ? name : "null");
}

// A size of the catalogue's own class, outside any style.
XyFontSize *LooseSize()
{
  auto *size = (XyFontSize *)calloc(1, sizeof(XyFontSize));
  size->Header.Class = &XyFontSize_class;
  // This one reference belongs to the test. List entries add theirs on top, which is what the
  // counts below measure.
  size->Header.RefCnt = 1;
  return size;
}

TEST(FontList, TagsAndFallbacks)
{
  XyFontSize *a = LooseSize(), *b = LooseSize();
  XyFontList *list = XyFont_ListNew(XyFontBOLD, a);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(a->Header.RefCnt, 2);
  // A tag the list lacks falls back to an entry it has, here the bold one, which is also the
  // default entry while none is tagged XyFontDEFAULT.
  EXPECT_EQ(XyFont_ListGetEntryWithTag(list, XyFontDEFAULT)->FontSize, a);
  EXPECT_EQ(XyFont_ListGetDefaultEntry(list)->Tag, XyFontBOLD);
  XyFont_ListAddEntry(list, XyFontFIXEDWIDTH, b);
  // By pointer, not by text; the text form compares texts.
  std::string copy = XyFontFIXEDWIDTH;
  // The copy has the same text at another address, so the lookup by pointer misses it and falls
  // back to the first entry.
  EXPECT_EQ(XyFont_ListGetEntryWithTag(list, copy.c_str())->FontSize, a);
  EXPECT_EQ(XyFont_ListGetEntryWithTag(list, XyFontFIXEDWIDTH)->FontSize, b);
  EXPECT_EQ(XyFont_ListGetEntryWithTagS(list, copy.c_str())->FontSize, b);
  EXPECT_EQ(XyFont_ListGetEntryWithTagS(list, "fixedwidth")->FontSize, a);
  // XyFont_ListAddEntry leaves the change count alone, whereas XyFont_ListAppendEntry further down
  // raises it.
  EXPECT_EQ(list->ChangeCount, 0);

  // None of these three calls changes the list: the entry already has that size, the tag is not in
  // the list, or there is no list. So neither the change count nor the references may move.
  EXPECT_EQ(XyFont_ListSetEntry(list, XyFontFIXEDWIDTH, b), -71);
  EXPECT_EQ(b->Header.RefCnt, 2);
  EXPECT_EQ(XyFont_ListSetEntry(list, XyFontNUMBER, b), -138);
  EXPECT_EQ(XyFont_ListSetEntry(nullptr, XyFontBOLD, b), -10);
  EXPECT_EQ(list->ChangeCount, 0);
  // Replacing the size hands the entry's reference from a to b: a falls back to the test's own 1,
  // and b has 3, one from the test and two from entries.
  EXPECT_EQ(XyFont_ListSetEntry(list, XyFontBOLD, b), 0);
  EXPECT_EQ(list->ChangeCount, 1);
  EXPECT_EQ(a->Header.RefCnt, 1);
  EXPECT_EQ(b->Header.RefCnt, 3);
  XyFont_ListAppendEntry(list, XyFont_ListEntryNew(XyFontDEFAULT, a));
  EXPECT_EQ(list->ChangeCount, 2);
  // An entry tagged XyFontDEFAULT becomes the default even though it was added last.
  EXPECT_EQ(XyFont_ListGetDefaultEntry(list)->FontSize, a);
  EXPECT_EQ(list->Count, 3);

  // Freeing the list gives back the references of its entries only; the test's own are dropped by
  // the two deletes after it.
  XyFont_ListFree(list);
  EXPECT_EQ(a->Header.RefCnt, 1);
  EXPECT_EQ(b->Header.RefCnt, 1);
  _Y_Delete(&a->Header);
  _Y_Delete(&b->Header);

  // Without a size no entry is made, so the list exists but is empty and its lookups return null.
  XyFontList *empty = XyFont_ListNew(XyFontDEFAULT, nullptr);
  EXPECT_EQ(empty->Count, 0);
  EXPECT_EQ(XyFont_ListGetEntryWithTag(empty, XyFontDEFAULT), nullptr);
  EXPECT_EQ(XyFont_ListSetEntry(empty, XyFontDEFAULT, nullptr), -138);
  XyFont_ListFree(empty);
  EXPECT_EQ(XyFont_ListAddEntry(nullptr, XyFontDEFAULT, nullptr), nullptr);
}

// A hand-made family of styles with the standard sizes.
class Catalogue : public FontTest {};

XyFont *HandStyle(const char *family, const char *style, const char *foundry = nullptr)
{
  // The last argument 1 creates a missing family; the lookups that pass 0 get null instead. A
  // second call with the same family and foundry therefore adds to the same family.
  XyFontFamily *f = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                          &XyFont_Families_CountAllocated, foundry, family, 1);
  // The file does not have to exist, because these tests compare records and never load the font.
  // The flags, kind and sizes are filled in by hand for the same reason.
  XyFont *font = XyFont_FontFamilyAddStyle(f, "/nowhere.ttf", style, 1);
  font->StyleFlags = _FontStyleNameToFlags(style);
  font->Kind |= XYFONT_SCALABLE;
  _FontAddStandardSizes(font);
  return font;
}

TEST_F(Catalogue, ClosestSizes)
{
  XyFont *font = HandStyle("Hand", "Regular");
  EXPECT_EQ(font->Sizes_Count, 16);
  EXPECT_EQ(font->AASizes_Count, 16);
  EXPECT_EQ(font->AASizes[0]->AAFactor, 1);
  EXPECT_EQ(font->Sizes[0]->AAFactor, 0);
  // The largest standard size is 36 and the limit is inclusive: 100 - 36 = 64 is still found, 101
  // - 36 = 65 is not. The two extreme values check that the difference does not wrap round to
  // something small.
  struct Case {
    int wanted, maxDifference;
    float found; // 0: none
  } cases[] = {{50, 64, 36}, {120, 64, 0}, {100, 64, 36}, {101, 64, 0}, {21, 64, 20},
               {23, 0, 0}, {23, 1, 22}, {15, 0, 15}, {3, 7, 10},
               {INT32_MAX, 64, 0}, {INT32_MIN, 64, 0}};
  for (const Case &c : cases) {
    XyFontSize *size = XyFont_FindClosestSize(font, c.wanted, c.maxDifference, 1, 0);
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(size ? size->PixelSize : 0, c.found);
  }
  // The first of two equally close sizes wins.
  XyFont *pair = HandStyle("Pair", "Bold");
  // Drops the standard sizes, so that the pair holds just the two added next.
  XyFont_FreeContents(pair);
  // Here the pixel size is the last argument, while XyFont_SizeGet takes it before the 0.
  XyFont_SizeAdd(pair, 0, 16);
  XyFont_SizeAdd(pair, 0, 14);
  // 16 and 14 are both 1 away from 15, so the stored order decides: 16 was added first, and after
  // sorting 14 comes first.
  EXPECT_EQ(XyFont_FindClosestSize(pair, 15, 64, 0, 0)->PixelSize, 16);
  XyFont_SortSizes(pair);
  EXPECT_EQ(XyFont_FindClosestSize(pair, 15, 64, 0, 0)->PixelSize, 14);
  // Native sizes first when asked, all sizes when there are none.
  XyFont_SizeGet(pair, 16, 0)->Native = 1;
  // The native 16 is chosen although 14 would fit exactly. With a limit of 1 it is too far away,
  // and the search does not turn to the other sizes as long as a native one exists.
  EXPECT_EQ(XyFont_FindClosestSize(pair, 14, 64, 0, 1)->PixelSize, 16);
  EXPECT_EQ(XyFont_FindClosestSize(pair, 14, 1, 0, 1), nullptr);
  XyFont_SizeGet(pair, 16, 0)->Native = 0;
  EXPECT_EQ(XyFont_FindClosestSize(pair, 14, 64, 0, 1)->PixelSize, 14);
  // Only the plain list was filled, so a search among the AA sizes finds nothing.
  EXPECT_EQ(XyFont_FindClosestSize(pair, 14, 64, 1, 0), nullptr);
  // Adding a size that is already there returns the existing record.
  EXPECT_EQ(XyFont_SizeAdd(pair, 0, 14), XyFont_SizeGet(pair, 14, 0));
  EXPECT_EQ(XyFont_SizeGet(pair, 15, 0), nullptr);
}

TEST_F(Catalogue, StylesByNameThenFlagsThenFirst)
{
  XyFont *roman = HandStyle("Hand", "Roman");
  XyFont *bold = HandStyle("Hand", "Bold");
  XyFontFamily *family = roman->Family;
  // Three steps in turn: "bold" matches by name whatever its case, "Regular" finds Roman through
  // their common flags 20, and "Light" matches neither way and gets the first style.
  EXPECT_EQ(XyFont_FontFamilyGetStyle(family, "bold"), bold);
  EXPECT_EQ(XyFont_FontFamilyGetStyle(family, "Regular"), roman);
  EXPECT_EQ(XyFont_FontFamilyGetStyle(family, "Light"), roman);
  // The existing style is returned with its old file, so a later font file cannot take over a
  // record.
  EXPECT_EQ(XyFont_FontFamilyAddStyle(family, "/other.ttf", "BOLD", 1), bold);
  EXPECT_STREQ(bold->File, "/nowhere.ttf");
  EXPECT_EQ(family->Styles_Count, 2);
  EXPECT_EQ(_XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                  &XyFont_Families_CountAllocated, nullptr, "HAND", 0),
            family);
  // The foundry is part of a family's identity: "Hand" was made without one and is not found under
  // "misc".
  EXPECT_EQ(_XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                  &XyFont_Families_CountAllocated, "misc", "Hand", 0),
            nullptr);
}

TEST_F(Catalogue, SortRules)
{
  XyFont *x = HandStyle("alpha", "b", "misc");
  // Assigned, not added, so it replaces the scalable bit set by HandStyle.
  x->Kind = XYFONT_XCORE;
  HandStyle("Zeta", "Regular");
  HandStyle("beta", "Regular", "adobe");
  // A family of its own beside "alpha", since that one has the foundry "misc".
  HandStyle("Alpha", "Regular");
  HandStyle("Alpha", "bold");
  XyFont_SortFonts(XyFont_Families, XyFont_Families_Count);
  std::vector<std::string> order;
  for (int64_t i = 0; i < XyFont_Families_Count; i++)
    order.push_back(std::string(XyFont_Families[i]->Foundry ? XyFont_Families[i]->Foundry : "") +
                    "/" + XyFont_Families[i]->Header.Name);
  // Families without a foundry come first, then the others by foundry.
  EXPECT_EQ(order, (std::vector<std::string>{"/Alpha", "/Zeta", "adobe/beta", "misc/alpha"}));
  // Sorted without regard to case: in plain byte order "Regular" would come before "bold".
  EXPECT_STREQ(XyFont_Families[0]->Styles[0]->StyleName, "bold");
  EXPECT_EQ(XyFont_Families[0]->Styles[1]->Sizes[0]->PixelSize, 10);
}

// Scans of installed font files in a scratch folder.
class FontScan : public FontTest {
protected:
  std::string cache;

  void SetUp() override
  {
    FontTest::SetUp();
    // Kept beside the fonts folder, not inside it, so the scan does not come across its own cache.
    cache = Path("xyfonts.cache");
  }
  // A folder of fonts: two families at the top, one below, a collection
  // of three faces, and files the scan must pass over.
  void MakeFonts()
  {
    Copy(std::string(kDejaVuDir) + "/DejaVuSans.ttf", "fonts/DejaVuSans.ttf");
    Copy(std::string(kDejaVuDir) + "/DejaVuSans-Bold.ttf", "fonts/b/DejaVuSans-Bold.TTF");
    Copy(std::string(kLiberationDir) + "/LiberationMono-Regular.ttf", "fonts/a/sub/mono.ttf");
    // From here the files to pass over are mostly valid fonts under other endings (.pfa, .otf,
    // .bak), so only their names can exclude them. broken.ttf is the reverse, a good name with bad
    // contents. The upper-case .TTF above does count.
    Copy(std::string(kDejaVuDir) + "/DejaVuSansMono.ttf", "fonts/ZapfDingbats.pfa");
    Copy(std::string(kDejaVuDir) + "/DejaVuSerif.ttf", "fonts/serif.otf");
    Copy(std::string(kDejaVuDir) + "/DejaVuSerif.ttf", "fonts/serif.ttf.bak");
    Write("fonts/broken.ttf", "not a font");
    MakeCollection({std::string(kDejaVuDir) + "/DejaVuSerif-Bold.ttf",
                    std::string(kDejaVuDir) + "/DejaVuSerif-Italic.ttf",
                    std::string(kDejaVuDir) + "/DejaVuSerif-BoldItalic.ttf"},
                   "fonts/a/three.ttc");
    SetFontPaths({dir + "/fonts"});
  }
};

TEST_F(FontScan, ScanFindsEveryFaceAndPassesOverTheRest)
{
  MakeFonts();
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  std::string f = dir + "/fonts";
  // The plain DejaVu Serif face must be missing, since it exists only as serif.otf and
  // serif.ttf.bak. The three faces of the collection share one file and differ in face index.
  EXPECT_EQ(CatalogueRows(), (std::vector<FontRow>{
                                 {"DejaVu Sans", "", "Book", f + "/DejaVuSans.ttf", 0, 2, 256},
                                 {"DejaVu Sans", "", "Bold", f + "/b/DejaVuSans-Bold.TTF", 0, 2, 256},
                                 {"DejaVu Serif", "", "Bold", f + "/a/three.ttc", 0, 2, 256},
                                 {"DejaVu Serif", "", "Italic", f + "/a/three.ttc", 1, 2, 256},
                                 {"DejaVu Serif", "", "Bold Italic", f + "/a/three.ttc", 2, 2, 256},
                                 {"Liberation Mono", "", "Regular", f + "/a/sub/mono.ttf", 0, 2, 512},
                             }));
  XyFontFamily *sans = XyFont_Families[0];
  EXPECT_EQ(sans->Styles[1]->StyleFlags, 23);
  EXPECT_EQ(sans->Styles[0]->AASizes_Count, 16);
  // A second call without force changes nothing.
  auto rows = CatalogueRows();
  // The result is -71 rather than 0 when the catalogue is already filled.
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), -71);
  EXPECT_EQ(CatalogueRows(), rows);
}

TEST_F(FontScan, CacheReadsBackWhatTheScanFound)
{
  MakeFonts();
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  auto scanned = CatalogueRows();
  std::string file = Read("xyfonts.cache");
  ASSERT_GE(file.size(), 16u);
  // The length is given because the text holds null bytes. Bytes 8 and 9 are the version (1),
  // "FML=" follows at 10, and bytes 14 and 15 are the family count, 3 for this folder.
  EXPECT_EQ(file.substr(0, 16), std::string("XyFonts\0\0\1FML=\0\3", 16));
  XyFont_Exit();
  // The cache alone: no directory is scanned.
  SetFontPaths({dir + "/nothing"});
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  EXPECT_EQ(CatalogueRows(), scanned);
  // Forced: the cache serves again.
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 1), 0);
  EXPECT_EQ(CatalogueRows(), scanned);
}

// Every damaged cache must lead to a new scan with the same rows, and to a cache file equal to the
// first one byte for byte. That requires the scan to visit the files in a stable order.
TEST_F(FontScan, InvalidCachesAreRescannedAndRewritten)
{
  MakeFonts();
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  auto scanned = CatalogueRows();
  std::string good = Read("xyfonts.cache");
  std::string version2 = good, version0 = good;
  version2[9] = 2;
  version0[9] = 0;
  // Each case breaks one part: the version in byte 9, a header shorter than 16 bytes, a body 3
  // bytes short, a count of 5 where 3 families follow, the name at the start, and the tag at byte
  // 10.
  const std::pair<const char *, std::string> cases[] = {
      {"version 2", version2},
      {"15 bytes", good.substr(0, 15)},
      {"body cut short", good.substr(0, good.size() - 3)},
      {"family count too high", good.substr(0, 15) + "\x05" + good.substr(16)},
      {"no magic", "YxFonts" + good.substr(7)},
      {"no tag", good.substr(0, 10) + "FMX=" + good.substr(14)},
  };
  for (const auto &[what, bytes] : cases) {
    SCOPED_TRACE(what);
    XyFont_Exit();
    SetFontPaths({dir + "/fonts"});
    Write("xyfonts.cache", bytes);
    EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
    EXPECT_EQ(CatalogueRows(), scanned);
    EXPECT_EQ(Read("xyfonts.cache"), good);
  }
  // Version 0 is read.
  XyFont_Exit();
  // With no folder to scan, the rows can come only from the cache. The file staying at version 0
  // shows that reading an older cache does not rewrite it.
  SetFontPaths({dir + "/nothing"});
  Write("xyfonts.cache", version0);
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  EXPECT_EQ(CatalogueRows(), scanned);
  EXPECT_EQ(Read("xyfonts.cache"), version0);
}

TEST_F(FontScan, TruncatedBodiesAddNothing)
{
  MakeFonts();
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  std::string good = Read("xyfonts.cache");
  XyFont_Exit();
  // Cuts the file after every byte from the end of the header on. The count must stay 0 each time,
  // so the reader may not add families before it knows that the whole body is sound.
  for (size_t cut = 16; cut < good.size(); cut++) {
    ASSERT_EQ(_XyFont_CacheRead(good.data(), (int64_t)cut), -15) << cut;
    ASSERT_EQ(XyFont_Families_Count, 0) << cut;
  }
  EXPECT_EQ(_XyFont_CacheRead(good.data(), (int64_t)good.size()), 0);
  // No families at all: valid and empty.
  XyFont_Exit();
  EXPECT_EQ(_XyFont_CacheRead(std::string("XyFonts\0\0\1FML=\0\0", 16).data(), 16), 0);
  EXPECT_EQ(XyFont_Families_Count, 0);
}

TEST_F(FontScan, ThreeHundredFamiliesRoundTrip)
{
  // 300 is 0x012C, so the family count needs both of its bytes. The remainders by 7, 2 and 3 mix
  // face index, kind and spacing, and the combination repeats only after 42 families.
  for (int i = 0; i < 300; i++) {
    std::string name = "Family " + std::to_string(i);
    XyFontFamily *family = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                                 &XyFont_Families_CountAllocated, nullptr,
                                                 name.c_str(), 1);
    _XyFont_AddFTStyle(family, ("/fonts/" + std::to_string(i) + ".ttc").c_str(), i % 7, "Bold",
                       XYFONT_SCALABLE | (i % 2 ? XYFONT_XCORE : 0),
                       i % 3 ? XYFONT_PROPORTIONAL : XYFONT_MONOSPACED);
  }
  auto rows = CatalogueRows();
  // Saved straight from the hand-made catalogue. The font files named in it do not exist, so
  // reading the cache back must not depend on opening them.
  _FontCacheSave(cache.c_str());
  XyFont_Exit();
  SetFontPaths({dir + "/nothing"});
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  EXPECT_EQ(CatalogueRows(), rows);
  EXPECT_EQ(XyFont_Families_Count, 300);
}

TEST_F(FontScan, TheFirstFaceOfAFamilyAndStyleKeepsItsRecord)
{
  Copy(std::string(kDejaVuDir) + "/DejaVuSans.ttf", "fonts/a.ttf");
  // The second face of this collection is DejaVu Sans Book again. a.ttf is scanned first and keeps
  // the record, so b.ttc contributes only its Mono face.
  MakeCollection({std::string(kDejaVuDir) + "/DejaVuSansMono.ttf",
                  std::string(kDejaVuDir) + "/DejaVuSans.ttf"},
                 "fonts/b.ttc");
  SetFontPaths({dir + "/fonts"});
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  std::string f = dir + "/fonts";
  EXPECT_EQ(CatalogueRows(), (std::vector<FontRow>{
                                 {"DejaVu Sans", "", "Book", f + "/a.ttf", 0, 2, 256},
                                 {"DejaVu Sans Mono", "", "Book", f + "/b.ttc", 0, 2, 512},
                             }));
}

TEST_F(FontScan, LinkedDirectoriesAreScannedOnce)
{
  Copy(std::string(kDejaVuDir) + "/DejaVuSans.ttf", "fonts/a/DejaVuSans.ttf");
  // The link leads back to the folder above it, so a scan that followed it without remembering
  // where it had been would not end. fonts/a is also named as a path of its own, although the scan
  // of fonts already reaches it.
  std::filesystem::create_directory_symlink(dir + "/fonts", dir + "/fonts/a/loop");
  SetFontPaths({dir + "/fonts", dir + "/fonts/a"});
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  EXPECT_EQ(CatalogueRows().size(), 1u);
}

TEST_F(FontScan, NoFontsGiveNoData)
{
  SetFontPaths({dir + "/nothing"});
  EXPECT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), -10);
  // Read gives an empty string for a missing file, so this holds when no cache was written.
  EXPECT_TRUE(Read("xyfonts.cache").empty());
}

TEST_F(FontScan, TheDefaultDirectories)
{
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  // No paths are set beforehand, so the call fills in the defaults. Its result is left unchecked;
  // the paths and one installed font are compared instead.
  XyFont_CollectFTFonts(cache.c_str(), 0);
  ASSERT_EQ(XyFont_Paths_Count, 7);
  std::vector<std::string> paths(XyFont_Paths, XyFont_Paths + 7);
  EXPECT_EQ(paths, (std::vector<std::string>{
                       home + "/local/fonts", "/usr/share/fonts", "/usr/share/fonts/truetype",
                       "/usr/share/fonts/TrueType", "/usr/local/share/fonts",
                       home + "/.local/share/fonts", home + "/.fonts"}));
  EXPECT_NE(XyFont_ByFamilyAndStyle(nullptr, "DejaVu Sans", "Book", 0), nullptr);
  // This lookup respects case in the family name, unlike _XyFont_GetFontFamily, which finds "Hand"
  // as "HAND".
  EXPECT_EQ(XyFont_ByFamilyAndStyle(nullptr, "dejavu sans", "Book", 0), nullptr);
}

// The installed DejaVu and Liberation files: every face fontconfig finds in
// a file is one style of the scan, with fontconfig's family and style.
TEST_F(FontScan, FamiliesStylesAndFacesAgreeWithFontconfig)
{
  SetFontPaths({kDejaVuDir, kLiberationDir});
  ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  // Maps each file to the family and style pairs the scan took from it.
  std::map<std::string, std::set<std::pair<std::string, std::string>>> scanned;
  for (const FontRow &row : CatalogueRows())
    scanned[std::get<3>(row)].insert({std::get<0>(row), std::get<2>(row)});
  size_t files = 0;
  for (const char *folder : {kDejaVuDir, kLiberationDir})
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      std::string path = entry.path().string();
      if (entry.path().extension() != ".ttf")
        continue;
      files++;
      FcFontSet *set = FcFontSetCreate();
      int faces = 0;
      // Index -1 asks fontconfig for every face of the file; the patterns are added to the set.
      FcFreeTypeQueryAll((const FcChar8 *)path.c_str(), (unsigned)-1, nullptr, &faces, set);
      SCOPED_TRACE(path);
      // A file the scan missed gets an empty entry from the [] operator and so fails here on the
      // count.
      ASSERT_EQ(scanned[path].size(), (size_t)set->nfont);
      for (int i = 0; i < set->nfont; i++) {
        // A pattern can carry several family and style names, for instance in other languages, so
        // the scan's pair has to match any one of each.
        std::set<std::string> families, styles;
        FcChar8 *value;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &value) == FcResultMatch; n++)
          families.insert((const char *)value);
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_STYLE, n, &value) == FcResultMatch; n++)
          styles.insert((const char *)value);
        bool found = false;
        for (const auto &[family, style] : scanned[path])
          found |= families.count(family) && styles.count(style);
        EXPECT_TRUE(found);
        // The value set here stays when the pattern has no spacing entry, so such a face is
        // expected to be proportional.
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        for (const FontRow &row : CatalogueRows())
          if (std::get<3>(row) == path) {
            // 512 is the catalogue's value for monospaced; every other spacing must be stored as
            // 256.
            EXPECT_EQ(std::get<6>(row), spacing == FC_MONO ? 512 : 256);
          }
      }
      FcFontSetDestroy(set);
    }
  // Without this, a folder with hardly any fonts would let the loop pass having compared next to
  // nothing.
  EXPECT_GE(files, 30u);
}

// Sizes of the installed fonts found by name, their faces and glyphs.
class FontSizes : public FontScan {
protected:
  void SetUp() override
  {
    // The base class has to run first, since it makes the scratch folder and sets the cache path
    // used below.
    FontScan::SetUp();
    SetFontPaths({kDejaVuDir, kLiberationDir});
    ASSERT_EQ(XyFont_CollectFTFonts(cache.c_str(), 0), 0);
  }
};

TEST_F(FontSizes, NamesFindSizesAndSizesGiveNamesBack)
{
  XyFontSize *aa = XyFontSize_New(nullptr, "AA:-*-Liberation Sans-Regular-15", nullptr, 0);
  ASSERT_NE(aa, nullptr);
  EXPECT_EQ(aa->PixelSize, 15);
  EXPECT_EQ(aa->AAFactor, 1);
  EXPECT_TRUE(aa->Loaded);
  // The name given back leaves the "*" foundry empty. It still has to lead to the very same
  // record, which the next line checks by pointer.
  EXPECT_STREQ(XyFontSize_GetName(aa), "AA:--Liberation Sans-Regular-15");
  EXPECT_EQ(XyFontSize_New(nullptr, XyFontSize_GetName(aa), nullptr, 0), aa);
  // Without the "AA:" prefix the search uses the plain list, so the same font and size give
  // another record. Lower case is accepted here and the proper spelling comes back.
  XyFontSize *plain = XyFontSize_New(nullptr, "--liberation sans-regular-15", nullptr, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain, aa);
  EXPECT_EQ(plain->AAFactor, 0);
  EXPECT_STREQ(XyFontSize_GetName(plain), "--Liberation Sans-Regular-15");
  EXPECT_EQ(XyFontSize_New(nullptr, XyFontSize_GetName(plain), nullptr, 0), plain);
  // A factor of 1 or less searches the plain list.
  EXPECT_EQ(XyFontSize_New(nullptr, "AA=1:--Liberation Sans-Regular-15", nullptr, 0), plain);
  EXPECT_EQ(XyFontSize_New(nullptr, "AA=3.5:--Liberation Sans-Regular-15", nullptr, 0), aa);
  // Closest sizes, styles by flags, and names that find nothing.
  EXPECT_EQ(XyFontSize_New(nullptr, "AA:--Liberation Sans-Regular-50", nullptr, 0)->PixelSize, 36);
  EXPECT_EQ(XyFontSize_New(nullptr, "AA:--Liberation Sans-Regular-120", nullptr, 0), nullptr);
  EXPECT_EQ(XyFontSize_New(nullptr, "--Liberation Sans-Regular-2147483647", nullptr, 0), nullptr);
  // There is no style called Roman; it is found as Regular because both names have the flags 20.
  XyFontSize *roman = XyFontSize_New(nullptr, "--Liberation Sans-Roman-12", nullptr, 0);
  ASSERT_NE(roman, nullptr);
  EXPECT_STREQ(roman->Font->StyleName, "Regular");
  EXPECT_EQ(XyFontSize_New(nullptr, "--No Such Family-Regular-12", nullptr, 0), nullptr);
  EXPECT_EQ(XyFontSize_New(nullptr, nullptr, nullptr, 1), nullptr);
  // Without a display the fallbacks find nothing either.
  EXPECT_EQ(XyFontSize_New(nullptr, "--No Such Family-Regular-12", nullptr, 1), nullptr);
  EXPECT_EQ(Xy_DisplayGetDefaultFontSize(nullptr), nullptr);
  // An X name scaled by a factor that is huge, infinite or not a number
  // finds nothing and leaves the scale alone.
  for (const char *factor : {"1e30", "inf", "nan", "-3"}) {
    // A scale of -1 cannot be mistaken for a result, so it shows whether a failed call wrote to
    // the variable.
    float scale = -1;
    std::string name = std::string("AA=") + factor + ":X:-misc-fixed-medium-r-normal--20-*-*-*-*-*-*-*";
    EXPECT_EQ(XyFontSize_New(nullptr, name.c_str(), &scale, 0), nullptr) << factor;
    EXPECT_EQ(scale, -1) << factor;
  }

  char name[64];
  XyFont_GetNameBySize(aa->Font, 22, 1, name, sizeof name);
  EXPECT_STREQ(name, "AA:--Liberation Sans-Regular-22");
  // A buffer of 8 holds 7 characters and the terminator, so the name is cut to "--Liber".
  XyFont_GetNameBySize(aa->Font, 22, 0, name, 8);
  EXPECT_STREQ(name, "--Liber");
}

TEST_F(FontSizes, LoadingAndItsResults)
{
  XyFont *font = XyFont_ByFamilyAndStyle(nullptr, "DejaVu Sans", "Book", 0);
  ASSERT_NE(font, nullptr);
  XyFontSize *size = XyFont_SizeGet(font, 20, 0);
  EXPECT_EQ(XyFont_Load(font, size), 0);
  // Against FreeType's own metrics of the face at 20 pixels.
  FT_Library library;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_EQ(FT_New_Face(library, font->File, 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 20, 20);
  // FreeType gives metrics in 64ths of a pixel, so 1216 would be 19 pixels. Its descender is
  // negative below the baseline, while the size stores the descent as a positive distance.
  EXPECT_EQ(size->Ascent, face->size->metrics.ascender / 64.0f);
  EXPECT_EQ(size->Descent, -face->size->metrics.descender / 64.0f);
  FT_Load_Char(face, 'E', FT_LOAD_DEFAULT);
  // The cap height is the top of the letter E above the baseline, which is its horizontal bearing
  // in Y.
  EXPECT_EQ(size->CapHeight, face->glyph->metrics.horiBearingY / 64.0f);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  float ascent = size->Ascent;
  // Loading again returns -71 and must leave the metrics as they are.
  EXPECT_EQ(XyFont_Load(font, size), -71);
  EXPECT_EQ(size->Ascent, ascent);

  XyFontFamily *family = _XyFont_GetFontFamily(&XyFont_Families, &XyFont_Families_Count,
                                               &XyFont_Families_CountAllocated, nullptr, "Odd", 1);
  Write("text.ttf", "This is not a font file at all, just some text.");
  struct Case {
    std::string file;
    uint8_t kind;
    int result;
  } cases[] = {{dir + "/text.ttf", XYFONT_SCALABLE, -127},
               {dir + "/missing.ttf", XYFONT_SCALABLE, -112},
               {font->File, 0, -10}};
  for (const Case &c : cases) {
    // The file path doubles as the style name. It has to be unique, because adding a style that
    // exists would return the earlier record with its old file. The last case names a good font
    // file, so its failure comes from the kind 0 alone.
    XyFont *odd = XyFont_FontFamilyAddStyle(family, c.file.c_str(), c.file.c_str(), 1);
    odd->Kind = c.kind;
    EXPECT_EQ(XyFont_Load(odd, XyFont_SizeAdd(odd, 0, 12)), c.result) << c.file;
    EXPECT_EQ(odd->Face, nullptr);
  }
}

// The capital measured for the cap height is rendered in the size's own
// mode, and the first rendering of a glyph is the one kept.
TEST_F(FontSizes, GlyphsKeepTheirFirstRendering)
{
  XyFontSize *aa = XyFontSize_New(nullptr, "AA:--DejaVu Sans-Book-16", nullptr, 0);
  XyFontSize *plain = XyFontSize_New(nullptr, "--DejaVu Sans-Book-16", nullptr, 0);
  ASSERT_TRUE(aa && plain);
  // Both sizes belong to one XyFont and share its face, so the glyph index of E holds for both.
  auto face = (FT_Face)aa->Font->Face;
  FT_UInt e = FT_Get_Char_Index(face, 'E');
  EXPECT_EQ(aa->Glyphs[e]->PixelMode, FT_PIXEL_MODE_GRAY);
  EXPECT_EQ(plain->Glyphs[e]->PixelMode, FT_PIXEL_MODE_MONO);
  // Asks for a glyph that is already there with other rendering arguments: the same record comes
  // back, still monochrome.
  EXPECT_EQ(XyFontSize_GlyphLoadAndRender(plain, e, 1, 1), plain->Glyphs[e]);
  EXPECT_EQ(plain->Glyphs[e]->PixelMode, FT_PIXEL_MODE_MONO);
  // The slots reach 64 past the glyph that made them. If E were glyph 40, there would be 104 slots
  // and a count of 41, and asking for glyph 140 below would grow them to 204 with a count of 141.
  EXPECT_EQ(aa->Glyphs_CountAllocated, e + 64);
  EXPECT_EQ(aa->Glyphs_Count, e + 1);
  // A glyph past the slots grows them to its index + 64.
  XyFontGlyph *far = XyFontSize_GlyphLoadAndRender(aa, e + 100, 1, 1);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(aa->Glyphs_CountAllocated, e + 164);
  EXPECT_EQ(aa->Glyphs_Count, e + 101);
  XyFontGlyph *a = XyFontSize_GlyphLoadAndRender(aa, FT_Get_Char_Index(face, 'A'), 1, 1);
  EXPECT_GT(a->Advance, 0);
  EXPECT_EQ(a->BitmapRows * a->Pitch > 0, true);
  // A negative index is refused, not used to reach into the slots.
  EXPECT_EQ(XyFontSize_GlyphLoadAndRender(aa, -1, 1, 1), nullptr);
  EXPECT_EQ(XyFontSize_HasLatin1(aa), 1);
}

TEST_F(FontSizes, TheCharacterMapEndsAtTheLastCharacter)
{
  XyFontSize *size = XyFontSize_New(nullptr, "--Liberation Mono-Regular-13", nullptr, 0);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(XyFontSize_GlyphsLoadAndRender(size, 0x7F, nullptr), 0);
  auto face = (FT_Face)size->Font->Face;
  FT_UInt index = 0, highest = 0;
  FT_ULong last = 0;
  // Walks FreeType's own character map for the expected values; an index of 0 marks its end.
  // Characters above 0x1FFFF are left out, as the size's map must do too.
  for (FT_ULong c = FT_Get_First_Char(face, &index); index; c = FT_Get_Next_Char(face, c, &index))
    if (c <= 0x1FFFF)
      last = c, highest = std::max(highest, index);
  EXPECT_EQ(size->LastChar, (int32_t)last);
  // One more than the highest glyph index, so it serves as an exclusive bound.
  EXPECT_EQ(size->GlyphBound, (int32_t)highest + 1);
  EXPECT_EQ(size->CharMap[(int)'A'], (int32_t)FT_Get_Char_Index(face, 'A'));
  EXPECT_EQ(size->CharMap[last], (int32_t)FT_Get_Char_Index(face, last));
  EXPECT_NE(size->Glyphs[size->CharMap[(int)'~']], nullptr);
  // The same range again gives -71. A wider one is accepted with 0, yet RequestedChars keeps the
  // first value, 0x7F.
  EXPECT_EQ(XyFontSize_GlyphsLoadAndRender(size, 0x7F, nullptr), -71);
  EXPECT_EQ(XyFontSize_GlyphsLoadAndRender(size, 0x100, nullptr), 0);
  EXPECT_EQ(size->RequestedChars, 0x7F);
}

} // namespace font_test
