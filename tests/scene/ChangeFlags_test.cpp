// Change flags: the texts of the four flag sets in their own orders, and the
// conversions between scene change flags and update flags with the warnings
// for what they drop.
#include "SceneTest.h"

namespace change_flags_test {

using namespace scene_test;

// Runs one of the text functions on a buffer that already holds text, so a function that writes
// nothing, even for flags of 0, is noticed. The result is copied into a string before the buffer
// goes out of scope.
std::string Text(char *(*toString)(uint32_t, int, char *), uint32_t flags, int colour = 0)
{
  char buffer[Y3DFLAGS_TEXT_SIZE] = "stale";
  return toString(flags, colour, buffer);
}

TEST(Y3dChangeFlags, TextsFollowEachSetsOrder)
{
  // The names come in the order of each set's own table, not by bit value: 0x8020 gives MeshSHAPE
  // (0x8000) before LIGHT (0x20). The same bit can also differ between sets: 0x80000000 is
  // PRE_VISUALIZE for scene changes but has no name among the update flags, where 0xB8000020
  // leaves just LIGHT.
  struct Case {
    char *(*ToString)(uint32_t, int, char *);
    uint32_t Flags;
    const char *Text;
  } cases[] = {
    {Y3dSceneChangeFlags_ToString, 0, "-"},
    {Y3dSceneChangeFlags_ToString, 0x101, "ITEM_NAME|NodeTRANSFORM"},
    {Y3dSceneChangeFlags_ToString, 0x8020, "MeshSHAPE|LIGHT"}, // LIGHT comes late
    {Y3dSceneChangeFlags_ToString, 0x4000 | 0x40000, "VERTEX_ATTRIBUTE|MeshCONNECTIVITY"},
    {Y3dSceneChangeFlags_ToString, 0x80000080, "CAMERA|PRE_VISUALIZE"},
    {Y3dUpdateFlags_ToString, 0x8000000, "-"}, // a bit without a name
    {Y3dUpdateFlags_ToString, 0xB8000020, "LIGHT"},
    {Y3dUpdateFlags_ToString, 0x40400000 | 0x1000000, "TextureIMAGE|ATTRIBUTES|MaterialTYPE"},
    {Y3dUpdateFlags_ToString, 0x80000 | 0x4000, "MeshCONNECTIVITY|REMOVE_STRIPS"},
    {Y3dRendererChangeFlags_ToString, 0x41, "WINDOW_SIZE|ATTRIBUTES"},
    {Y3dRendererChangeFlags_ToString, 0, "-"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Text(c.ToString, c.Flags), c.Text) << std::hex << c.Flags;
}

TEST(Y3dChangeFlags, ColourWrapsNamesButNotSeparators)
{
  const std::string green = YCodeGreen, normal = YCodeNormal;
  EXPECT_EQ(Text(Y3dSceneChangeFlags_ToString, 0x3, 1),
            green + "ITEM_NAME" + normal + "|" + green + "SELECTION" + normal);
  // Colour 2 gives the same plain text as 0, so the argument is not a simple yes or no.
  EXPECT_EQ(Text(Y3dSceneChangeFlags_ToString, 0x3, 2), "ITEM_NAME|SELECTION");
  char buffer[Y3DFLAGS_TEXT_SIZE];
  // The call flags take no colour argument and come out coloured regardless; only the "-" for no
  // flags stays plain.
  EXPECT_EQ(std::string(Y3dCallFlags_ToString(0x9, buffer)),
            green + "CHANGEPROCS" + normal + "|" + green + "SCENE_CALLBACKS" + normal);
  EXPECT_STREQ(Y3dCallFlags_ToString(0, buffer), "-");
  // Every bit of every set at once fits the buffer.
  EXPECT_LT(Text(Y3dSceneChangeFlags_ToString, 0xFFFFFFFF, 1).size(), (size_t)Y3DFLAGS_TEXT_SIZE);
}

TEST(Y3dChangeFlags, ConversionsKeepMoveOrDropWithAWarning)
{
  // Bits known to both sets under the same value stay, such as 0x100. A middle group moves by
  // three places: 0x180000 << 3 = 0xC00000, and back 0x7C00000 >> 3 = 0xF80000. Bits without a
  // counterpart, such as 0x8000, are dropped, and the warning gives them beside the whole input.
  struct Case {
    uint32_t (*Convert)(uint32_t);
    uint32_t In, Out;
    const char *Warning; // null: none
  } cases[] = {
    {Y3dSceneChangeFlags_ToUpdateFlags, 0x180100, 0xC00100, nullptr},
    {Y3dSceneChangeFlags_ToUpdateFlags, 0x8000, 0, "Could not convert flags"},
    {Y3dSceneChangeFlags_ToUpdateFlags, 0x8100, 0x100, "00008000 (\x1b[32mMeshSHAPE"},
    {Y3dUpdateFlags_ToChangeFlags, 0x4000000, 0x800000, nullptr},
    {Y3dUpdateFlags_ToChangeFlags, 0x7C00000, 0xF80000, nullptr},
    {Y3dUpdateFlags_ToChangeFlags, 0x4000010F, 0x4000010F, nullptr},
    {Y3dUpdateFlags_ToChangeFlags, 0x8000, 0, "00008000 of 00008000"},
    {Y3dUpdateFlags_ToChangeFlags, 0x80000101, 0x101, "80000000 of 80000101"},
  };
  for (const Case &c : cases) {
    // Set inside the lambda, so the value and the printed text come from one and the same call.
    uint32_t out = 0;
    std::string printed = Printed([&] { out = c.Convert(c.In); });
    EXPECT_EQ(out, c.Out) << std::hex << c.In;
    // A part of the warning is enough, but a conversion that loses nothing must print nothing at
    // all.
    if (c.Warning)
      EXPECT_NE(printed.find(c.Warning), std::string::npos) << printed;
    else
      EXPECT_EQ(printed, "") << std::hex << c.In;
  }
}

} // namespace change_flags_test
