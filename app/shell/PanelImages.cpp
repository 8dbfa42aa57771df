// The 3D panel's built-in images and the 3D windows' cursors, painted from
// a few shapes on small grids.
#include "yapp/PanelImages.h"

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "yimage/Image.h"
#include "xy/ImageDraw.h"

// Makes small pictures from shape functions that tell whether a point is ink. For the images,
// Y3dp_PanelImagesInit runs a shape over a 32 x 32 buffer and writes colour and alpha. For the
// cursors, Y3dp_CursorsInit turns a shape into XPM text twice, the second time grown by a point as
// the mask. Pictures that already have pixels come in through Y3dp_ImageOnPixels and tables of
// slots. Images are made only where a pointer is null, and releasing nulls it, so both can be
// repeated.
YpImage *_Image_JointBig = nullptr, *_Image_Plugin = nullptr, *_Image_Plugin_Active = nullptr,
        *_Image_Plugin_Armed = nullptr, *_Image_Key = nullptr, *_Image_Key_Active = nullptr,
        *_Image_Key_Armed = nullptr, *_Image_Folder = nullptr, *_Image_FolderOpen = nullptr,
        *_Image_FolderSave = nullptr, *_Image_FolderSaveOpen = nullptr;
XyCursor Y3dp_BusyCursor, Y3dp_OrbitCursor, Y3dp_TrackZoomCursor, Y3dp_TrackCursor,
    Y3dp_ZoomCursor, Y3dp_DollyCursor, Y3dp_RollCursor;

// Returns null for a null picture or a failed allocation; otherwise the caller holds one count.
// Pixels must supply Width * Height * 4 bytes, so 1024 for a 16 x 16 picture.
YpImage *Y3dp_ImageOnPixels(const YpCImage *picture)
{
  YpImage *image = picture ? (YpImage *)YObject_New(&YpImage_class) : nullptr;
  if (!image)
    return nullptr;
  image->Header.RefCnt++;
  image->Width = picture->Width;
  image->Height = picture->Height;
  YpImage_SetPixels(image, YpPIXEL_RGBA, 4, YRESTYPE_UINT8, (void *)picture->Pixels, 1);
  return image;
}

// Filled slots are left alone, and one whose image couldn't be made stays null for the next call
// to try. A null table counts as empty.
void Y3dp_PictureImagesMake(const Y3dpPictureImage *slots, int64_t count)
{
  for (int64_t i = 0; slots && i < count; i++)
    if (!*slots[i].Image)
      *slots[i].Image = Y3dp_ImageOnPixels(slots[i].Picture);
}

void Y3dp_PictureImagesRelease(const Y3dpPictureImage *slots, int64_t count)
{
  for (int64_t i = 0; slots && i < count; i++) {
    // The slot is emptied before the delete, so two entries naming the same Image pointer delete
    // it only once.
    YpImage *image = *slots[i].Image;
    *slots[i].Image = nullptr;
    if (image)
      _Y_Delete(&image->Header);
  }
}

namespace {

// Whether the grid point (x, y), measured from the grid's centre, is ink.
using _Shape = std::function<bool(float x, float y)>;

// The width straddles the radius: a radius of 9 and a width of 2 give ink from 8 to 10.
bool _Ring(float x, float y, float radius, float width)
{
  return fabsf(hypotf(x, y) - radius) <= width * 0.5f;
}

bool _Bar(float x, float y, float halfLength, float halfWidth)
{
  return fabsf(x) <= halfLength && fabsf(y) <= halfWidth;
}

// An arrow head at distance d along the axis (dx, dy), pointing outwards.
bool _Head(float x, float y, float dx, float dy, float d)
{
  // The axis has to be of unit length. The head is 4 long and widens backwards from its tip: with
  // d = 14 the tip is at 14, and at 12 it reaches 2 to each side.
  const float along = x * dx + y * dy, across = fabsf(-x * dy + y * dx);
  return along <= d && along >= d - 4 && across <= d - along;
}

// The images, 32 pixels square, RGBA with 8-bit components: ink in the
// colour, the rest transparent.
struct _ImageSpec {
  YpImage **Image;
  _Shape Shape;
  uint8_t Color[3];
};

void _Paint(YpImage *image, const _Shape &shape, const uint8_t color[3])
{
  YpPixelBuffer *buffer = image->PixelBuffers_Count ? image->PixelBuffers[0] : nullptr;
  if (!buffer || !buffer->Data)
    return;
  for (int64_t y = 0; y < image->Height; y++) {
    uint8_t *row = buffer->Data + y * buffer->BytesPerRow;
    for (int64_t x = 0; x < image->Width; x++) {
      // Samples pixel centres and turns y upwards: on 32 pixels column 0 lies at -15.5 and row 0
      // at +15.5.
      const bool ink = shape((float)x - (float)image->Width / 2 + 0.5f,
                             (float)image->Height / 2 - (float)y - 0.5f);
      uint8_t *p = row + 4 * x;
      // Transparent pixels get the colour too, so filtering across an edge fades the alpha without
      // darkening the colour.
      p[0] = color[0], p[1] = color[1], p[2] = color[2];
      p[3] = ink ? 255 : 0;
    }
  }
}

// Adding to a coordinate moves the shape the other way: y + 2 puts the square at -12 to 8. The
// knob spans 6 to 14 and so overlaps it.
bool _Plugin(float x, float y)
{
  // A piece of a puzzle: a square with a knob on top.
  return _Bar(x, y + 2, 10, 10) || hypotf(x, y - 10) <= 4;
}

bool _Key(float x, float y)
{
  // A key-frame diamond.
  return fabsf(x) + fabsf(y) <= 12;
}

bool _Joint(float x, float y)
{
  // A ball with a bone.
  return hypotf(x, y + 6) <= 7 || (fabsf(x) <= 3 && y >= -6 && y <= 14);
}

// The body covers y from -10 to 6 and the tab from 6 to 10, so they meet without a gap.
bool _Folder(float x, float y)
{
  // A folder: the body with its tab on the upper left.
  return _Bar(x, y + 2, 12, 8) || _Bar(x + 7, y - 8, 5, 2);
}

bool _FolderOpen(float x, float y)
{
  // The back and the front flap tilted open below it.
  return _Bar(x, y + 4, 12, 6) || _Bar(x + 7, y - 4, 5, 2) ||
         (y <= -6 && y >= -12 && x >= -12 + (y + 12) * 0.5f && x <= 14 + (y + 12) * 0.5f);
}

// An arrow into the folder, cut out of it.
bool _SaveArrow(float x, float y)
{
  // Points down: the shaft ends at y = -1, where the head is widest, and the tip is at y = -5.
  return _Bar(x, y - 3, 2, 4) || _Head(x, y, 0, -1, 5);
}
bool _FolderSave(float x, float y) { return _Folder(x, y) && !_SaveArrow(x, y); }
bool _FolderSaveOpen(float x, float y) { return _FolderOpen(x, y) && !_SaveArrow(x, y); }

// The cursors, 32 points square with their hot spot in the middle.
std::vector<std::string> _CursorXPM(const _Shape &shape, int grow)
{
  // The XPM header gives 32 columns, 32 rows, 2 colours and 1 character per point. A space is
  // background, an X is ink, and the 32 rows follow.
  std::vector<std::string> lines = {"32 32 2 1", "  s background", "X s foreground"};
  for (int y = 0; y < 32; y++) {
    // With grow 0 only the point itself is tested; with 1 its 3 x 3 surroundings are, which
    // thickens the shape by a point all round. Both inner loops end at the first hit.
    std::string row(32, ' ');
    for (int x = 0; x < 32; x++)
      for (int dy = -grow; dy <= grow && row[x] == ' '; dy++)
        for (int dx = -grow; dx <= grow && row[x] == ' '; dx++)
          if (shape((float)(x + dx - 15), (float)(15 - y - dy)))
            row[x] = 'X';
    lines.push_back(row);
  }
  return lines;
}

bool _Orbit(float x, float y) { return _Ring(x, y, 9, 2) || (hypotf(x, y) <= 1.5f); }
bool _Track(float x, float y)
{
  // Swapped arguments turn the bar upright. The bars end at 12, inside the heads, which begin at
  // 10.
  return _Bar(x, y, 12, 1) || _Bar(y, x, 12, 1) || _Head(x, y, 1, 0, 14) ||
         _Head(x, y, -1, 0, 14) || _Head(x, y, 0, 1, 14) || _Head(x, y, 0, -1, 14);
}
bool _Dolly(float x, float y)
{
  return _Bar(y, x, 12, 1) || _Head(x, y, 0, 1, 14) || _Head(x, y, 0, -1, 14);
}
bool _Roll(float x, float y) { return (_Ring(x, y, 10, 2) && y >= -4) || _Head(x, y, -1, 0, 14); }
bool _Zoom(float x, float y)
{
  return _Ring(x + 3, y - 3, 7, 2) || (fabsf(x - y) <= 1.5f && x > 2 && x < 12);
}
bool _TrackZoom(float x, float y) { return _Track(x, y) || _Ring(x, y, 6, 2); }

struct _CursorSpec {
  XyCursor *Cursor;
  bool (*Shape)(float, float);
  bool YellowInk;
};

const YcRGBAiColor _Yellow = {0xFFFF, 0xFFFF, 0, 0xFFFF};
const YcRGBAiColor _Black = {0, 0, 0, 0xFFFF};

} // namespace

void Y3dp_PanelImagesInit(void)
{
  static const _ImageSpec specs[] = {
      {&_Image_JointBig, _Joint, {230, 200, 120}},
      {&_Image_Plugin, _Plugin, {170, 170, 170}},
      {&_Image_Plugin_Active, _Plugin, {255, 255, 255}},
      {&_Image_Plugin_Armed, _Plugin, {255, 200, 60}},
      {&_Image_Key, _Key, {170, 170, 170}},
      {&_Image_Key_Active, _Key, {255, 80, 80}},
      {&_Image_Key_Armed, _Key, {255, 200, 60}},
      {&_Image_Folder, _Folder, {230, 190, 70}},
      {&_Image_FolderOpen, _FolderOpen, {255, 215, 100}},
      {&_Image_FolderSave, _FolderSave, {230, 190, 70}},
      {&_Image_FolderSaveOpen, _FolderSaveOpen, {255, 215, 100}},
  };
  for (const _ImageSpec &s : specs) {
    // An existing image is kept, as its pointer may have been handed on, like _Image_JointBig to
    // the joint-node class.
    if (*s.Image)
      continue;
    if ((*s.Image = YpImage_New(32, 32, YpPIXEL_RGBA, 4, 3, 1))) {
      (*s.Image)->Header.RefCnt++;
      _Paint(*s.Image, s.Shape, s.Color);
    }
  }
}

void Y3dp_PanelImagesFree(void)
{
  for (YpImage **image : {&_Image_JointBig, &_Image_Plugin, &_Image_Plugin_Active,
                          &_Image_Plugin_Armed, &_Image_Key, &_Image_Key_Active,
                          &_Image_Key_Armed, &_Image_Folder, &_Image_FolderOpen,
                          &_Image_FolderSave, &_Image_FolderSaveOpen}) {
    if (*image)
      _Y_Delete(&(*image)->Header);
    *image = nullptr;
  }
}

void Y3dp_CursorsInit(XyDisplay *display)
{
  static const _CursorSpec specs[] = {
      {&Y3dp_OrbitCursor, _Orbit, true},      {&Y3dp_TrackCursor, _Track, true},
      {&Y3dp_DollyCursor, _Dolly, true},      {&Y3dp_RollCursor, _Roll, true},
      {&Y3dp_TrackZoomCursor, _TrackZoom, false}, {&Y3dp_ZoomCursor, _Zoom, false},
  };
  for (const _CursorSpec &s : specs) {
    std::vector<std::string> shape = _CursorXPM(s.Shape, 0), mask = _CursorXPM(s.Shape, 1);
    // These hold pointers into the strings of shape and mask, which have to stay unchanged until
    // the cursor is made.
    std::vector<const char *> shapeLines, maskLines;
    for (const std::string &line : shape)
      shapeLines.push_back(line.c_str());
    for (const std::string &line : mask)
      maskLines.push_back(line.c_str());
    // The first colour is the mask's rim, the second the ink.
    XyCursor_InitFromXPMs(display, s.Cursor, shapeLines.data(), s.YellowInk ? &_Black : &_Yellow,
                          s.YellowInk ? &_Yellow : &_Black, maskLines.data());
  }
  XyCursor_InitFromBuiltIn(display, &Y3dp_BusyCursor, 3);
}

void Y3dp_CursorsFree(void)
{
  for (XyCursor *cursor : {&Y3dp_BusyCursor, &Y3dp_OrbitCursor, &Y3dp_TrackZoomCursor,
                           &Y3dp_RollCursor, &Y3dp_TrackCursor, &Y3dp_ZoomCursor,
                           &Y3dp_DollyCursor})
    XyCursor_FreeContents(cursor);
}
