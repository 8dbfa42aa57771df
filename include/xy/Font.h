/* Fonts: font names and their parser, font lists with their tags, the
   catalogue of font families, styles and sizes with FreeType glyphs, the
   FreeType font scan with its cache file, and X core fonts. */
#ifndef XY_FONT_H
#define XY_FONT_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "xy/App.h"

Y_BEGIN_DECLS

typedef struct XyFontFamily XyFontFamily;
typedef struct XyFont XyFont;
typedef struct XyFontSize XyFontSize;

/* Style flags: the weight code in bits 0-3 plus the slant bits. */
enum {
  XYFONT_WEIGHT_MASK = 0x0F,
  XYFONT_ROMAN = 0x10,
  XYFONT_ITALIC = 0x20,
  XYFONT_OBLIQUE = 0x40
};

/* Spacing of a style or a parsed name. */
enum { XYFONT_PROPORTIONAL = 256, XYFONT_MONOSPACED = 512, XYFONT_CHARCELL = 1024 };

/* Kind bits of a style. */
enum { XYFONT_XCORE = 0x01, XYFONT_SCALABLE = 0x02, XYFONT_STALE = 0x04 };

/* Display flags of the X core font collection. */
enum { XYDISPLAY_FONTNAMES_LISTED = 0x01, XYDISPLAY_FONTS_VERIFIED = 0x02 };

/* A parsed font name; the caller hands it in zeroed. */
typedef struct XyFontNameInfo {
  int32_t PixelSize;
  int32_t PointSize;           /* X core names only, like the fields up to Spacing */
  int32_t ResolutionX;
  int32_t ResolutionY;
  int32_t AverageWidth;
  int32_t StyleFlags;
  int32_t Spacing;             /* 256 proportional, 512 monospaced, 1024 cell, 0 */
  uint8_t Scalable;            /* pixel and point size both 0 */
  char WeightName[64];
  char Slant[64];
  char SetWidth[64];
  char AddStyle[64];
  char SpacingLetter[64];
  char CharsetRegistry[64];
  char CharsetEncoding[64];
} XyFontNameInfo;

/* One glyph rendered for a size; metrics in 26.6 fixed point. */
typedef struct XyFontGlyph {
  void *FTGlyph;               /* FT_Glyph, released with FT_Done_Glyph */
  int32_t BearingX;
  int32_t BearingY;            /* top of the glyph above the baseline */
  int32_t Width;
  int32_t Height;
  int32_t Advance;
  uint16_t BitmapWidth;
  uint16_t BitmapRows;
  uint8_t *Bitmap;             /* rows x pitch bytes */
  uint8_t PixelMode;           /* 1 one bit per pixel, 2 eight-bit grey */
  int16_t BitmapTop;
  int16_t BitmapLeft;
  int16_t Pitch;
} XyFontGlyph;

/* An X font name that makes up part of a size's X font set. */
typedef struct XyFontSizeCharSet {
  char *Name;
  uint8_t Flag;
} XyFontSizeCharSet;

/* A font family: the header's name is the family name. */
struct XyFontFamily {
  YObject Header;
  char *Foundry;               /* null for FreeType families */
  XyFont **Styles;             /* counted */
  int64_t Styles_Count, Styles_CountAllocated;
};

/* One style of a family; for FreeType one face of one file. */
struct XyFont {
  YObject Header;
  XyFontFamily *Family;        /* not counted */
  XyDisplay *Display;          /* X core styles only */
  char *File;
  int32_t FaceIndex;
  char *StyleName;
  int32_t StyleFlags;
  uint16_t Spacing;
  XyFontSize **Sizes;          /* plain sizes, counted */
  int64_t Sizes_Count, Sizes_CountAllocated;
  XyFontSize **AASizes;        /* anti-aliased sizes, counted */
  int64_t AASizes_Count, AASizes_CountAllocated;
  uint8_t Kind;                /* XYFONT_XCORE, XYFONT_SCALABLE, XYFONT_STALE */
  void *Face;                  /* FT_Face, opened on first load */
  char *XName;                 /* X logical font description of a scalable X font */
};

/* One font at one pixel size: metrics and the glyphs rendered so far. */
struct XyFontSize {
  YObject Header;
  char *Name;                  /* display name, made on demand */
  XyDisplay *Display;
  XyFont *Font;
  float Ascent;
  float CapHeight;
  float Descent;
  float MaxAdvance;
  void *Extra;                 /* what measuring remembers (glyph indices, kerning); freed with the size */
  XyFontGlyph **Glyphs;        /* by glyph index */
  int64_t Glyphs_Count, Glyphs_CountAllocated;
  int32_t GlyphBound;          /* highest glyph index of any character + 1 */
  int32_t *CharMap;            /* glyph index by character code */
  int32_t LastChar;
  int32_t RequestedChars;
  /* The font selector's samples: grey coverage, normal and selected. */
  YObject *GraySample, *NormalSample, *SelectedSample;
  float PixelSize;
  int32_t NativeXSize;         /* X core sizes drawn reduced: the X font's size */
  float AAFactor;              /* 0 plain, 1 FreeType anti-aliased, >1 X font reduced */
  XyFontSizeCharSet *CharSets;
  int64_t CharSets_Count, CharSets_CountAllocated;
  uint8_t Native;
  uint8_t Stale;
  uint8_t Loaded;
  void *XFontSet;
  YObject *GLData;
};

extern YClass XyFontFamily_class, XyFont_class, XyFontSize_class;

/* A font list: tagged font sizes, each entry holding one reference. */
typedef struct XyFontListEntry {
  const char *Tag;             /* not copied, compared by pointer */
  XyFontSize *FontSize;
} XyFontListEntry;

typedef struct XyFontList {
  XyFontListEntry **Entries;
  int64_t Count, CountAllocated;
  int64_t ChangeCount;
} XyFontList;

extern const char XyFontDEFAULT[], XyFontBOLD[], XyFontHEADER1[], XyFontFINEPRINT[],
    XyFontFIXEDWIDTH[], XyFontNUMBER[], XyStringISO8859_1[];

/* The global font lists and role font sizes of the toolkit's start-up. */
extern XyFontList *Xy_LabelFontList, *Xy_Header1FontList, *Xy_DropDownPanelFontList,
    *XyMenu_FontList, *Xy_ListFontList, *Xy_TextFieldFontList, *Xy_NumbersFontList;
extern XyFontSize *Xy_LabelFontSize, *Xy_LabelBoldFontSize, *Xy_Header1FontSize,
    *Xy_FinePrintFontSize, *Xy_FixedWidthFontSize, *Xy_DropDownPanelFontSize, *Xy_MenuFontSize,
    *Xy_ListFontSize, *Xy_TextFieldFontSize, *Xy_NumbersFontSize;

/* The catalogue. */
extern XyFontFamily **XyFont_Families;
extern int64_t XyFont_Families_Count, XyFont_Families_CountAllocated;
extern void *_Xy_FTLibrary;
extern XyFontSize *_DefaultFontSize;
extern float XyFont_Sizes[16];
extern int32_t XyFont_Sizes_Count;
extern float XyFont_FontSizeMin;
extern const float XyFont_AAMult;
/* The font directories the scan walks (at most 32). */
extern char **XyFont_Paths;
extern int32_t XyFont_Paths_Count;
extern uint8_t _FT_FontsParsed;

/* Names and lists. */
int XyFont_ParseFontName(const char *name, char *foundry, char *family, char *style,
                         XyFontNameInfo *info);
int32_t _FontStyleNameToFlags(const char *style);
char *XyFontSize_GetName(XyFontSize *size);
void XyFont_GetNameBySize(XyFont *font, int32_t pixelSize, int antiAliased, char *buffer,
                          int64_t bufferSize);
void XyFont_GetXName(XyFont *font, void *ignored, char *buffer);
XyFontListEntry *XyFont_ListEntryNew(const char *tag, XyFontSize *size);
void XyFont_ListEntryFree(XyFontListEntry *entry);
XyFontList *XyFont_ListNew(const char *tag, XyFontSize *size);
XyFontListEntry *XyFont_ListAddEntry(XyFontList *list, const char *tag, XyFontSize *size);
void XyFont_ListAppendEntry(XyFontList *list, XyFontListEntry *entry);
int XyFont_ListSetEntry(XyFontList *list, const char *tag, XyFontSize *size);
void XyFont_ListFree(XyFontList *list);
XyFontListEntry *XyFont_ListGetDefaultEntry(XyFontList *list);
XyFontListEntry *XyFont_ListGetEntryWithTag(XyFontList *list, const char *tag);
XyFontListEntry *XyFont_ListGetEntryWithTagS(XyFontList *list, const char *tag);

/* Families, styles, sizes and glyphs. */
XyFontSize *XyFontSize_New(XyDisplay *display, const char *name, float *scale, int fallback);
XyFontSize *_FontSizeCreate(XyDisplay *display, const char *name, float factor);
int XyFont_Load(XyFont *font, XyFontSize *size);
XyFontGlyph *XyFontSize_GlyphLoadAndRender(XyFontSize *size, int64_t index, int antiAliased,
                                           int setPixelSize);
int XyFontSize_GlyphsLoadAndRender(XyFontSize *size, int32_t count, void *ignored);
XyFontSizeCharSet *XyFontSize_CharSetAdd(XyFontSize *size, const char *name);
int XyFontSize_HasLatin1(XyFontSize *size);
void XyFontSize_FreeContents(XyFontSize *size);
void XyFont_FreeContents(XyFont *font);
XyFontFamily *_XyFont_GetFontFamily(XyFontFamily ***families, int64_t *count,
                                    int64_t *allocated, const char *foundry, const char *name,
                                    int create);
XyFont *XyFont_FontFamilyGetStyle(XyFontFamily *family, const char *style);
XyFont *XyFont_FontFamilyAddStyle(XyFontFamily *family, const char *file, const char *style,
                                  int counted);
XyFontSize *XyFont_SizeAdd(XyFont *font, int antiAliased, float pixelSize);
XyFontSize *XyFont_SizeGet(XyFont *font, int32_t pixelSize, int antiAliased);
XyFontSize *XyFont_FindClosestSize(XyFont *font, int32_t pixelSize, int32_t maxDifference,
                                   int antiAliased, int nativeOnly);
XyFontSize *Xy_DisplayGetDefaultFontSize(XyDisplay *display);
void _FontAddStandardSizes(XyFont *font);
void XyFont_SortSizes(XyFont *font);
void XyFont_SortFonts(XyFontFamily **families, int64_t count);
int XyFont_CollectFonts(XyDisplay *display, int collectX, int force);
int Xy_SysFontsCollect(XyDisplay *display, int verify, int force, int32_t minSize,
                       int32_t spacingMask, const char *registry, const char *encoding);
XyFont *XyFont_ByFamilyAndStyle(XyDisplay *display, const char *family, const char *style,
                                int collectX);
void XyFont_Exit(void);

/* The FreeType scan and its cache file. */
int XyFont_CollectFTFonts(const char *cachePath, int force);
/* Adds the families and styles of a cache file's contents to the
   catalogue: 0, or -15 (nothing added) when the header is not that of a
   cache of version 0 or 1 or the body runs past the end of the buffer. */
int _XyFont_CacheRead(const char *buffer, int64_t size);
/* Writes the catalogue's families to the cache file at the path; nothing
   when the file cannot be opened. */
void _FontCacheSave(const char *path);
/* Scans the font directories into the catalogue, without the cache. */
void _XyFont_ScanDirectories(void);

/* X core fonts. */
int XyFontX_Load(void *ignored, XyFontSize *size);
void _XFontSetGetMetrics(XyFontSize *size);
XyFontSize *_XyX_FontSizeCreate(XyDisplay *display, const char *name, float size, float scale);
void *_FontGetXFontSet(XyFont *font);
int _XyX_SysFontsCollect(XyDisplay *display, int verify, int force, int32_t minSize,
                         int32_t spacingMask, const char *registry, const char *encoding);
void XyX_WTextExtents(XyFontSize *size, const int32_t *text, int32_t count, int direction,
                      int32_t *ascent, int32_t *descent, int32_t *width);

Y_END_DECLS

#endif
