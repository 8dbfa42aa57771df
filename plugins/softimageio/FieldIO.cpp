// Field-level reading and writing of SOFTIMAGE files: big-endian numbers
// and floats (through the host's scratch float), the field loop of a
// record, the skipping of unknown fields, strings and user data fields.
#include "softimageio/SoftimageIO.h"

#include "ycore/ScratchFloats.h"

#include <stdlib.h>
#include <string.h>

#include <string>

// Reads and writes big-endian fields through a Y3dSIFile, whose Left holds the bytes still
// readable and whose Failed flag is sticky. Numbers and floats go through _Y3dSI_Read, which
// checks Left first and hands back zeros once a read has failed, so callers can parse on and test
// Failed later. Strings take single bytes from the file and keep Left in step themselves.
// Y3dSIFile_InitRead or Y3dSIFile_InitWrite must run before anything else. User data records
// combine these pieces, in the order a prototype's token list gives.
#define SI_SOURCE "SOFTIMAGE/main"

namespace {

// The 4 bytes of a big-endian float through the scratch float.
float _FloatFromBytes(const uint8_t *b)
{
  // On a little-endian host the bytes are stored in reverse: 3F 80 00 00 lands as 00 00 80 3F and
  // reads as 1.0.
  for (int i = 0; i < 4; i++)
    _MFloat32Ptr[i] = b[__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 - i : i];
  return _MFloat32;
}

void _FloatToBytes(float value, uint8_t *b)
{
  _MFloat32 = value;
  for (int i = 0; i < 4; i++)
    b[__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 3 - i : i] = _MFloat32Ptr[i];
}

} // namespace

void Y3dSIFile_InitRead(Y3dSIFile *f, FILE *file)
{
  f->File = file;
  f->Failed = f->WriteFailed = f->Overflow = false;
  f->EmptyRecords = 0;
  f->LentMappers.clear();
  // Left counts from the current position, not from the start: at byte 40 of a 1000-byte file it
  // becomes 960. If the position or the end can't be found it stays 0, and every read of one byte
  // or more then fails.
  const long here = ftell(file);
  f->Left = 0;
  if (here >= 0 && fseek(file, 0, SEEK_END) == 0) {
    const long end = ftell(file);
    f->Left = end > here ? end - here : 0;
  }
  fseek(file, here < 0 ? 0 : here, SEEK_SET);
}

void Y3dSIFile_InitWrite(Y3dSIFile *f, FILE *file)
{
  Y3dSIFile_InitRead(f, file);
  // With nothing left to read, a read on a file opened for writing fails instead of moving its
  // position.
  f->Left = 0;
}

namespace {

// A read or skip that got fewer bytes than it asked for: reported once,
// and nothing more is read.
void _Short(Y3dSIFile *f, int64_t got, int64_t size, const char *function, const char *source,
            int line)
{
  if (f->Failed)
    return;
  printf("%s() %s:%d  length mismatch got %lld vs %lld at %lld\n", function, source, line,
         (long long)got, (long long)size, (long long)ftell(f->File));
  fflush(stdout);
  f->Failed = true;
  f->Left = 0;
}

} // namespace

void _Y3dSI_Read(Y3dSIFile *f, void *data, int64_t size, const char *function, const char *source,
                 int line)
{
  // Checked before fread, so a size larger than the rest of the file consumes nothing. The whole
  // buffer is still zeroed, because the number readers decode it without looking at Failed.
  if (f->Failed || size > f->Left) {
    memset(data, 0, (size_t)size);
    _Short(f, f->Left, size, function, source, line);
    return;
  }
  const size_t got = fread(data, 1, (size_t)size, f->File);
  if ((int64_t)got != size) {
    memset((char *)data + got, 0, (size_t)size - got);
    _Short(f, (int64_t)got, size, function, source, line);
    return;
  }
  f->Left -= size;
}

uint16_t _Y3dSI_ReadU16(Y3dSIFile *f, const char *function, const char *source, int line)
{
  uint8_t b[2];
  _Y3dSI_Read(f, b, 2, function, source, line);
  return (uint16_t)(b[0] << 8 | b[1]);
}

uint32_t _Y3dSI_ReadU32(Y3dSIFile *f, const char *function, const char *source, int line)
{
  uint8_t b[4];
  _Y3dSI_Read(f, b, 4, function, source, line);
  // The casts come before the shifts: a byte of 0x80 or more shifted by 24 as a plain int would
  // run into the sign bit.
  return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

float _Y3dSI_ReadF32(Y3dSIFile *f, const char *function, const char *source, int line)
{
  uint8_t b[4];
  _Y3dSI_Read(f, b, 4, function, source, line);
  return _FloatFromBytes(b);
}

void _Y3dSI_ReadF32s(Y3dSIFile *f, float *values, int n, const char *function, const char *source,
                     int line)
{
  // Room for 16 floats, so n must not exceed 16; the same holds for _Y3dSI_WriteF32s.
  uint8_t b[64];
  _Y3dSI_Read(f, b, 4 * n, function, source, line);
  for (int i = 0; i < n; i++)
    values[i] = _FloatFromBytes(b + 4 * i);
}

int64_t _Y3dSI_Limit(int64_t value, int64_t limit, const char *what, const char *function,
                     const char *source, int line)
{
  // Only the upper end is bounded; a negative value comes back unchanged.
  if (value <= limit)
    return value;
  printf("%s() %s:%d  %s%s %lld is more than %lld: %lld is used%s\n", function, source, line,
         YCodeYellow, what, (long long)value, (long long)limit, (long long)limit, YCodeNormal);
  fflush(stdout);
  return limit;
}

void _Y3dSI_Skip(Y3dSIFile *f, int64_t size, const char *function, const char *source, int line)
{
  if (size <= 0)
    return;
  // fseek can move past the end of a file without an error, so the test against Left is what
  // catches a skip that is too long.
  if (f->Failed || size > f->Left) {
    _Short(f, f->Left, size, function, source, line);
    return;
  }
  if (fseek(f->File, (long)size, SEEK_CUR) != 0) {
    f->Failed = true;
    f->Left = 0;
    return;
  }
  f->Left -= size;
}

void _Y3dSI_Write(Y3dSIFile *f, const void *data, int64_t size, const char *function,
                  const char *source, int line)
{
  // Unlike a failed read, a failed write doesn't stop later ones: they are still tried, but only
  // the first failure is printed.
  if (size > 0 && fwrite(data, 1, (size_t)size, f->File) != (size_t)size) {
    if (!f->WriteFailed) {
      printf("%s() %s:%d  length mismatch\n", function, source, line);
      fflush(stdout);
    }
    f->WriteFailed = true;
  }
}

void _Y3dSI_WriteU16(Y3dSIFile *f, uint16_t value, const char *function, const char *source,
                     int line)
{
  const uint8_t b[2] = {(uint8_t)(value >> 8), (uint8_t)value};
  _Y3dSI_Write(f, b, 2, function, source, line);
}

void _Y3dSI_WriteU32(Y3dSIFile *f, uint32_t value, const char *function, const char *source,
                     int line)
{
  const uint8_t b[4] = {(uint8_t)(value >> 24), (uint8_t)(value >> 16), (uint8_t)(value >> 8),
                        (uint8_t)value};
  _Y3dSI_Write(f, b, 4, function, source, line);
}

void _Y3dSI_WriteF32s(Y3dSIFile *f, const float *values, int n, const char *function,
                      const char *source, int line)
{
  uint8_t b[64];
  for (int i = 0; i < n; i++)
    _FloatToBytes(values[i], b + 4 * i);
  _Y3dSI_Write(f, b, 4 * n, function, source, line);
}

void _Y3dSI_WriteCount16(Y3dSIFile *f, int64_t count, const char *function, const char *source,
                         int line)
{
  // The field keeps its two bytes even when the count doesn't fit: 40000 is written as 32767, and
  // Overflow tells the caller.
  if (count < 0 || count > INT16_MAX) {
    f->Overflow = true;
    count = INT16_MAX;
  }
  _Y3dSI_WriteU16(f, (uint16_t)count, function, source, line);
}

// ---- The field loop ----

bool Y3dSI_PrototypeHasList(const Y3dSIPrototype *prototype, int slot)
{
  return prototype && prototype->Lists[slot] && prototype->Counts[slot] > 0;
}

std::span<const uint16_t> Y3dSI_WriteTokens(const Y3dSIPrototype *prototype, int slot)
{
  if (!prototype || !prototype->Lists[slot] || prototype->Counts[slot] <= 0)
    return {};
  const uint16_t *list = prototype->Lists[slot];
  const int64_t count = prototype->Counts[slot];
  int64_t n = 0;
  // The list ends at its first zero or at its count, whichever comes first: {1, 3, 0, 4} gives two
  // tokens. The span points into the prototype's own list, which must outlive it.
  while (n < count && list[n])
    n++;
  return {list, (size_t)n};
}

Y3dSIFields::Y3dSIFields(Y3dSIFile *f, const Y3dSIPrototype *prototype, int slot) : F(f)
{
  if (Y3dSI_PrototypeHasList(prototype, slot)) {
    List = prototype->Lists[slot];
    Count = prototype->Counts[slot];
  }
}

uint16_t Y3dSIFields::Next()
{
  if (F->Failed)
    return 0;
  // With a prototype list the tokens come from memory and the file holds only the field data;
  // without one, each token is read from the file. Either way 0 means the end, also after a
  // failure.
  if (List)
    return Index < Count ? List[Index++] : 0;
  return SI_U16(F);
}

int Y3dSI_FileSkipField(Y3dSIFile *f, uint16_t token)
{
  // The token's high byte is the length of its data: 0x0412 skips 4 bytes, and 0xFF12 first reads
  // a 32-bit length. Below 0x100 no length is known, so nothing is consumed and 0 is returned.
  if (token < 0x100)
    return 0;
  if (token >> 8 == 255)
    SI_SKIP(f, SI_U32(f));
  else
    SI_SKIP(f, token >> 8);
  return 1;
}

void Y3dSI_IllegalToken(const char *format, const char *source, int line, uint16_t token)
{
  printf(format, source, line, (short)token);
}

// ---- Strings ----

char *Y3dSI_StringReadBinary(Y3dSIFile *f)
{
  std::string s;
  // The terminating zero is consumed and counted but not stored. If the file ends first, the
  // characters so far are returned and Failed stays as it was. The caller frees the result.
  while (!f->Failed && f->Left > 0) {
    const int c = fgetc(f->File);
    if (c == EOF) {
      f->Left = 0;
      break;
    }
    f->Left--;
    if (c == 0)
      break;
    s += (char)c;
  }
  return YStrDup(s.c_str());
}

char *Y3dSI_StringReadAscii(Y3dSIFile *f)
{
  auto get = [f]() {
    if (f->Left <= 0)
      return EOF;
    const int c = fgetc(f->File);
    f->Left = c == EOF ? 0 : f->Left - 1;
    return c;
  };
  int c;
  // Everything before the opening quote is dropped, and null means none was found. A missing
  // closing quote still gives the text read so far. There are no escapes: a backslash before a
  // quote doesn't keep the string open.
  while ((c = get()) != '"')
    if (c == EOF)
      return nullptr;
  std::string s;
  while ((c = get()) != '"' && c != EOF)
    s += (char)c;
  return YStrDup(s.c_str());
}

int Y3dSI_StringWriteBinary(Y3dSIFile *f, const char *string)
{
  // A null string is written like an empty one, as a single zero byte; only the return value tells
  // them apart.
  SI_WRITE(f, string ? string : "", string ? (int64_t)strlen(string) + 1 : 1);
  return string != nullptr;
}

// ---- User data fields ----

Y3dSIUserData *Y3dSI_UDFReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  const float v = SI_versionInput;
  if (v < 2.67906f || (v >= 2.69f && v <= 2.999f)) {
    // The old form: three strings, two bytes and four bytes, all dropped.
    for (int i = 0; i < 3; i++)
      free(Y3dSI_StringReadBinary(f));
    // The dropped bytes must still be consumed, or the next field would be read from the wrong
    // place.
    SI_SKIP(f, 2);
    SI_SKIP(f, 4);
    return nullptr;
  }
  auto *udf = (Y3dSIUserData *)calloc(1, sizeof(Y3dSIUserData));
  if (!udf)
    return nullptr;
  // The order used when the prototype has no list for this record.
  static const uint16_t fixed[] = {1, 2, 3, 4, 0};
  const bool listed = Y3dSI_PrototypeHasList(prototype, Y3DSI_UDF);
  const uint16_t *list = listed ? prototype->Lists[Y3DSI_UDF] : fixed;
  const int64_t count = listed ? prototype->Counts[Y3DSI_UDF] : 5;
  bool named = false;
  for (int64_t i = 0; i < count && list[i] && !f->Failed; i++) {
    switch (const uint16_t token = list[i]) {
    case 1:
      // A list may name token 1 twice; the later name replaces the earlier one.
      free(udf->Name);
      udf->Name = Y3dSI_StringReadBinary(f);
      named = true;
      break;
    // Four bytes are read but only the low 16 bits are kept: 0x00010002 gives 2.
    case 2: udf->Field2 = (int16_t)SI_U32(f); break;
    case 3: udf->Field3 = (int16_t)SI_U32(f); break;
    case 4: udf->Field4 = (int16_t)SI_U32(f); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  // A name that was read but is empty or "NULL" stands for no user data. A list without token 1
  // never sets named, so that record is kept with a null Name.
  if (named && (!udf->Name || !*udf->Name || strcmp(udf->Name, "NULL") == 0)) {
    Y3dSI_UDFFree(udf);
    return nullptr;
  }
  return udf;
}

int Y3dSI_UDFWriteBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype, const Y3dSIUserData *udf)
{
  if (!Y3dSI_PrototypeHasList(prototype, Y3DSI_UDF))
    return 0;
  for (const uint16_t token : Y3dSI_WriteTokens(prototype, Y3DSI_UDF)) {
    switch (token) {
    // A null udf still writes every listed field, with an empty name and zeros, so the layout
    // matches the list; Y3dSI_UDFReadBinary turns that empty name back into null.
    case 1: Y3dSI_StringWriteBinary(f, udf && udf->Name ? udf->Name : ""); break;
    case 2: SI_W32(f, (int32_t)(udf ? udf->Field2 : 0)); break;
    case 3: SI_W32(f, (int32_t)(udf ? udf->Field3 : 0)); break;
    case 4: SI_W32(f, (int32_t)(udf ? udf->Field4 : 0)); break;
    default:
      printf("%s() %s:%d  Error illegal token: %hd\n", __func__, SI_SOURCE, __LINE__,
             (short)token);
      break;
    }
  }
  return 1;
}

void Y3dSI_UDFFree(Y3dSIUserData *udf)
{
  if (!udf)
    return;
  free(udf->Name);
  free(udf);
}

void Y3dSI_UDFSkip(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  // The record's length depends on the version, the list and its strings, so it is skipped by
  // reading it in full and freeing the result.
  Y3dSI_UDFFree(Y3dSI_UDFReadBinary(f, prototype));
}
