// Fuzzes the ASCII settings reader with a list of every type it reads, then
// writes the result and reads it back.
#include "FuzzFile.h"

#include "ycore/Half.h"
#include "ycore/ResourceASCII.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The values need not be consecutive: "On" stands for 3, not for its index 1.
YRESSET(2) Modes = {2, 0, {{0, "Off"}, {3, "On"}}};

// The target of one reading. List addresses the fields by offset, so the same list serves both the
// first and the second copy. The text behind ptr is released by the test itself.
struct Settings {
  uint8_t flags[2];
  int8_t i8;
  uint8_t u8;
  int16_t i16[3];
  uint16_t u16;
  int32_t i32[4];
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  uint16_t f16;
  float f32[2];
  double f64;
  float f32x3[2][3];
  char text[16];
  char *ptr;
  int32_t mode;
  char sizeFormat[16];     // the format texts of the FLEX records
  char pointerFormat[16];
};

struct Size {
  int32_t w, h;
  const char *label;
  uint8_t c;
};

// The FLEX records reach these variables by address, not through Settings. Both readings therefore
// store into the same place, and CheckRoundTrip does not compare them.
Size size;
uint8_t byte1, byte2;
int32_t int1;
void *pointers[] = {&byte1, &int1, (void *)"text", &byte2};

// The count is the array length, or 0 for a single value.
#define R(name, type, field, count) \
  {name, type, offsetof(Settings, field), 0, count, 0, 0, nullptr, nullptr}

// The F32x3 count is in triples, so 2 covers six floats. For Mode, Size and Bytes the count slot
// carries an address instead, and for the two FLEX records the offset leads to the format text.
// The entry with a null name ends the list.
const YResource List[] = {
    R("Flags", YRESTYPE_BOOLEAN, flags, 2),
    R("I8", YRESTYPE_INT8, i8, 0),
    R("U8", YRESTYPE_UINT8, u8, 0),
    R("I16", YRESTYPE_INT16, i16, 3),
    R("U16", YRESTYPE_UINT16, u16, 0),
    R("I32", YRESTYPE_INT32, i32, 4),
    R("U32", YRESTYPE_UINT32, u32, 0),
    R("I64", YRESTYPE_INT64, i64, 0),
    R("U64", YRESTYPE_UINT64, u64, 0),
    R("F16", YRESTYPE_FLOAT16, f16, 0),
    R("F32", YRESTYPE_FLOAT32, f32, 2),
    R("F64", YRESTYPE_FLOAT64, f64, 0),
    R("F32x3", YRESTYPE_FLOAT32_3, f32x3, 2),
    R("Text", YRESTYPE_STRING, text, 16),
    R("Ptr", YRESTYPE_STRINGPTR, ptr, 0),
    {"Mode", YRESTYPE_SET, offsetof(Settings, mode), 0, (int64_t)(intptr_t)&Modes, 0, 0, nullptr,
     nullptr},
    {"Size", YRESTYPE_FLEX_STRUCT, offsetof(Settings, sizeFormat), 0, (int64_t)(intptr_t)&size, 0,
     0, nullptr, nullptr},
    {"Bytes", YRESTYPE_FLEX_PTRS, offsetof(Settings, pointerFormat), 0,
     (int64_t)(intptr_t)pointers, 0, 0, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

FuzzFile input("settings"), output("again");

// Same value, NaNs of any payload being the same.
template <typename T> bool Same(const T &a, const T &b)
{
  // Only a NaN differs from itself, so two NaNs match while a NaN and 1.0 do not. 0.0 and -0.0
  // also count as the same.
  return a == b || (a != a && b != b);
}

// Everything the first reading stored survives writing and reading again.
void CheckRoundTrip(const Settings &s, const Settings &t)
{
  // The text is compared with strcmp, so bytes after its terminator do not matter.
  bool same = memcmp(s.flags, t.flags, sizeof s.flags) == 0 && s.i8 == t.i8 && s.u8 == t.u8 &&
              memcmp(s.i16, t.i16, sizeof s.i16) == 0 && s.u16 == t.u16 &&
              memcmp(s.i32, t.i32, sizeof s.i32) == 0 && s.u32 == t.u32 && s.i64 == t.i64 &&
              s.u64 == t.u64 && Same(s.f64, t.f64) && strcmp(s.text, t.text) == 0 &&
              s.mode == t.mode;
  for (int i = 0; i < 2; i++)
    same = same && Same(s.f32[i], t.f32[i]);
  // Walks the 2 by 3 array as six values; i = 4 is [1][1].
  for (int i = 0; i < 6; i++)
    same = same && Same(s.f32x3[i / 3][i % 3], t.f32x3[i / 3][i % 3]);
  // Half floats are widened first because their raw bits may differ for equal values: 0x7E00 and
  // 0x7E01 are both NaN.
  float h1, h2;
  Y_Float16ToFloat32(s.f16, &h1);
  Y_Float16ToFloat32(t.f16, &h2);
  same = same && Same(h1, h2);
  // Texts too long for a settings line are left out on purpose.
  if (s.ptr && strlen(s.ptr) < 2000)
    same = same && t.ptr && strcmp(s.ptr, t.ptr) == 0;
  // A pointer that was never set must stay null; an empty string in its place is a mismatch.
  if (!s.ptr)
    same = same && !t.ptr;
  if (!same)
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (!input.Write(data, size))
    return 0;
  // Both copies start zeroed, so a setting absent from the input compares equal after the second
  // reading.
  Settings s{}, t{};
  // The list finds the formats inside the structure being read or saved, so both copies need them
  // before any YRes call. Each is 7 characters plus the terminator, within the 16 bytes.
  for (Settings *x : {&s, &t}) {
    strcpy(x->sizeFormat, "ixi:s/c");
    strcpy(x->pointerFormat, "C,I s;c");
  }
  ::size.label = "label";
  YRes_ReadASCII(input.path.c_str(), List, &s);
  YRes_SaveASCII(output.path.c_str(), "# again\n", List, &s);
  YRes_ReadASCII(output.path.c_str(), List, &t);
  CheckRoundTrip(s, t);
  free(s.ptr);
  free(t.ptr);
  return 0;
}
