// Change flags: the names of the four flag sets, their texts and the
// conversions between scene change flags and update flags.
#include "y3d/Change.h"

#include "ycore/Log.h"

#include <string.h>

namespace {

// One table row. The row order decides the order of the text, not the value of the bit.
struct _FlagName {
  uint32_t Bit;
  const char *Name;
};

// Scene change flags in the order of their text: LIGHT, LIGHT_SAMPLING and
// CAMERA come after the texture bits.
const _FlagName _SceneNames[] = {
  {0x1, "ITEM_NAME"},           {0x2, "SELECTION"},
  {0x4, "LOCK_UNLOCK"},         {0x8, "WIREFRAME"},
  {0x10, "HIDE_UNHIDE"},        {0x100, "NodeTRANSFORM"},
  {0x200, "HIERARCHY"},         {0x400, "PointSetALL"},
  {0x800, "SplineSHAPE"},       {0x1000, "SplineCONNECTIVITY"},
  {0x2000, "FACE"},             {0x8000, "MeshSHAPE"},
  {0x10000, "MeshTRANSFORM"},   {0x20000, "VERTEX_NORMAL"},
  {0x40000, "VERTEX_ATTRIBUTE"}, {0x4000, "MeshCONNECTIVITY"},
  {0x80000, "MaterialTYPE"},    {0x100000, "MaterialPARAM"},
  {0x200000, "TextureIMAGE"},   {0x400000, "TextureMAPPING"},
  {0x800000, "TextureFILTERING"}, {0x20, "LIGHT"},
  {0x40, "LIGHT_SAMPLING"},     {0x80, "CAMERA"},
  {0x1000000, "READ_TEXTURES"}, {0x2000000, "SCHEMATICS"},
  {0x4000000, "ANIMATION"},     {0x8000000, "AnimationTIME"},
  {0x10000000, "AnimationSUBFRAME"}, {0x20000000, "AnimationSELECTION"},
  {0x40000000, "ATTRIBUTES"},   {0x80000000u, "PRE_VISUALIZE"},
};

// Update flags in the order of their text; the bits without a name are left out.
const _FlagName _UpdateNames[] = {
  {0x1, "ITEM_NAME"},          {0x2, "SELECTION"},
  {0x4, "LOCK_UNLOCK"},        {0x8, "WIREFRAME"},
  {0x10, "HIDE_UNHIDE"},       {0x20, "LIGHT"},
  {0x40, "LIGHT_SAMPLING"},    {0x80, "CAMERA"},
  {0x100, "NodeTRANSFORM"},    {0x200, "HIERARCHY"},
  {0x400, "PointSetALL"},      {0x800, "SplineSHAPE"},
  {0x1000, "SplineCONNECTIVITY"}, {0x2000, "FACE"},
  {0x8000, "MeshSHAPE"},       {0x10000, "MeshTRANSFORM"},
  {0x20000, "VERTEX_NORMAL"},  {0x40000, "VERTEX_ATTRIBUTE"},
  {0x4000, "MeshCONNECTIVITY"}, {0x80000, "REMOVE_STRIPS"},
  {0x100000, "EDGES"},         {0x200000, "TRIANGULATE"},
  {0x1000000, "TextureIMAGE"}, {0x2000000, "TextureMAPPING"},
  {0x4000000, "TextureFILTERING"}, {0x40000000, "ATTRIBUTES"},
  {0x400000, "MaterialTYPE"},  {0x800000, "MaterialPARAM"},
};

// These bits are a numbering of their own: 0x40 is ATTRIBUTES here but LIGHT_SAMPLING in the two
// tables above, so a flag word must go to the function for its own set.
const _FlagName _RendererNames[] = {
  {0x1, "WINDOW_SIZE"},          {0x2, "WINDOW_EXPOSE"},
  {0x4, "EXPOSURE"},             {0x8, "RAY_SETTINGS"},
  {0x10, "ACCELERATOR_SETTINGS"}, {0x20, "PHOTONMAP_SETTINGS"},
  {0x40, "ATTRIBUTES"},
};

// Bits for the kinds of call; their text is always coloured, since Y3dCallFlags_ToString has no
// colour argument.
const _FlagName _CallNames[] = {
  {0x1, "CHANGEPROCS"}, {0x2, "OUTPUTS"}, {0x4, "NODE_UPDATEPROCS"}, {0x8, "SCENE_CALLBACKS"},
};

// The names of the set bits joined by "|", each optionally in green; "-" for none.
template <size_t N>
char *_FlagsText(uint32_t flags, bool colour, char *buffer, const _FlagName (&names)[N])
{
  // The length is not checked while appending. The caller's buffer must hold all the names that
  // can be set, their separators and, with colour, two codes around each name.
  if (!buffer)
    return nullptr;
  // The text is built with strcat, which needs a terminated string to start from; the empty start
  // also tells the loop whether a separator is due.
  buffer[0] = 0;
  for (const _FlagName &n : names) {
    if (!(flags & n.Bit))
      continue;
    if (buffer[0])
      strcat(buffer, "|");
    if (colour)
      strcat(buffer, YCodeGreen);
    strcat(buffer, n.Name);
    if (colour)
      strcat(buffer, YCodeNormal);
  }
  // Reached for zero and also when only bits without a name are set: update flag 0x8000000 alone
  // gives "-", so that text doesn't prove the word is zero.
  if (!buffer[0])
    strcpy(buffer, "-");
  return buffer;
}

} // namespace

// The text follows the table: 0x180 reads NodeTRANSFORM|CAMERA here, while Y3dUpdateFlags_ToString
// gives CAMERA|NodeTRANSFORM. Only the lowest bit of colour counts, so 2 means no colour.
char *Y3dSceneChangeFlags_ToString(uint32_t flags, int colour, char *buffer)
{
  return _FlagsText(flags, colour & 1, buffer, _SceneNames);
}

char *Y3dUpdateFlags_ToString(uint32_t flags, int colour, char *buffer)
{
  return _FlagsText(flags, colour & 1, buffer, _UpdateNames);
}

char *Y3dRendererChangeFlags_ToString(uint32_t flags, int colour, char *buffer)
{
  return _FlagsText(flags, colour & 1, buffer, _RendererNames);
}

char *Y3dCallFlags_ToString(uint32_t flags, char *buffer)
{
  return _FlagsText(flags, true, buffer, _CallNames);
}

// Converts three flags only: the node transform and the two material flags. Others are left out of
// the result and reported. By the tables, 0x80100 becomes 0x400100.
uint32_t Y3dSceneChangeFlags_ToUpdateFlags(uint32_t changeFlags)
{
  // The node transform has the same bit in both sets, so it passes through unchanged; the material
  // bits differ and are mapped one by one.
  uint32_t update = changeFlags & Y3DCHANGE_NodeTRANSFORM;
  if (changeFlags & Y3DCHANGE_MaterialTYPE)
    update |= Y3DUPDATE_MaterialTYPE;
  if (changeFlags & Y3DCHANGE_MaterialPARAM)
    update |= Y3DUPDATE_MaterialPARAM;
  constexpr uint32_t converted =
      Y3DCHANGE_NodeTRANSFORM | Y3DCHANGE_MaterialTYPE | Y3DCHANGE_MaterialPARAM;
  // Whatever the lines above don't convert must be missing from the converted mask, or it would be
  // lost without a message. A new conversion therefore needs a change in both places.
  if (const uint32_t dropped = changeFlags & ~converted) {
    char names[Y3DFLAGS_TEXT_SIZE];
    // The text is made from the dropped bits alone, so CAMERA together with NodeTRANSFORM reports
    // just CAMERA.
    YDiag(YCodeYellow, "Could not convert flags%s %08x (%s)", YCodeNormal, dropped,
          Y3dSceneChangeFlags_ToString(dropped, 1, names));
  }
  return update;
}

// Covers more than the opposite direction: names, selection, locks, wireframe, attributes and
// textures convert as well. So a result may hold flags that Y3dSceneChangeFlags_ToUpdateFlags
// would drop again.
uint32_t Y3dUpdateFlags_ToChangeFlags(uint32_t updateFlags)
{
  // These flags share their bit in both sets. LIGHT and HIERARCHY do too, but they are not listed
  // and so count as dropped.
  constexpr uint32_t kept = Y3DUPDATE_ITEM_NAME | Y3DUPDATE_SELECTION | Y3DUPDATE_LOCK_UNLOCK |
                            Y3DUPDATE_WIREFRAME | Y3DUPDATE_NodeTRANSFORM | Y3DUPDATE_ATTRIBUTES;
  // Material and texture bits sit three places higher among the update flags.
  constexpr uint32_t moved = Y3DUPDATE_MaterialTYPE | Y3DUPDATE_MaterialPARAM |
                             Y3DUPDATE_TextureIMAGE | Y3DUPDATE_TextureMAPPING |
                             Y3DUPDATE_TextureFILTERING;
  // The mask must come before the shift, or unrelated bits would land on other flags. For
  // 0x400100, 0x100 stays and 0x400000 becomes 0x80000, giving 0x80100.
  uint32_t change = (updateFlags & kept) | ((updateFlags & moved) >> 3);
  if (const uint32_t dropped = updateFlags & ~(kept | moved))
    YDiag(YCodeYellow, "Could not convert flags%s %08x of %08x", YCodeNormal, dropped,
          updateFlags);
  return change;
}
