// Field tokens, prototypes, strings and user data fields of SOFTIMAGE files.
#include "softimageio/HrcTest.h"

namespace field_tokens_test {

using namespace hrc_test;

TEST(SoftimageFields, UnknownTokensSkipByTheirHighByte)
{
  struct Case {
    uint16_t Token;
    Bytes Data;
    int Result;
    long Consumed;
  } cases[] = {
    {0x0305, {1, 2, 3, 9}, 1, 3},
    {0xFF00, {0, 0, 0, 2, 7, 7, 9}, 1, 6},
    {0x0030, {9}, 0, 0},
  };
  for (const Case &c : cases) {
    MemFile m(c.Data);
    EXPECT_EQ(Y3dSI_FileSkipField(&m.F, c.Token), c.Result) << c.Token;
    EXPECT_EQ(m.Position(), c.Consumed) << c.Token;
    EXPECT_FALSE(m.F.Failed);
  }
  // A length past the end fails the file instead of reading on.
  MemFile m({0, 0, 1, 0, 5});
  Y3dSI_FileSkipField(&m.F, 0xFF00);
  EXPECT_TRUE(m.F.Failed);
}

// The slots a block body gives, by kind token.
Y3dSIPrototype *ReadBlock(const Bytes &body)
{
  MemFile m(body);
  return Y3dSI_PrototypeRead(&m.F);
}

TEST(SoftimageFields, PrototypeBlocks)
{
  // Only the end token: every slot absent.
  Y3dSIPrototype *p = ReadBlock({0, 0});
  ASSERT_NE(p, nullptr);
  for (int slot = 0; slot < Y3DSI_NUM_SLOTS; slot++)
    EXPECT_FALSE(Y3dSI_PrototypeHasList(p, slot));
  Y3dSI_PrototypeFree(&p);
  EXPECT_EQ(p, nullptr);

  // A kind twice keeps its second list; kind 4 is reported and its tokens
  // skipped; a count of 0 or below leaves the slot absent for reading.
  Bytes b;
  for (uint16_t v : {5, 2, 1, 0, 4, 2, 7, 0, 5, 3, 2, 1, 0, 3, 0, 8, 0xFFFF, 0})
    PutU16(b, v);
  testing::internal::CaptureStdout();
  p = ReadBlock(b);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("illegal token: 4"), std::string::npos);
  ASSERT_TRUE(Y3dSI_PrototypeHasList(p, Y3DSI_NODE));
  EXPECT_EQ(p->Counts[Y3DSI_NODE], 3);
  EXPECT_EQ(p->Lists[Y3DSI_NODE][0], 2);
  EXPECT_EQ(p->Lists[Y3DSI_NODE][1], 1);
  EXPECT_EQ(p->Counts[Y3DSI_SPLINE], 0);
  EXPECT_FALSE(Y3dSI_PrototypeHasList(p, Y3DSI_SPLINE));
  EXPECT_EQ(p->Counts[Y3DSI_MESH], -1);
  EXPECT_FALSE(Y3dSI_PrototypeHasList(p, Y3DSI_MESH));
  Y3dSI_PrototypeFree(&p);
}

TEST(SoftimageFields, AListWithoutItsEndStopsAtItsCount)
{
  // The node list has two tokens and no 0: a node record is its name and
  // its type, and the loop ends there rather than reading past the list.
  Bytes b;
  for (uint16_t v : {5, 2, 1, 2, 0})
    PutU16(b, v);
  PutText(b, "A");
  PutU16(b, 0);
  MemFile m(b);
  Y3dSIPrototype *p = Y3dSI_PrototypeRead(&m.F);
  Y3dModel *model = _NodeReadBinary(&m.F, nullptr, p);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(model->Node.Header.Name, "A");
  EXPECT_FALSE(m.F.Failed);
  model->Node.Header.RefCnt++;
  FreeTree(&model->Node);
  Y3dSI_PrototypeFree(&p);
}

TEST_F(HrcTest, WrittenNodeListsFollowTheVersion)
{
  for (auto [version, count] : {std::pair{0, 19}, {1, 21}, {4, 21}, {5, 24}, {6, 24}}) {
    Y3dSI_VERSION = version;
    Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Counts[Y3DSI_NODE], count) << version;
    EXPECT_EQ(p->Lists[Y3DSI_NODE][count - 1], 0) << version;
    EXPECT_EQ(Y3dSI_PrototypeHasList(p, Y3DSI_UDF), version >= 5) << version;
    EXPECT_EQ(Y3dSI_PrototypeHasList(p, Y3DSI_CLUSTER), version >= 1) << version;
    Y3dSI_PrototypeFree(&p);
  }
}

TEST_F(HrcTest, TheBlockListsKindsInItsOrderAndReadsBack)
{
  Y3dSIPrototype *p = Y3dSI_PrototypeForSave();
  FILE *file = tmpfile();
  Y3dSIFile f;
  Y3dSIFile_InitWrite(&f, file);
  Y3dSI_PrototypeWrite(&f, p);
  Bytes b((size_t)ftell(file));
  rewind(file);
  ASSERT_EQ(fread(b.data(), 1, b.size(), file), b.size());
  fclose(file);
  ASSERT_EQ(memcmp(b.data(), "PROT", 4), 0);
  std::vector<uint16_t> kinds;
  size_t at = 4;
  while (true) {
    const uint16_t kind = (uint16_t)(b[at] << 8 | b[at + 1]);
    if (!kind)
      break;
    kinds.push_back(kind);
    at += 4 + 2 * (size_t)(b[at + 2] << 8 | b[at + 3]);
  }
  EXPECT_EQ(at + 2, b.size());
  // Slots 10 and 11 (kinds 16, 17) have no builder.
  const std::vector<uint16_t> order = {5,  3,  18, 6,  7,  8,  12, 10, 11, 9,  13, 14, 15,
                                       19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
  EXPECT_EQ(kinds, order);
  Bytes body(b.begin() + 4, b.end());
  Y3dSIPrototype *q = ReadBlock(body);
  for (int slot = 0; slot < Y3DSI_NUM_SLOTS; slot++) {
    ASSERT_EQ(q->Counts[slot], p->Counts[slot]) << slot;
    for (int i = 0; i < p->Counts[slot]; i++)
      EXPECT_EQ(q->Lists[slot][i], p->Lists[slot][i]) << slot;
  }
  Y3dSI_PrototypeFree(&p);
  Y3dSI_PrototypeFree(&q);
}

TEST(SoftimageFields, Strings)
{
  FILE *file = tmpfile();
  Y3dSIFile f;
  Y3dSIFile_InitWrite(&f, file);
  EXPECT_FALSE(Y3dSI_StringWriteBinary(&f, nullptr));
  EXPECT_EQ(ftell(file), 1);
  fclose(file);

  // Strings longer than any fixed buffer are read whole; the end of the
  // file ends the last one.
  const std::string longName(3000, 'x');
  Bytes b;
  PutText(b, longName.c_str());
  b.insert(b.end(), {'a', 'b'});
  MemFile m(b);
  char *s = Y3dSI_StringReadBinary(&m.F);
  EXPECT_EQ(s, longName);
  free(s);
  s = Y3dSI_StringReadBinary(&m.F);
  EXPECT_STREQ(s, "ab");
  free(s);
  s = Y3dSI_StringReadBinary(&m.F);
  EXPECT_STREQ(s, "");
  free(s);

  MemFile q({'x', '"', 'h', 'i', '"', ' ', '"'});
  s = Y3dSI_StringReadAscii(&q.F);
  EXPECT_STREQ(s, "hi");
  free(s);
  s = Y3dSI_StringReadAscii(&q.F);
  EXPECT_STREQ(s, "");
  free(s);
  EXPECT_EQ(Y3dSI_StringReadAscii(&q.F), nullptr);
}

TEST(SoftimageFields, UserDataFieldsByTheFileVersion)
{
  // The new form in fixed order: a name and three words.
  Bytes fresh;
  PutText(fresh, "Tag");
  for (uint32_t v : {1u, 0x10002u, 3u})
    PutU32(fresh, v);
  // The old form: three strings, two bytes and four bytes.
  Bytes old;
  for (const char *s : {"a", "", "c"})
    PutText(old, s);
  old.insert(old.end(), 6, 0);
  struct Case {
    float Version;
    const Bytes &Data;
    bool Record;
  } cases[] = {{2.68f, fresh, true}, {3.0f, fresh, true}, {2.67f, old, false}, {2.7f, old, false}};
  for (const Case &c : cases) {
    SI_versionInput = c.Version;
    MemFile m(c.Data);
    Y3dSIUserData *udf = Y3dSI_UDFReadBinary(&m.F, nullptr);
    EXPECT_EQ(m.Position(), (long)c.Data.size()) << c.Version;
    EXPECT_FALSE(m.F.Failed) << c.Version;
    EXPECT_EQ(udf != nullptr, c.Record) << c.Version;
    if (udf) {
      EXPECT_STREQ(udf->Name, "Tag");
      EXPECT_EQ(udf->Field2, 1);
      EXPECT_EQ(udf->Field3, 2);
      EXPECT_EQ(udf->Field4, 3);
    }
    Y3dSI_UDFFree(udf);
  }
  // A "NULL" name is no record.
  SI_versionInput = 3;
  Bytes none;
  PutText(none, "NULL");
  none.resize(none.size() + 12, 0);
  MemFile m(none);
  EXPECT_EQ(Y3dSI_UDFReadBinary(&m.F, nullptr), nullptr);
  EXPECT_EQ(m.Position(), (long)none.size());
}

} // namespace field_tokens_test
