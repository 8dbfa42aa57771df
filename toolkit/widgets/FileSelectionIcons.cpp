// The icons every file selection dialog and panel shares: folders (closed,
// open, and the two of the Save button), a file sheet, and the three states
// of the single-list and dual-list toggles. Each is painted once into an
// RGBA8 image from a few shapes and held until the toolkit shuts down.
#include "yimage/Draw.h"
#include "yimage/Image.h"
#include "FileSelectionBoxPrivate.h"
#include "../Private.h"

namespace {

struct _Canvas {
  YpImage *Image;

  // Colours are written 0xRRGGBBAA; the image takes them packed R first.
  void Fill(int x0, int y0, int x1, int y1, uint32_t rgba) const
  {
    YpImage_FillRectangleRGBAp8(Image, x0, y0, x1 - x0, y1 - y0, __builtin_bswap32(rgba));
  }
  // A filled box with a darker outline one pixel wide.
  void Box(int x0, int y0, int x1, int y1, uint32_t fill, uint32_t edge) const
  {
    Fill(x0, y0, x1, y1, edge);
    Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
  }
};

const uint32_t _FolderBack = 0xC8962EFF, _FolderFront = 0xF0BE46FF, _FolderEdge = 0x6E4A10FF,
               _Paper = 0xF4F4F0FF, _PaperEdge = 0x5A5A5AFF, _Arrow = 0x2E7D32FF,
               _Toggle = 0xB4B4B4FF, _ToggleActive = 0xE6E6E6FF, _ToggleArmed = 0x8CA8DCFF;

void _Folder(const _Canvas &c, bool open, bool save)
{
  c.Box(4, 6, 30, 16, _FolderBack, _FolderEdge);       // the tab
  c.Box(4, 12, 65, 58, _FolderBack, _FolderEdge);      // the back
  if (open) {
    c.Box(10, 8, 56, 40, _Paper, _PaperEdge);          // a sheet looking out
    c.Box(12, 26, 69, 60, _FolderFront, _FolderEdge);  // the front flap, tilted out
  } else {
    c.Box(4, 20, 65, 60, _FolderFront, _FolderEdge);
  }
  if (save) {                                          // a downward arrow into the folder
    c.Fill(30, 26, 40, 44, _Arrow);
    for (int i = 0; i < 9; i++)
      c.Fill(23 + i, 44 + i, 47 - i, 45 + i, _Arrow);
  }
}

void _File(const _Canvas &c)
{
  c.Box(26, 2, 70, 62, _Paper, _PaperEdge);
  c.Fill(58, 2, 70, 14, 0);                            // the folded corner
  for (int i = 0; i < 12; i++)
    c.Fill(58 + i, 2 + i, 59 + i, 14, _PaperEdge);
  for (int y = 22; y < 56; y += 6)                     // lines of text
    c.Fill(32, y, 64, y + 2, 0x9A9A9AFF);
}

// One list (single) or two side by side (dual) on a button face.
void _ListToggle(const _Canvas &c, bool dual, uint32_t face)
{
  c.Box(0, 0, 22, 22, face, 0x505050FF);
  const int lists = dual ? 2 : 1;
  for (int i = 0; i < lists; i++) {
    const int x0 = 3 + 9 * i, x1 = dual ? x0 + 7 : 19;
    c.Box(x0, 3, x1, 19, 0xFFFFFFFF, 0x303030FF);
    for (int y = 6; y < 17; y += 3)
      c.Fill(x0 + 2, y, x1 - 2, y + 1, 0x303030FF);
  }
}

YpImage *_Paint(int w, int h, int icon)
{
  YpImage *image = YpImage_New(w, h, YpPIXEL_RGBA, 4, 3, 1);
  if (!image)
    return nullptr;
  image->Header.RefCnt++;
  const _Canvas c{image};
  c.Fill(0, 0, w, h, 0);
  switch (icon) {
  case _FSBOX_FOLDER: _Folder(c, false, false); break;
  case _FSBOX_OPEN_FOLDER: _Folder(c, true, false); break;
  case _FSBOX_SAVE_FOLDER: _Folder(c, false, true); break;
  case _FSBOX_OPEN_SAVE_FOLDER: _Folder(c, true, true); break;
  case _FSBOX_FILE: _File(c); break;
  default: {
    const int state = (icon - _FSBOX_SINGLE) % 3;
    _ListToggle(c, icon >= _FSBOX_DUAL,
                state == 0 ? _Toggle : state == 1 ? _ToggleActive : _ToggleArmed);
  }
  }
  return image;
}

} // namespace

YpImage *_XyFSBox_Icons[_FSBOX_ICON_COUNT];

void _FSBoxInit(void)
{
  for (int i = 0; i < _FSBOX_ICON_COUNT; i++)
    if (!_XyFSBox_Icons[i])
      _XyFSBox_Icons[i] = i <= _FSBOX_OPEN_SAVE_FOLDER ? _Paint(69, 64, i)
                          : i == _FSBOX_FILE          ? _Paint(97, 64, i)
                                                      : _Paint(22, 22, i);
}

void _XyFSBoxFree(void)
{
  for (YpImage *&icon : _XyFSBox_Icons)
    _XyReleaseHeld(&icon);
  _XyFSBox_FreeTranslations();
}
