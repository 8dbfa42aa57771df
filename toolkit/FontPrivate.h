// Names the font files share: the name parser's core, the FreeType
// library handle, adding FreeType styles, and the X side of font sizes.
#ifndef XY_TOOLKIT_FONTPRIVATE_H
#define XY_TOOLKIT_FONTPRIVATE_H

#include "xy/Font.h"

// One of a style's two size lists (plain or anti-aliased), as its array,
// count and capacity.
struct _XySizeList {
  XyFontSize ***Sizes;
  int64_t *Count, *Allocated;

  XyFontSize **begin() const { return *Sizes; }
  XyFontSize **end() const { return *Sizes + *Count; }
};

inline _XySizeList _XyFont_SizeList(XyFont *font, bool antiAliased)
{
  return antiAliased ? _XySizeList{&font->AASizes, &font->AASizes_Count, &font->AASizes_CountAllocated}
                     : _XySizeList{&font->Sizes, &font->Sizes_Count, &font->Sizes_CountAllocated};
}

// Parses the dash-separated body of a font name (without its leading dash)
// in the FreeType or the X core layout.
int _XyFont_ParseBody(const char *body, bool xcore, char *foundry, char *family, char *style,
                      XyFontNameInfo *info);
// The FreeType library, started on first use; false when it cannot start.
bool _XyFont_FTLibraryStart(void);
// The family of that foundry and name in the global list, made when missing.
XyFontFamily *_XyFont_Family(const char *foundry, const char *name);
// A FreeType style of the family for one face of a file, with its flags,
// kind bits, spacing and the standard sizes. When the family already has a
// style of that name, that style keeps its whole record.
XyFont *_XyFont_AddFTStyle(XyFontFamily *family, const char *path, int32_t faceIndex,
                           const char *styleName, uint8_t kind, uint16_t spacing);
// Frees the font directory texts and array.
void _XyFont_PathsFree(void);
// Frees the X font set of a size through its display's connection.
void _XyX_FontSetFree(XyFontSize *size);
// Detaches the X core fonts from a display that closes: their font sets
// are freed and their display links cleared.
void _XyX_FontsDisplayClose(XyDisplay *display);

#endif
