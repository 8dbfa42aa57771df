// A renderer's display settings packed into display flags, and the texts of
// display flags and pick-item flags.
#include "yrender/Rendering.h"

#include <string.h>

namespace {

struct _FlagName {
  uint32_t Bit;
  const char *Name;
};

// One argument yields both the constant and its text, so the two can't drift apart.
#define _DISPLAY(name) {Y3DDISPLAY_##name, #name}

constexpr _FlagName _DisplayNames[] = {
  _DISPLAY(WIREFRAME_UNSELECTED), _DISPLAY(WIREFRAME_SELECTED), _DISPLAY(SOLID),
  _DISPLAY(Z_BUFFER),             _DISPLAY(COLOR),              _DISPLAY(LIGHTING),
  _DISPLAY(TEXTURES),             _DISPLAY(CONTROLS),           _DISPLAY(SELECTED),
  _DISPLAY(LOCKED),               _DISPLAY(PICK),
};

#undef _DISPLAY

#define _ITEM(name) {Y3DITEM_##name, #name}

// The item bits have no constant for 0x8; its name is MATERIAL.
constexpr _FlagName _ItemNames[] = {
  _ITEM(WORLD_POSITION),   _ITEM(SURFACE),          _ITEM(ANIMATION_CURVE),
  {0x8, "MATERIAL"},       _ITEM(NODE),             _ITEM(MODEL),
  _ITEM(BRANCH),           _ITEM(TREE),             _ITEM(OBJECT),
  _ITEM(LIGHT),            _ITEM(CAMERA),           _ITEM(POINTSET),
  _ITEM(SPLINE),           _ITEM(SPLINE_SEGMENT),   _ITEM(SPLINE_CV),
  _ITEM(TANGENT_PREVIOUS), _ITEM(TANGENT_NEXT),     _ITEM(FACE),
  _ITEM(FACE_CONTOUR),     _ITEM(FACE_SURFACE),     _ITEM(MESH),
  _ITEM(POLYGROUP),        _ITEM(POLYGON),          _ITEM(EDGE),
  _ITEM(VERTEX),           _ITEM(SCHEM_COLLAPSEBUTTON),
};

#undef _ITEM

// The names of the set bits in table order, one blank apart; "-" for none.
template <size_t N> char *_ToString(uint32_t flags, const _FlagName (&names)[N], char *buffer)
{
  // No size is passed, so the buffer must hold every matching name, the blanks between them and
  // the terminator. A null buffer comes straight back.
  if (!buffer)
    return buffer;
  // The text must start out empty, because strcat and the tests of the first character read it.
  buffer[0] = '\0';
  for (const _FlagName &f : names)
    if (flags & f.Bit) {
      if (buffer[0])
        strcat(buffer, " ");
      strcat(buffer, f.Name);
    }
  // Bits without a table entry add nothing, so flags made only of those also give "-".
  if (!buffer[0])
    strcpy(buffer, "-");
  return buffer;
}

} // namespace

// The wireframe bits come from the Show settings, the others from the drawing mode. CONTROLS,
// SELECTED, LOCKED and PICK are never set here. A null renderer gives 0.
uint32_t Y3dRenderer_DisplayFlags(const Y3dRenderer *renderer)
{
  if (!renderer)
    return 0;
  const uint8_t mode = renderer->DrawingMode;
  uint32_t flags = 0;
  if (renderer->Show.UnselectedObjectWireframe)
    flags |= Y3DDISPLAY_WIREFRAME_UNSELECTED;
  if (renderer->Show.SelectedObjectWireframe)
    flags |= Y3DDISPLAY_WIREFRAME_SELECTED;
  if (mode & Y3DDRAWMODE_SOLID)
    flags |= Y3DDISPLAY_SOLID;
  if (mode & Y3DDRAWMODE_Z_BUFFER)
    flags |= Y3DDISPLAY_Z_BUFFER;
  if (mode & Y3DDRAWMODE_COLOR)
    flags |= Y3DDISPLAY_COLOR;
  if (mode & Y3DDRAWMODE_LIGHTING)
    flags |= Y3DDISPLAY_LIGHTING;
  // The mode bit alone is not enough: textures count as displayed only while Tx is set too.
  if ((mode & Y3DDRAWMODE_TEXTURES) && renderer->Tx)
    flags |= Y3DDISPLAY_TEXTURES;
  return flags;
}

// With all eleven names set, the text takes 109 bytes: 98 letters and underscores, 10 blanks and
// the terminator.
char *Y3dDisplayFlags_ToString(uint32_t flags, char *buffer)
{
  return _ToString(flags, _DisplayNames, buffer);
}

// All 26 names together need 249 bytes. Flags of 0x8 give "MATERIAL".
char *Y3d_ItemFlagsToString(uint32_t flags, char *buffer)
{
  return _ToString(flags, _ItemNames, buffer);
}
