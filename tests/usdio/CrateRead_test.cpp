// The crate reader: the token section of a real crate file, and crate files
// made here with LZ4's compressor (one block or several chunks), damaged in
// each of the ways the reader must survive.
#include "ThreeJs.h"
#include "usdio/Crate.h"
#include "usdio/USDIO.h"

#include "ycore/Log.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kTokens = 88;   // where the made files hold their TOKENS section

// Writes v low byte first whatever the host's byte order, over eight bytes that must already
// exist: 88 goes in as 0x58 and seven zeros.
void Put64(Bytes &b, size_t at, uint64_t v)
{
  for (int i = 0; i < 8; i++)
    b[at + i] = (uint8_t)(v >> (8 * i));
}
void Append64(Bytes &b, uint64_t v)
{
  b.resize(b.size() + 8);
  Put64(b, b.size() - 8, v);
}
void Append32(Bytes &b, uint32_t v)
{
  for (int i = 0; i < 4; i++)
    b.push_back((uint8_t)(v >> (8 * i)));
}

Bytes Compress(const char *text, size_t n)
{
  // The bound is LZ4's worst case for n bytes, so the compressor cannot run out of room; the
  // buffer is then cut to the size it returned.
  Bytes out((size_t)LZ4_compressBound((int)n));
  const int size = LZ4_compress_default(text, (char *)out.data(), (int)n, (int)out.size());
  out.resize((size_t)size);
  return out;
}

// NUL-separated tokens, as a crate file holds them.
std::string TokenText()
{
  std::string text;
  // The '\0' is added as a char, so it is really stored; the literal "\0" would add nothing. Ten
  // names of 16 bytes and thirty of 17, NULs included, give 670 bytes.
  for (int i = 0; i < 40; i++)
    text += "primvars:token" + std::to_string(i) + '\0';
  return text;
}

// A crate file of version 0.minor with one TOKENS section holding the text,
// compressed as one block (chunks 0) or as that many chunks.
Bytes MakeCrate(const std::string &text, int chunks, uint8_t minor = 8)
{
  Bytes data;
  // This byte tells the layouts apart: 0 means the rest is a single block, n means n chunks, each
  // led by its 32-bit compressed size.
  data.push_back((uint8_t)chunks);
  if (chunks == 0) {
    const Bytes block = Compress(text.data(), text.size());
    data.insert(data.end(), block.begin(), block.end());
  }
  for (int i = 0; i < chunks; i++) {
    // Rounding both ends down makes neighbouring chunks meet without gap or overlap: 670 bytes in
    // 3 chunks split at 223 and 446, in the middle of tokens.
    const size_t from = text.size() * i / chunks, to = text.size() * (i + 1) / chunks;
    const Bytes block = Compress(text.data() + from, to - from);
    Append32(data, (uint32_t)block.size());
    data.insert(data.end(), block.begin(), block.end());
  }
  Bytes file(kTokens, 0);
  memcpy(file.data(), "PXR-USDC", 8);
  file[9] = minor;
  // Three 64-bit numbers open the section: the token count, the text's size and the size of the
  // data including its chunk byte.
  Append64(file, 40);
  Append64(file, text.size());
  Append64(file, data.size());
  file.insert(file.end(), data.begin(), data.end());
  const size_t toc = file.size();
  // The table's place is known only once the section is written, so the header field at 16 is
  // filled in afterwards.
  Put64(file, 16, toc);
  Append64(file, 1);
  // The initializer pads the name with zeros to 16 bytes. With 8 for the start and 8 for the size
  // an entry takes 32, so the table with its count is the file's last 40 bytes.
  const char name[16] = "TOKENS";
  file.insert(file.end(), name, name + 16);
  Append64(file, kTokens);
  Append64(file, toc - kTokens);
  return file;
}

// What reading the file prints, and its result.
std::string Read(const Bytes &file, int32_t *result)
{
  testing::internal::CaptureStdout();
  *result = _USD_CrateRead(file.data(), (int64_t)file.size());
  return testing::internal::GetCapturedStdout();
}

std::string ImplementMe()
{
  return std::string("_SceneLoadBinary() USD/USD1:3330  ") + YCodeYellow + "IMPLEMENT ME" +
         YCodeNormal + "\n";
}

// The numbers are hex with at least eight digits, so 670 prints as 0000029e, while a negative size
// takes sixteen. Even two of those fit the 64-byte buffer.
std::string SizeLine(int64_t expected, int64_t decoded)
{
  char line[64];
  snprintf(line, sizeof line, "  %08llx %08llx\n", (long long)expected, (long long)decoded);
  return std::string("_TokensRead() USD/USD1:3244  ") + YCodeYellow + "LNBytes != LSize" +
         YCodeNormal + line;
}

// A token is kept only when its NUL arrives, so text after the last NUL is dropped, and two NULs
// in a row give an empty token.
std::vector<std::string> Split(const std::vector<char> &text)
{
  std::vector<std::string> tokens;
  std::string token;
  for (char c : text) {
    if (c) {
      token += c;
    } else {
      tokens.push_back(token);
      token.clear();
    }
  }
  return tokens;
}

TEST(CrateRead, RealFileTokenSectionDecodesWhole)
{
  std::ifstream in(YLV_TEST_DATA_DIR "/usd/Rook_geom_sections.usdc", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that failed to open reads as empty and stops the test here, before its bytes are
  // decoded.
  ASSERT_EQ(file.size(), 1083u);
  USDCrateTokens tokens;
  ASSERT_TRUE(_USD_CrateTokensDecode(file.data(), (int64_t)file.size(), 88, &tokens));
  EXPECT_EQ(tokens.Size, 340);
  EXPECT_EQ(tokens.Decoded, 340);
  const auto words = Split(tokens.Text);
  ASSERT_EQ(words.size(), 37u);
  EXPECT_EQ(words[0], ";-)");
  EXPECT_NE(std::find(words.begin(), words.end(), "faceVertexIndices"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "points"), words.end());

  int32_t result = 0;
  EXPECT_EQ(Read(file, &result), ImplementMe());
  EXPECT_EQ(result, -42);
}

// three.js's crate parser reads the same tokens from the sample (skipped
// where node or three.js is not installed).
TEST(CrateRead, RealFileTokensMatchThreeJs)
{
  if (!usd_three::Available())
    GTEST_SKIP() << "node or three.js is not installed";
  const std::string path = YLV_TEST_DATA_DIR "/usd/Rook_geom_sections.usdc";
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  USDCrateTokens tokens;
  ASSERT_TRUE(_USD_CrateTokensDecode(file.data(), (int64_t)file.size(), 88, &tokens));
  std::string ours;
  for (const std::string &token : Split(tokens.Text))
    ours += token + "\n";
  std::string theirs;
  ASSERT_TRUE(usd_three::Run("usd_three_tokens.mjs", path, &theirs)) << theirs;
  EXPECT_EQ(ours, theirs);
}

TEST(CrateRead, MadeFilesDecodeInOneBlockOrInChunks)
{
  const std::string text = TokenText();
  // 127 is the largest count a signed byte holds; the damage cases below treat 0xFD as negative.
  for (int chunks : {0, 1, 3, 127}) {
    SCOPED_TRACE(chunks);
    const Bytes file = MakeCrate(text, chunks);
    USDCrateTokens tokens;
    ASSERT_TRUE(_USD_CrateTokensDecode(file.data(), (int64_t)file.size(), kTokens, &tokens));
    EXPECT_EQ(std::string(tokens.Text.begin(), tokens.Text.end()), text);
    int32_t result = 0;
    EXPECT_EQ(Read(file, &result), ImplementMe());
    EXPECT_EQ(result, -42);
  }
}

// Each case damages a good file and names what the reader must print: only
// the closing line, or the size line before it.
TEST(CrateRead, DamagedFilesPrintTheirSizeLineAndNeverReadOutside)
{
  const std::string text = TokenText();
  const int64_t size = (int64_t)text.size();
  // What remains is the data alone: 88 bytes lie before the section, 24 are its three numbers and
  // 40 the table.
  const int64_t compressed = (int64_t)MakeCrate(text, 0).size() - kTokens - 24 - 40;
  // Offsets from kTokens: 8 is the stated text size, 16 the compressed size, 24 the chunk byte,
  // and 25 either the first block byte or the first chunk's size, whose top byte is at 28.
  struct Case {
    const char *What;
    int Chunks;
    std::function<void(Bytes &)> Damage;
    // When this equals the stated size no size line is due. Stating 770 for a text of 670 must
    // print 00000302 0000029e.
    int64_t Decoded; // -1: only the closing line
  } cases[] = {
      {"version 0.3 passes over a broken section", 0,
       [](Bytes &b) { b[9] = 3, b[kTokens + 25] ^= 0xFF; }, -1},
      {"version 1.0 decodes", 0, [](Bytes &b) { b[8] = 1, b[9] = 0; }, size},
      {"table beyond the end", 0, [](Bytes &b) { Put64(b, 16, b.size()); }, -1},
      {"table offset negative as 64 bits", 0, [](Bytes &b) { Put64(b, 16, ~0ull); }, -1},
      {"more sections than the table holds", 0,
       [](Bytes &b) { Put64(b, b.size() - 40, 0xFFFFFFFF); }, -1},
      {"empty file tail: the table's count cut off", 0, [](Bytes &b) {
         // Only four bytes are left there for a count of eight.
         Put64(b, 16, b.size() - 4);
       }, -1},
      {"block damaged", 0, [](Bytes &b) { memset(&b[kTokens + 25], 0xFF, 8); }, 0},
      {"compressed size beyond the file", 0,
       [](Bytes &b) { Put64(b, kTokens + 16, 0x7FFFFFFF); }, 0},
      {"compressed size 0", 0, [](Bytes &b) { Put64(b, kTokens + 16, 0); }, 0},
      {"compressed block cut short", 0,
       [compressed](Bytes &b) { Put64(b, kTokens + 16, compressed - 10); }, 0},
      {"stated size larger than the text", 0,
       [size](Bytes &b) { Put64(b, kTokens + 8, size + 100); }, size},
      {"stated size beyond 255 times the compressed size", 0,
       [](Bytes &b) { Put64(b, kTokens + 8, 1ull << 40); }, 0},
      {"stated size negative", 0, [](Bytes &b) { Put64(b, kTokens + 8, ~0ull); }, 0},
      {"negative chunk count", 3, [](Bytes &b) { b[kTokens + 24] = 0xFD; }, 0},
      {"more chunks than stored", 3, [](Bytes &b) { b[kTokens + 24] = 4; }, 0},
      {"chunk size beyond the data", 3,
       [](Bytes &b) { b[kTokens + 25] = 0xFF, b[kTokens + 26] = 0xFF; }, 0},
      {"chunk size negative", 3, [](Bytes &b) { b[kTokens + 28] = 0x80; }, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    Bytes file = MakeCrate(text, c.Chunks);
    c.Damage(file);
    int32_t result = 0;
    const std::string printed = Read(file, &result);
    EXPECT_EQ(result, -42);
    uint64_t stated = 0;
    // The stated size is read back after the damage, high byte first, since a case may have
    // changed it and the size line prints the changed value.
    for (int i = 7; i >= 0; i--)
      stated = stated << 8 | file[kTokens + 8 + i];
    const std::string sizeLine = c.Decoded < 0 ? "" : SizeLine((int64_t)stated, c.Decoded);
    if (c.Decoded == (int64_t)stated)
      EXPECT_EQ(printed, ImplementMe());
    else
      EXPECT_EQ(printed, sizeLine + ImplementMe());
  }
}

TEST(CrateRead, SectionStartOutsideTheFileIsReported)
{
  Bytes file = MakeCrate(TokenText(), 0);
  // The last 16 bytes of the file are the entry's start and size. The new start leaves 10 bytes,
  // fewer than the section's three numbers need.
  Put64(file, file.size() - 16, file.size() - 10);
  int32_t result = 0;
  const std::string printed = Read(file, &result);
  EXPECT_NE(printed.find("TOKENS section at"), std::string::npos) << printed;
  EXPECT_EQ(printed.substr(printed.size() - ImplementMe().size()), ImplementMe());
  EXPECT_EQ(result, -42);
}

TEST(CrateRead, LoadReadsTheOpenFileFromItsStart)
{
  const Bytes file = MakeCrate(TokenText(), 2);
  FILE *f = tmpfile();
  ASSERT_NE(f, nullptr);
  // Writing leaves the file position at the end, so the load succeeds only if it goes back to the
  // start itself.
  fwrite(file.data(), 1, file.size(), f);
  Y3dIOFile context = {};
  context.File = f;
  context.Path = "made.usdc";
  testing::internal::CaptureStdout();
  EXPECT_EQ(_USD_CrateLoad(&context, nullptr), -42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ImplementMe());
  fclose(f);
  // The closed pointer must not be used again; a null File has a result of its own, distinct from
  // the -42 of a finished read.
  context.File = nullptr;
  EXPECT_EQ(_USD_CrateLoad(&context, nullptr), -132);
}

} // namespace
