// File names from outside (command lines, scene files, typed names) through
// the image-file names: base names into small buffers, output names of
// saves, numbered file names and trimming. Nothing may be written past a
// buffer, and over-long names must be refused.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ycore.h"
#include "yimage.h"

static void Check(bool condition)
{
  if (!condition)
    abort();
}

static std::string written;

static int32_t _Reject(YpImageFile *, YpImage *, int32_t) { return -128; }
static int32_t _Save(YpImageFile *file, YpImage *, void *)
{
  written = file->Path ? file->Path : "";
  return 0;
}

static const char *const _Extensions[] = {".png", ".PNG", ".p", nullptr};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static YpImage *image = [] {
    YpImageFormat definition{};
    definition.Name = (char *)"fuzz";
    definition.Size = sizeof definition;
    definition.Extensions = _Extensions;
    definition.Open = _Reject;
    definition.Save = _Save;
    YpImage_IOModuleAdd(&definition);
    return YpImage_New(1, 1, YpPIXEL_GRAY, 1, YRESTYPE_UINT8, 1);
  }();
  if (size > 4096)
    return 0;
  std::string input((const char *)data, size);
  const char *name = input.c_str();
  size_t length = strlen(name);

  char small[17];
  small[16] = '#';
  char *base = Yp_GetBaseFileName(name, small, 16);
  Check(small[16] == '#' && (!base || strlen(base) < 16));

  char out[33];
  out[32] = '#';
  written.clear();
  int result = YpImage_SaveToFile(image, nullptr, name, out, 32, YpImage_FileFormats[0]);
  Check(out[32] == '#');
  Check(result != 0 || (written.size() <= YpIMAGEFILE_NAME_MAX && written.size() >= length));
  YpImage_SaveToFile(image, nullptr, name, nullptr, 0, nullptr);

  int32_t digits = (int32_t)(size % 12);
  YpImage_LoadNumberedFile(name, (int64_t)size * 7919, name, &digits, YpImage_FileFormats[0],
                           nullptr, image);

  std::string copy = input;
  char *trimmed = trim_whitespace(copy.data());
  Check(trimmed >= copy.data() && trimmed <= copy.data() + strlen(copy.c_str()));
  return 0;
}
