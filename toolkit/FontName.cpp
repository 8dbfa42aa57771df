// Font names: the parser of FreeType and X core font names, the table of
// style names and their flags, and the display names of font sizes.
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <iterator>

#include "ycore/Log.h"
#include "ycore/Result.h"
#include "xy/Font.h"
#include "FontPrivate.h"

namespace {

// A field holds up to 63 characters, which with the terminator fills the 64-byte buffers of the
// parser. A larger value needs larger buffers there and at the callers.
constexpr int kFieldMax = 63;

struct _StyleFlags {
  const char *Name;
  int32_t Flags;
};

// Names are matched whole, ignoring case, so a spelling with a blank and one without need a row
// each. A name without a row gets flags 0.
const _StyleFlags _StyleTable[] = {
  {"Light", 18}, {"Light Oblique", 66}, {"LightOblique", 66}, {"Light Italic", 34},
  {"Book", 19}, {"BookOblique", 67}, {"Book Oblique", 67},
  {"Regular", 20}, {"Roman", 20}, {"SH", 20},
  {"Oblique", 68}, {"ObliqueSH", 68}, {"Inclined", 68}, {"Italic", 36},
  {"Medium", 21}, {"Medium Sans", 21}, {"Medium Italic", 37}, {"Medium Italic Sans", 37},
  {"Medium Oblique", 69},
  {"Bold", 23}, {"Bold Sans", 23}, {"BoldSH", 23},
  {"BoldOblique", 71}, {"BoldObliqueSH", 71}, {"Bold Oblique", 71}, {"Bold Inclined", 71},
  {"Bold Italic", 39}, {"Bold Italic Sans", 39},
  {"Black", 24}, {"BlackOblique", 72}, {"Black Oblique", 72}, {"Black Inclined", 72},
  {"Black Italic", 40},
};

// Weight names of X logical font descriptions; the index is the code.
const char *const _XWeights[] = {nullptr, "extralight", "light", "demi", "regular", "medium",
                                 "demibold", "bold", "black", "extrablack"};

// Starts at 1 because slot 0 is null and must not reach strcasecmp; 0 is the answer for an unknown
// or empty weight.
int32_t _XWeightCode(const char *weight)
{
  for (int32_t code = 1; code < (int32_t)std::size(_XWeights); code++)
    if (!strcasecmp(weight, _XWeights[code]))
      return code;
  return 0;
}

// Appends a part of the composed X style name, after a blank unless it is
// the first part.
void _AppendStylePart(char *style, const char *part, bool &first)
{
  if (!first)
    strcat(style, " ");
  strcat(style, part);
  first = false;
}

// Text without a leading number, such as a field the name did not have, reads as 0.
int _ReadInt(const char *text)
{
  int value = 0;
  sscanf(text, "%d", &value);
  return value;
}

} // namespace

int32_t _FontStyleNameToFlags(const char *style)
{
  if (!style)
    return 0;
  for (const _StyleFlags &entry : _StyleTable)
    if (!strcasecmp(style, entry.Name))
      return entry.Flags;
  return 0;
}

// Fills the caller's buffers field by field, then derives flags, spacing and sizes. Empty or
// missing fields are not written, and in the X layout the style is appended to, so the text
// buffers must come in as empty strings. For example "adobe-helvetica-bold-12" in the plain layout
// gives four fields, style flags 23 and pixel size 12.
int _XyFont_ParseBody(const char *body, bool xcore, char *foundry, char *family, char *style,
                      XyFontNameInfo *info)
{
  char pixel[64] = "", point[64] = "", resX[64] = "", resY[64] = "", average[64] = "";
  char *const plainFields[] = {foundry, family, style, pixel};
  char *const xFields[] = {foundry, family, info->WeightName, info->Slant, info->SetWidth,
                           info->AddStyle, pixel, point, resX, resY, info->SpacingLetter,
                           average, info->CharsetRegistry, info->CharsetEncoding};
  char *const *fields = xcore ? xFields : plainFields;
  size_t fieldCount = xcore ? std::size(xFields) : std::size(plainFields);

  // Split at every dash; a field longer than 63 characters stops the parse
  // and does not count.
  int read = 0;
  size_t field = 0;
  int length = 0;
  char *target = fields[0];
  for (const char *p = body;; p++) {
    if (*p == '-' || *p == '\0') {
      read++;
      if (!*p)
        break;
      field++;
      length = 0;
      // Fields beyond the table are still counted and measured, but their text goes nowhere.
      target = field < fieldCount ? fields[field] : nullptr;
      continue;
    }
    if (length == kFieldMax)
      break;
    if (target) {
      // Terminating after each character keeps the field a valid string even when the parse stops
      // inside it.
      target[length] = *p;
      target[length + 1] = '\0';
    }
    length++;
  }

  if (!xcore) {
    info->StyleFlags = _FontStyleNameToFlags(style);
  } else {
    // The weight code is the base value and the slant bit is added to it, so an unknown weight
    // still keeps its slant.
    int32_t flags = _XWeightCode(info->WeightName);
    const char *slantWord = nullptr;
    // Setting bit 0x20 makes an ASCII letter lower case; an empty field turns into a blank and
    // matches no case.
    switch (info->Slant[0] | 0x20) {
    case 'r': flags |= XYFONT_ROMAN; break;
    case 'i': flags |= XYFONT_ITALIC, slantWord = "Italic"; break;
    case 'o': flags |= XYFONT_OBLIQUE, slantWord = "Oblique"; break;
    }
    info->StyleFlags = flags;
    switch (info->SpacingLetter[0] | 0x20) {
    case 'c': info->Spacing = XYFONT_CHARCELL; break;
    case 'm': info->Spacing = XYFONT_MONOSPACED; break;
    case 'p': info->Spacing = XYFONT_PROPORTIONAL; break;
    default: info->Spacing = 0;
    }
    // Composes the style from the parts that say something: weight "bold", slant "i" and set width
    // "normal" give "bold Italic". With three fields of 63 characters and "Oblique" the text needs
    // 200 bytes with its terminator.
    bool first = true;
    if (info->WeightName[0])
      _AppendStylePart(style, info->WeightName, first);
    if (slantWord)
      _AppendStylePart(style, slantWord, first);
    if (info->SetWidth[0] && strcasecmp(info->SetWidth, "normal"))
      _AppendStylePart(style, info->SetWidth, first);
    if (info->AddStyle[0])
      _AppendStylePart(style, info->AddStyle, first);
  }

  // Foundry, family and style must have been read. On this failure the text fields and style flags
  // are already written, while the sizes are not.
  if (read < 3)
    return YRES_CORRUPT_DATA;
  info->PixelSize = _ReadInt(pixel);
  info->PointSize = _ReadInt(point);
  info->ResolutionX = _ReadInt(resX);
  info->ResolutionY = _ReadInt(resY);
  info->AverageWidth = _ReadInt(average);
  // The plain layout has no point size, so there the pixel field alone decides: 12 is a fixed
  // size, while 0 or no field means scalable.
  info->Scalable = info->PixelSize == 0 && info->PointSize == 0;
  return YRES_SUCCESS;
}

int XyFont_ParseFontName(const char *name, char *foundry, char *family, char *style,
                         XyFontNameInfo *info)
{
  if (!name) {
    YDiag(YCodeYellow, "PXFontName is NULL");
    return YRES_NO_DATA;
  }
  // The dash after "X:" may be left out: "X:-adobe-..." and "X:adobe-..." both parse from "adobe".
  if (!strncmp(name, "X:", 2))
    return _XyFont_ParseBody(name[2] == '-' ? name + 3 : name + 2, true, foundry, family, style, info);
  // Steps over the leading dash of a plain name; an empty name stays at its terminator so that
  // nothing past it is read.
  return _XyFont_ParseBody(name[0] ? name + 1 : name, false, foundry, family, style, info);
}

// "AA:" for sizes drawn anti-aliased, then foundry, family, style and the
// whole pixel size.
static void _FormatName(char *buffer, size_t bufferSize, XyFont *font, int32_t pixelSize,
                        bool antiAliased)
{
  XyFontFamily *family = font->Family;
  // Missing parts leave their dashes in place, so the later fields keep their positions: without a
  // foundry the result looks like "--Helvetica-Bold-12".
  snprintf(buffer, bufferSize, "%s-%s-%s-%s-%d", antiAliased ? "AA:" : "",
           family && family->Foundry ? family->Foundry : "",
           family && family->Header.Name ? family->Header.Name : "",
           font->StyleName ? font->StyleName : "", pixelSize);
}

// The name is composed once and kept in the size, which owns the text; callers must not free it.
// Later changes to the size or its font do not show in a name already made.
char *XyFontSize_GetName(XyFontSize *size)
{
  if (!size)
    return nullptr;
  if (size->Name)
    return size->Name;
  if (!size->Font)
    return nullptr;
  char name[512];
  _FormatName(name, sizeof name, size->Font, (int32_t)size->PixelSize, size->AAFactor > 0);
  size->Name = strdup(name);
  return size->Name;
}

void XyFont_GetNameBySize(XyFont *font, int32_t pixelSize, int antiAliased, char *buffer,
                          int64_t bufferSize)
{
  if (!font || !buffer || bufferSize <= 0)
    return;
  // A name too long for the buffer is cut, but still terminated.
  _FormatName(buffer, (size_t)bufferSize, font, pixelSize, antiAliased);
  printf("%s() %s:%d [%s]\n", __func__, Y_FILE_NAME, __LINE__, buffer);
  fflush(stdout);
}

void XyFont_GetXName(XyFont *font, void *, char *buffer)
{
  YDiagImplementMe();
  printf("%s() %s:%d [%s]\n", __func__, Y_FILE_NAME, __LINE__,
         font && font->XName ? font->XName : "");
  fflush(stdout);
  if (buffer)
    buffer[0] = '\0';
}
