// The chunk container: the 16-byte header, chunk headers with their lengths
// patched once the payload is written, the feature bits of a file version,
// the buffered writer, the exported chunk IDs and text helpers, and the
// modules' probes of the header.
#include "NativeIO.h"

#include "ycore/Log.h"
#include "ycore/Result.h"

#include <stdlib.h>

#include <algorithm>

extern "C" {
__attribute__((visibility("default"))) const char *_DictionaryChunkID = "DICT";
__attribute__((visibility("default"))) const char *_LayersChunkID = "LYRS";
__attribute__((visibility("default"))) const char *_AnimationsChunkID = "ANIM";
__attribute__((visibility("default"))) const char *_MaterialChunkID = "MATL";
__attribute__((visibility("default"))) const char *_ObjectsChunkID = "OBJS";
__attribute__((visibility("default"))) const char *_NodesChunkID = "NODE";
__attribute__((visibility("default"))) const char *_RefReindexingTableChunkID = "REF0";
__attribute__((visibility("default"))) const char *_ImagesChunkID = "IMGS";
__attribute__((visibility("default"))) const char *_ShaderChunkID = nullptr;

__attribute__((visibility("default"))) char *_Cf_GetString(char **cursor)
{
  if (!cursor || !*cursor)
    return nullptr;
  char *text = *cursor;
  const size_t length = strlen(text);
  *cursor = text + length + 1;
  return length ? strdup(text) : nullptr;
}

__attribute__((visibility("default"))) int _Cf_GetStringOld(void) { return 0; }
}

namespace {

constexpr char _YLV_MagicStr[] = "YLV3";
constexpr int64_t _BlockSize = 1 << 18;

void _LengthMismatch(const NWhere &where)
{
  printf("%s() %s:%d  length mismatch\n", where.Function, NATIVEIO_SAVE_SOURCE, where.Line);
  fflush(stdout);
}

} // namespace

NWriter::NWriter(FILE *file) : File(file)
{
  if (File) {
    const long at = ftell(File);
    Flushed = at > 0 ? at : 0;
  }
}

NWriter::~NWriter()
{
  Flush();
  free(Block);
}

void NWriter::Bytes(const void *data, int64_t n, NWhere where)
{
  if (n <= 0)
    return;
  if (Used + n > Capacity) {
    if (!Flush(where))
      Used = 0; // what could not be written is dropped; the save has failed
    if (n > _BlockSize) {
      if (!File || fwrite(data, 1, (size_t)n, File) != (size_t)n) {
        _LengthMismatch(where);
        Failed = true;
      }
      Flushed += n;
      return;
    }
    if (!Block) {
      Block = (uint8_t *)malloc(_BlockSize);
      if (!Block) {
        Failed = true;
        return;
      }
      Capacity = _BlockSize;
    }
  }
  memcpy(Block + Used, data, (size_t)n);
  Used += n;
}

bool NWriter::Flush(NWhere where)
{
  if (Used == 0)
    return !Failed;
  const bool ok = File && fwrite(Block, 1, (size_t)Used, File) == (size_t)Used;
  if (!ok) {
    _LengthMismatch(where);
    Failed = true;
  }
  Flushed += Used;
  Used = 0;
  return ok;
}

void NWriter::Patch(int64_t position, uint64_t v, int n, NWhere where)
{
  uint8_t b[8];
  for (int i = n - 1; i >= 0; i--, v >>= 8)
    b[i] = (uint8_t)v;
  if (position >= Flushed && position + n <= Flushed + Used) {
    memcpy(Block + (position - Flushed), b, (size_t)n);
    return;
  }
  if (!Flush(where) || !File)
    return;
  const long back = ftell(File);
  if (back < 0 || fseek(File, (long)position, SEEK_SET) != 0 ||
      fwrite(b, 1, (size_t)n, File) != (size_t)n || fseek(File, back, SEEK_SET) != 0) {
    _LengthMismatch(where);
    Failed = true;
  }
}

uint8_t _HeaderIsType(const uint8_t header[NATIVEIO_HEADER_SIZE], uint16_t type)
{
  return memcmp(header, _YLV_MagicStr, 4) == 0 && (header[10] << 8 | header[11]) == type;
}

void _HeaderSave(uint64_t *version, int type, NWriter *out)
{
  const uint8_t header[NATIVEIO_HEADER_SIZE] = {
      'Y',           'L', 'V',  '3', 0, NATIVEIO_VERSION_MAJOR, 0, NATIVEIO_VERSION_MINOR, 0, 0, 0,
      (uint8_t)type, 8,   0x20, 0,   0};
  out->Bytes(header, sizeof header);
  if (version)
    *version = (uint64_t)NATIVEIO_VERSION_MAJOR << 16 | NATIVEIO_VERSION_MINOR;
}

int64_t _ChunkHeaderSave(NWriter *out, const char *id, uint64_t length)
{
  out->Bytes(id, 4);
  const int64_t at = out->Tell();
  out->U64(length);
  return at;
}

void _ChunkHeaderSetLength(NWriter *out, int64_t position)
{
  out->Patch(position, (uint64_t)(out->Tell() - position - 8), 8);
}

void _WorkCoverSave(NWriter *out)
{
  // A load's budget is NATIVEIO_WORK_PER_BYTE for each byte of the file and
  // a start: the size that pays for the work, and the filler that makes it.
  const int64_t beyond = out->Work - NATIVEIO_WORK_START;
  if (beyond <= 0)
    return;
  const int64_t size = beyond / NATIVEIO_WORK_PER_BYTE + (beyond % NATIVEIO_WORK_PER_BYTE != 0);
  if (size <= out->Tell())
    return;
  // Past a gigabyte of filler the records could not have come from a file
  // of sensible size: none is written, and the save says so.
  constexpr int64_t most = (int64_t)1 << 30, header = 12;
  const int64_t fill = std::max<int64_t>(size - out->Tell() - header, 0);
  if (fill > most) {
    _Y_Diag("_WorkCoverSave", NATIVEIO_SAVE_SOURCE, __LINE__, "",
            "%sWARNING%s records need too many steps for a load  %lld", YCodeYellow, YCodeNormal,
            (long long)out->Work);
    return;
  }
  static const uint8_t zeros[4096] = {};
  _ChunkHeaderSave(out, "FILL", (uint64_t)fill);
  for (int64_t left = fill; left > 0; left -= (int64_t)sizeof zeros)
    out->Bytes(zeros, std::min<int64_t>(left, (int64_t)sizeof zeros));
}

uint32_t _FormatFeatures(uint32_t version)
{
  uint32_t bits = 0;
  if (version >= 9)
    bits |= NATIVEIO_POINTSET_ATTRIBUTES;
  if (version >= 6)
    bits |= NATIVEIO_MESH_ATTRIBUTES;
  if (version >= 8)
    bits |= NATIVEIO_NODE_ATTRIBUTES;
  if (version >= 0x10000)
    bits |= NATIVEIO_MESH_MAPPERS;
  if (version >= 0x10001)
    bits |= NATIVEIO_OTHER_MAPPERS;
  return bits;
}

namespace {

// Whether the context's data begins with a native header of the type: the
// first 16 bytes of its FILE, or of a buffer of more than 16 bytes.
uint8_t _IsType(Y3dIOFile *context, uint16_t type)
{
  uint8_t header[NATIVEIO_HEADER_SIZE];
  if (!context)
    return 0;
  if (context->File) {
    rewind(context->File);
    if (fread(header, 1, sizeof header, context->File) != sizeof header) {
      printf("%s() %s:%d  length mismatch\n", __func__, "YLV/YLV", __LINE__);
      fflush(stdout);
      return 0;
    }
  } else if (context->Memory && context->MemorySize > NATIVEIO_HEADER_SIZE)
    memcpy(header, context->Memory, sizeof header);
  else
    return 0;
  return _HeaderIsType(header, type);
}

} // namespace

uint8_t _IsScene(Y3dIOFile *context) { return _IsType(context, NATIVEIO_TYPE_SCENE); }
uint8_t _IsModel(Y3dIOFile *context) { return _IsType(context, NATIVEIO_TYPE_HIERARCHY); }
