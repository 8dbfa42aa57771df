// A renderer's display settings packed into display flags, and the texts of
// display flags and pick-item flags.
#include "yrender/Rendering.h"

#include <string.h>

namespace {

struct _FlagName {
  uint32_t Bit;
  const char *Name;
};

#define _DISPLAY(name) {Y3DDISPLAY_##name, #name}

constexpr _FlagName _DisplayNames[] = {
  _DISPLAY(WIREFRAME_UNSELECTED), _DISPLAY(WIREFRAME_SELECTED), _DISPLAY(SOLID),
  _DISPLAY(Z_BUFFER),             _DISPLAY(COLOR),              _DISPLAY(LIGHTING),
  _DISPLAY(TEXTURES),             _DISPLAY(CONTROLS),           _DISPLAY(SELECTED),
  _DISPLAY(LOCKED),               _DISPLAY(PICK),
};

#undef _DISPLAY

constexpr _FlagName _ItemNames[] = {
  {0x1, "WORLD_POSITION"},   {0x2, "SURFACE"},         {0x4, "ANIMATION_CURVE"},
  {0x8, "MATERIAL"},         {0x10, "NODE"},           {0x20, "MODEL"},
  {0x40, "BRANCH"},          {0x80, "TREE"},           {0x100, "OBJECT"},
  {0x200, "LIGHT"},          {0x400, "CAMERA"},        {0x800, "POINTSET"},
  {0x1000, "SPLINE"},        {0x2000, "SPLINE_SEGMENT"}, {0x4000, "SPLINE_CV"},
  {0x8000, "TANGENT_PREVIOUS"}, {0x10000, "TANGENT_NEXT"}, {0x20000, "FACE"},
  {0x40000, "FACE_CONTOUR"}, {0x80000, "FACE_SURFACE"}, {0x100000, "MESH"},
  {0x200000, "POLYGROUP"},   {0x400000, "POLYGON"},    {0x800000, "EDGE"},
  {0x1000000, "VERTEX"},     {0x10000000, "SCHEM_COLLAPSEBUTTON"},
};

// The names of the set bits in table order, one blank apart; "-" for none.
template <size_t N> char *_ToString(uint32_t flags, const _FlagName (&names)[N], char *buffer)
{
  if (!buffer)
    return buffer;
  buffer[0] = '\0';
  for (const _FlagName &f : names)
    if (flags & f.Bit) {
      if (buffer[0])
        strcat(buffer, " ");
      strcat(buffer, f.Name);
    }
  if (!buffer[0])
    strcpy(buffer, "-");
  return buffer;
}

} // namespace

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
  if ((mode & Y3DDRAWMODE_TEXTURES) && renderer->Tx)
    flags |= Y3DDISPLAY_TEXTURES;
  return flags;
}

char *Y3dDisplayFlags_ToString(uint32_t flags, char *buffer)
{
  return _ToString(flags, _DisplayNames, buffer);
}

char *Y3d_ItemFlagsToString(uint32_t flags, char *buffer)
{
  return _ToString(flags, _ItemNames, buffer);
}
