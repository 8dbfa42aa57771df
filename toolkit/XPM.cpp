// The XPM text reader shared by XPM images and XPM pixmaps.
#include "XPM.h"

#include <ctype.h>
#include <stdio.h>

// Sizes beyond what an X drawable can have are refused.
bool _XyXPM_ReadHeader(const char *line, _XyXPMHeader *h)
{
  // Numbers after the third, such as the characters per pixel, are not read.
  return line && sscanf(line, "%d %d %d", &h->Width, &h->Height, &h->NumColors) == 3 &&
         h->Width <= XYXPM_MAX_SIZE && h->Height <= XYXPM_MAX_SIZE && h->NumColors >= 0;
}

bool _XyXPM_ReadColorLine(const char *line, _XyXPMColorLine *c)
{
  if (!line || !line[0])
    return false;
  *c = _XyXPMColorLine();
  c->Key = (uint8_t)line[0];
  if (!line[1])
    return true;
  // Skips the key and the one character after it. That character exists, because a line of one
  // character has already returned, so this points at worst at the terminator.
  const char *fields = line + 2;
  // A partial match may already have filled some fields, which is why the record is reset before
  // the shorter forms are tried.
  if (sscanf(fields, "s %31s\tm %31s\tc %31s\t", c->Symbolic, c->Mono, c->Color) == 3)
    return true;
  *c = _XyXPMColorLine();
  c->Key = (uint8_t)line[0];
  if (sscanf(fields, "c %31s", c->Color) == 1)
    return true;
  c->Color[0] = 0;
  if (sscanf(fields, "s %31s", c->Symbolic) != 1)
    c->Symbolic[0] = 0;
  return true;
}

_XyXPMSymbol _XyXPM_Symbol(const char *s)
{
  static const char *const names[] = {"background", "bottomShadow", "foreground",
                                      "highlight",  "topShadow",    "trough"};
  // The index is returned as the enum value, so names must keep the order of _XyXPMSymbol.
  for (int i = 0; i < (int)(sizeof names / sizeof *names); i++) {
    size_t n = strlen(names[i]);
    if (!strncmp(s, names[i], n) && (!s[n] || !strcmp(s + n, "Color")))
      return (_XyXPMSymbol)i;
  }
  return XYXPM_NOT_SYMBOLIC;
}

bool _XyXPM_ParseHex(const char *text, uint16_t rgb[3])
{
  if (!text || text[0] != '#')
    return false;
  size_t n = 0;
  while (n < 13 && isxdigit((unsigned char)text[1 + n]))
    n++;
  if (text[1 + n] || (n != 3 && n != 6 && n != 9 && n != 12))
    return false;
  // With "#F80", k is 1 and max is 15, so the digits 15, 8 and 0 become 65535, 34952 and 0.
  size_t k = n / 3;
  uint32_t max = (1u << (4 * k)) - 1;
  for (int c = 0; c < 3; c++) {
    uint32_t v = 0;
    for (size_t i = 0; i < k; i++) {
      char d = text[1 + c * k + i];
      v = v * 16 + (uint32_t)(isdigit((unsigned char)d) ? d - '0' : (tolower(d) - 'a' + 10));
    }
    rgb[c] = (uint16_t)((uint64_t)v * 65535 / max);
  }
  return true;
}

int _XyXPM_TrueColorDigit(char c)
{
  static const char alphabet[] =
      "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // strchr also finds the terminator, so without the test a null character would count as digit
  // 64.
  const char *p = c ? strchr(alphabet, c) : nullptr;
  return p ? (int)(p - alphabet) : -1;
}

bool _XyXPM_TrueColorValue(const char *p, uint32_t *value)
{
  uint32_t v = 0;
  // The first character lands in the highest six bits. A terminator gives -1 and ends the loop, so
  // a short string is not read past its end.
  for (int i = 0; i < 4; i++) {
    int d = _XyXPM_TrueColorDigit(p[i]);
    if (d < 0)
      return false;
    v = v << 6 | (uint32_t)d;
  }
  *value = v & 0xFFFFFF;
  return true;
}
