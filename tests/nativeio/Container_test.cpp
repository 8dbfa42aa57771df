// The container and the class dictionary: feature bits, chunk framing (4-
// and 8-byte lengths, empty and unknown chunks), flags-and-ID prefixes,
// dictionary order and super indices, and damaged files.
#include "NativeTest.h"

namespace native_container_test {

using namespace native_test;
using mesh_test::TestMesh;

TEST(NativeContainer, FeatureBitsFollowTheVersion)
{
  for (auto [version, bits] : {std::pair<uint32_t, uint32_t>{5, 0},
                               {6, 0x02},
                               {8, 0x06},
                               {9, 0x07},
                               {0x10000, 0x17},
                               {0x10001, 0x37}})
    EXPECT_EQ(_FormatFeatures(version), bits) << version;
}

TEST(NativeContainer, PrefixesGiveIDsOfEveryWidth)
{
  struct Case {
    Bytes Data;
    int64_t ID;
    int64_t Length;
  } cases[] = {
      {{0x00}, -1, 1},
      {{0x01, 200}, 200, 2},
      {{0x01, 0xFF}, 255, 2},
      {{0x02, 0x01, 0x02}, 0x102, 3},
      {{0x02, 0xFF, 0xFF}, -1, 3},
      {{0x04, 0, 0, 1, 0}, 256, 5},
      {{0x84, 0, 0, 0, 7}, 7, 5}, // the high bits are ignored
      {{0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 9}, 9, 9},
      {{0x03, 5}, -1, 1},
      {{0x04, 0, 0}, -1, 3}, // cut short
  };
  for (const Case &c : cases) {
    NCursor cursor{c.Data.data(), c.Data.data(), c.Data.data() + c.Data.size()};
    EXPECT_EQ(_PrefixRead(cursor), c.ID);
    EXPECT_EQ(cursor.At - c.Data.data(), c.Length);
  }
}

// The chunks of a test-written file, framed again with the width, with
// an empty DICT and an unknown chunk first.
Bytes Reframe(const Bytes &file, int width)
{
  Bytes out = Header(0x10001, 2, (uint8_t)width);
  Chunk(out, "DICT", {}, width);
  Chunk(out, "XTRA", {1, 2, 3, 4, 5}, width);
  for (size_t at = 16; at < file.size();) {
    uint64_t length = 0;
    for (int i = 0; i < 8; i++)
      length = length << 8 | file[at + 4 + i];
    Chunk(out, std::string((const char *)&file[at], 4).c_str(),
          Bytes(file.begin() + (long)at + 12, file.begin() + (long)(at + 12 + length)), width);
    at += 12 + length;
  }
  return out;
}

TEST(NativeContainer, ChunksOfEitherLengthWidthAreReadAndOthersSkipped)
{
  TestMesh mesh;
  mesh.Points(4);
  mesh.Group({{0, 1, 2, 3}});
  const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  ASSERT_EQ(memcmp(file.data(), "YLV3\0\1\0\1\0\0\0\2\x08\x20\0\0", 16), 0);
  ASSERT_EQ(memcmp(file.data() + 16, "DICT", 4), 0);
  for (int width : {4, 8}) {
    Loaded in(Reframe(file, width));
    ASSERT_EQ(in.Result, 0) << width;
    Y3dMesh *m = in.At<Y3dMesh>(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->VertexGeometry.NumOfVertices, 4);
    ASSERT_EQ(m->PolyGroups_Count, 1);
    EXPECT_EQ(m->PolyGroups[0]->Polygons[0].NumOfVertexNodes, 4);
  }
  // A chunk whose length runs past the data.
  Bytes cut = file;
  cut[16 + 11] += 1;
  cut.resize(16 + 12 + (cut[16 + 11] - 1));
  EXPECT_EQ(Loaded(cut).Result, YRES_CORRUPT_DATA);
}

TEST(NativeContainer, DamagedFilesFailCleanly)
{
  TestMesh mesh;
  mesh.Points(5);
  mesh.Group({{0, 1, 2, -1, 3, 4, 0}});
  mesh.M->SaveEdges = 1;
  Y3dMesh_CreateEdgesFromPolygons(&mesh.V, nullptr, 0, 0);
  const Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  // Every shorter file, and every byte changed, reads or fails without
  // reading outside the data.
  for (size_t n = 0; n < file.size(); n++) {
    scene_test::Printed(
        [&] { EXPECT_LE(Loaded(Bytes(file.begin(), file.begin() + (long)n)).Result, 0); });
  }
  for (size_t at = 16; at < file.size(); at++) {
    Bytes changed = file;
    changed[at] ^= 0xA5;
    scene_test::Printed([&] { Loaded(std::move(changed)); });
  }
  // An object ID far beyond what the file can hold.
  Bytes big = file;
  const size_t objs = 16 + 12 + (size_t)big[16 + 11] + ((size_t)big[16 + 10] << 8);
  ASSERT_EQ(memcmp(&big[objs], "OBJS", 4), 0);
  ASSERT_EQ(big[objs + 16], 0x04);
  big[objs + 17] = 0x7F;
  EXPECT_EQ(Loaded(big).Result, YRES_CORRUPT_DATA);
}

TEST(NativeContainer, WideRecordsFromFewBytesAreRefused)
{
  // Vertices whose attribute takes 2 MB each and stores nothing: 20 of
  // them would take 40 MB from a file of a few hundred bytes.
  TestMesh mesh;
  mesh.Points(20);
  ASSERT_EQ(
      Y3dVertexGeometry_VertexAttributeAdd(&mesh.V, nullptr, "Wide", YRESTYPE_FLOAT32, 1, nullptr),
      0);
  Bytes file = Save({&mesh.M->VertexGeometry.Geometry.Object});
  const char name[] = "Wide";
  auto at = std::search(file.begin(), file.end(), name, name + 5);
  ASSERT_NE(at, file.end());
  at += 5;
  const uint8_t wide[] = {0, YRESTYPE_FLOAT64_4, 0xFF, 0xFF};
  std::copy(wide, wide + 4, at);
  Loaded in(file);
  EXPECT_EQ(in.Result, YRES_CORRUPT_DATA);
  ASSERT_NE(in.At<Y3dMesh>(0), nullptr);
  EXPECT_EQ(in.At<Y3dMesh>(0)->VertexGeometry.NumOfVertices, 0);
}

// A dictionary entry: name, super index, a definition block of no resources.
void Entry(Bytes &b, const char *name, uint16_t super)
{
  PutText(b, name);
  Put(b, super, 2);
  b.insert(b.end(), {0xAC, 0xE0, 0, 2, 0, 0});
}

TEST(NativeContainer, DictionaryOrderSuperIndicesAndUnknownClasses)
{
  // Saving: ancestors join, superclasses come first, unrelated roots by name.
  YResContext context;
  YResContext_Init(&context);
  YResContext_ClassAddAChk(&context, &Y3dMesh_class.Core);
  YResContext_ClassAddAChk(&context, &Y3dNode_class);
  FILE *f = tmpfile();
  {
    NWriter out(f);
    ASSERT_EQ(_DictionarySave(&context, &out), 0);
  }
  const Bytes payload = Written(f);
  YResContext_FreeContents(&context);
  YResContext_Init(&context);
  ASSERT_EQ(
      _DictionaryLoad(&context, {payload.data(), payload.data(), payload.data() + payload.size()}),
      0);
  std::vector<std::string> names;
  for (int64_t i = 0; i < context.Classes_Count; i++)
    names.push_back(context.Classes[i]->Name);
  const auto at = [&](const char *name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_LT(at("Y3dObject"), at("Y3dGeometry"));
  EXPECT_LT(at("Y3dGeometry"), at("Y3dMesh"));
  EXPECT_EQ(context.Classes[at("Y3dMesh")]->Class, &Y3dMesh_class.Core);
  EXPECT_NE(context.Classes[at("Y3dMesh")]->Super, nullptr);
  YResContext_FreeContents(&context);

  // Reading: an unknown class keeps its place; a super index not yet read
  // is linked after all entries; a cycle of super indices is corrupt.
  Bytes dict;
  Put(dict, 3, 2);
  Entry(dict, "NoSuchClass", 0xFFFF);
  Entry(dict, "Y3dGeometry", 2);
  Entry(dict, "Y3dObject", 0xFFFF);
  YResContext_Init(&context);
  std::string printed = scene_test::Printed([&] {
    EXPECT_EQ(_DictionaryLoad(&context, {dict.data(), dict.data(), dict.data() + dict.size()}), 0);
  });
  EXPECT_NE(printed.find("SuperClass not in list yet"), std::string::npos);
  ASSERT_EQ(context.Classes_Count, 3);
  EXPECT_EQ(context.Classes[0]->Class, nullptr);
  EXPECT_EQ(context.Classes[1]->Class, &Y3dGeometry_class.Core);
  EXPECT_EQ(context.Classes[1]->Super, context.Classes[2]);
  YResContext_FreeContents(&context);

  Bytes cycle;
  Put(cycle, 2, 2);
  Entry(cycle, "A", 1);
  Entry(cycle, "B", 0);
  YResContext_Init(&context);
  scene_test::Printed([&] {
    EXPECT_EQ(_DictionaryLoad(&context, {cycle.data(), cycle.data(), cycle.data() + cycle.size()}),
              YRES_CORRUPT_DATA);
  });
  YResContext_FreeContents(&context);
}

} // namespace native_container_test
