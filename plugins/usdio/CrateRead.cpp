// The crate reader: files whose probe found the crate magic. It reads the
// header and the table of contents and decodes the token section, checking
// its size; the rest of the format is not read.
#include "Crate.h"
#include "USDIO.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <lz4.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

constexpr const char *kSource = "USD/USD1";
constexpr int64_t kHeaderSize = 24;          // magic, version, reserved, table offset
constexpr int64_t kEntrySize = 32;
constexpr int64_t kTokensFixed = 25;         // three sizes and the chunk count
constexpr int64_t kMaxCapacity = 0x7E000000; // LZ4's largest block
constexpr int64_t kMaxRatio = 255;           // LZ4 expands a byte to at most 255
constexpr int kTokensVersion = 1024;         // 0.4

uint64_t _Read(const uint8_t *p, int bytes)
{
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; i--)
    v = v << 8 | p[i];
  return v;
}

// The low 32 bits of the 64-bit field at p.
int64_t _Low32(const uint8_t *p)
{
  return (int64_t)(uint32_t)_Read(p, 8);
}

// Decompresses one block into out[0..capacity): the bytes written, or -1.
int64_t _Block(const uint8_t *source, int64_t sourceSize, char *out, int64_t capacity)
{
  if (sourceSize < 0 || sourceSize > kMaxCapacity)
    return -1;
  const int n = LZ4_decompress_safe((const char *)source, out, (int)sourceSize,
                                    (int)std::min(capacity, kMaxCapacity));
  return n < 0 ? -1 : n;
}

// The chunks of the compressed data data[0..size) into the token text.
int64_t _Chunks(const uint8_t *data, int64_t size, int chunks, char *out, int64_t capacity)
{
  if (chunks == 0)
    return std::max<int64_t>(_Block(data, size, out, capacity), 0);
  int64_t total = 0;
  for (int i = 0; i < chunks; i++) {
    if (size < 4)
      return 0;
    const int64_t chunk = (int32_t)_Read(data, 4);
    data += 4;
    size -= 4;
    if (chunk < 0 || chunk > size)
      return 0;
    const int64_t n = _Block(data, chunk, out + total, capacity - total);
    if (n < 0)
      return 0;
    total += n;
    data += chunk;
    size -= chunk;
  }
  return total;
}

void _TokensRead(const uint8_t *file, int64_t fileSize, int64_t start)
{
  USDCrateTokens tokens;
  if (!_USD_CrateTokensDecode(file, fileSize, start, &tokens)) {
    printf("%s() %s:%d  %sTOKENS section at %08llx lies beyond the file's end %08llx%s\n",
           __func__, kSource, 3244, YCodeYellow, (long long)start, (long long)fileSize,
           YCodeNormal);
  } else if (tokens.Decoded != tokens.Size) {
    printf("%s() %s:%d  %sLNBytes != LSize%s  %08llx %08llx\n", __func__, kSource, 3244,
           YCodeYellow, YCodeNormal, (long long)tokens.Size, (long long)tokens.Decoded);
  }
  fflush(stdout);
}

} // namespace

bool _USD_CrateTokensDecode(const uint8_t *file, int64_t fileSize, int64_t start,
                            USDCrateTokens *tokens)
{
  *tokens = USDCrateTokens();
  if (start < 0 || fileSize < kTokensFixed || start > fileSize - kTokensFixed)
    return false;
  const uint8_t *section = file + start;
  tokens->Size = (int64_t)_Read(section + 8, 8);
  const int64_t compressed = _Low32(section + 16);
  const int chunks = (int8_t)section[24];
  // The compressed data begins with the chunk count and must end in the file.
  const int64_t available = fileSize - (start + 24);
  if (compressed < 1 || compressed > available || chunks < 0 || tokens->Size < 0 ||
      tokens->Size > compressed * kMaxRatio)
    return true;
  try {
    tokens->Text.resize((size_t)tokens->Size);
  } catch (const std::bad_alloc &) {
    return true;
  }
  tokens->Decoded =
      _Chunks(section + kTokensFixed, compressed - 1, chunks, tokens->Text.data(), tokens->Size);
  tokens->Text.resize((size_t)tokens->Decoded);
  return true;
}

int32_t _USD_CrateRead(const uint8_t *file, int64_t size)
{
  if (size >= kHeaderSize) {
    const int version = file[8] * 65536 + file[9] * 256;
    const int64_t toc = (int64_t)_Read(file + 16, 8);
    // The table and each entry are read only where they lie within the file.
    if (toc >= 0 && toc < size && size - toc >= 8) {
      const int64_t count = _Low32(file + toc);
      const int64_t fit = (size - toc - 8) / kEntrySize;
      for (int64_t i = 0; i < std::min(count, fit); i++) {
        const uint8_t *entry = file + toc + 8 + i * kEntrySize;
        if (strncmp((const char *)entry, "TOKENS", 16) == 0 && version >= kTokensVersion)
          _TokensRead(file, size, _Low32(entry + 16));
      }
    }
  }
  _Y_Diag("_SceneLoadBinary", kSource, 3330, YCodeYellow, "IMPLEMENT ME");
  return YRES_NOT_IMPLEMENTED;
}

int32_t _USD_CrateLoad(Y3dIOFile *context, void *)
{
  if (!context || !context->File)
    return YRES_CANNOT_READ_SOURCE;
  char *data = nullptr;
  int64_t size = 0;
  if (const int32_t read = _USD_FileLoad(context->File, &data, &size))
    return read;
  const int32_t result = _USD_CrateRead((const uint8_t *)data, size);
  free(data);
  return result;
}
