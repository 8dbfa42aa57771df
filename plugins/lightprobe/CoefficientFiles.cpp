// Light-probe coefficient files: the ".shrgb" and ".sgrgb" lines of
// decimal numbers, the ".sg" records and the ".json" lobe strings.
//
// The readers copy the file's bytes into a NUL-ended text first: the core's
// number readers stop only at a NUL, and a file may hold none or one in the
// middle, where its text then ends.
#include "CoefficientFiles.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "y3d/Matrix.h"
#include "y3d/Vector.h"
#include "ycore/Json.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "ycore/StrParse.h"

const char *const _GS_JSONStrings[2] = {"environment", "spherical_gaussians"};

int LP_FileKind(const char *path)
{
  static const struct {
    const char *Extension;
    int Kind;
  } kinds[] = {{".shrgb", LP_FILE_SHRGB},
               {".sgrgb", LP_FILE_SGRGB},
               {".sg", LP_FILE_SG},
               {".json", LP_FILE_JSON}};
  const char *extension = YStr_GetFileNameExtension(YStr_GetFileName(path));
  if (!extension)
    return LP_FILE_IMAGE;
  for (const auto &k : kinds)
    if (!strcmp(extension, k.Extension))
      return k.Kind;
  return LP_FILE_IMAGE;
}

// The file's text up to its first NUL.
static std::string _Text(const char *text, size_t length)
{
  if (!text)
    return std::string();
  return std::string(text, strnlen(text, length));
}

static bool _StartsNumber(char c)
{
  return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Up to max values of the plain decimal reader: a line feed right after a
// number ends the list, and so does the end of the text once no number
// starts before it.
static void _ReadDecimals(const std::string &text, int64_t max, std::vector<float> &values)
{
  const char *p = text.c_str();
  while ((int64_t)values.size() < max && *p) {
    const char *start = p;
    const double v = YStr_StringToDoubleI(&p);
    // The reader passes everything before the number; without a character
    // that starts one it has run to the end of the text.
    bool started = false;
    for (const char *q = start; q < p && !started; q++)
      started = _StartsNumber(*q);
    if (!started)
      break;
    values.push_back((float)v);
    if (*p == '\n')
      break;
  }
}

int LP_ReadSHRGB(const char *text, size_t length, float *values, int64_t *count)
{
  std::vector<float> read;
  _ReadDecimals(_Text(text, length), LP_SHRGB_MAXVALUES, read);
  if (count)
    *count = (int64_t)read.size();
  if (read.size() % 3)
    return 1;
  if (values && !read.empty())
    memcpy(values, read.data(), read.size() * sizeof(float));
  return 0;
}

int LP_ReadSGRGB(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *count)
{
  if (!lobes || !count)
    return YRES_NO_DATA;
  std::vector<float> read;
  _ReadDecimals(_Text(text, length), LP_SGRGB_MAXVALUES, read);
  if (read.size() % 6)
    return 1;
  Y3dSGLobe *array = (Y3dSGLobe *)calloc(Y3dSG_MaxNLobes, sizeof(Y3dSGLobe));
  if (!array)
    return YRES_NO_MEMORY;
  const int64_t n = (int64_t)read.size() / 6;
  for (int64_t i = 0; i < n; i++) {
    const float *v = &read[i * 6];
    Y3dSGLobe &lobe = array[i];
    Y3d_LonLatToXYZUnit_rad(lobe.Axis, v[0], v[1]);
    lobe.Sharpness = v[2];
    lobe.Amplitude[0] = v[3];
    lobe.Amplitude[1] = v[4];
    lobe.Amplitude[2] = v[5];
  }
  free(*lobes);
  *lobes = array;
  *count = n;
  return 0;
}

// One float of a ".sg" record, as scanf's "%f" reads it (blanks skipped,
// exponents allowed), then the literal separator when one is given. False
// when either is missing.
static bool _ScanFloat(const char *&p, char separator, float &out)
{
  char *end = nullptr;
  out = strtof(p, &end);
  if (end == p)
    return false;
  p = end;
  if (!separator)
    return true;
  if (*p != separator)
    return false;
  p++;
  return true;
}

// "r,g,b;x,y,z;sharpness" into lobe; false at the first field that does not
// match (the lobe may then hold part of the record).
static bool _ScanSGRecord(const char *&p, Y3dSGLobe &lobe)
{
  float *fields[7] = {&lobe.Amplitude[0], &lobe.Amplitude[1], &lobe.Amplitude[2], &lobe.Axis[0],
                      &lobe.Axis[1],      &lobe.Axis[2],      &lobe.Sharpness};
  static const char separators[7] = {',', ',', ';', ',', ',', ';', 0};
  for (int i = 0; i < 7; i++)
    if (!_ScanFloat(p, separators[i], *fields[i]))
      return false;
  return true;
}

int LP_ReadSG(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *allocated,
              int64_t *count)
{
  if (!lobes || !allocated || !count)
    return YRES_NO_DATA;
  const std::string s = _Text(text, length);
  const char *p = s.c_str();
  const int64_t n = YStr_StringToIntIT(&p, 0);
  if (n < 0)
    return 1;
  // The count comes from the file: the array holds no more than the lobe
  // limit, whatever it claims, and no more than it claims.
  const int64_t size = n < Y3dSG_MaxNLobes ? n : Y3dSG_MaxNLobes;
  Y3dSGLobe *array = nullptr;
  if (size > 0 && !(array = (Y3dSGLobe *)calloc((size_t)size, sizeof(Y3dSGLobe))))
    return YRES_NO_MEMORY;
  // The axes are turned 180 degrees about Y: (x, y, z) becomes (-x, y, -z).
  Y3dMatrix turn;
  Y3dMatrix_LoadIdentity(turn);
  Y3dMatrix_RotateDeg(turn, 'y', 180);
  int64_t complete = 0;
  while (complete < size && _ScanSGRecord(p, array[complete])) {
    Y3dMatrix_Transform3DDiv(turn, array[complete].Axis);
    complete++;
  }
  // A record that broke off leaves nothing behind.
  if (complete < size)
    array[complete] = Y3dSGLobe{};
  free(*lobes);
  *lobes = array;
  *allocated = size;
  *count = complete;
  return 0;
}

// The text of an element of "spherical_gaussians": an array element's text
// is its name, an object member's its value; containers have none.
static const char *_ElementText(const YJsNode *node)
{
  if (node->Type == YJS_ELEMENT)
    return node->Name;
  if (node->Type == YJS_MEMBER && node->ValueKind != YJS_VALUE_POINTERS &&
      node->ValueKind != YJS_VALUE_BINARY)
    return node->Value;
  return nullptr;
}

// Matched against the reader's interned names, so an element's text that
// happens to read "environment" is no member.
static bool _IsNamed(const YJsNode *node, const char *name)
{
  return node->Type != YJS_ELEMENT && node->Name == name;
}

// The lobes of one "spherical_gaussians" member into a new array: one
// record per element with text, up to the lobe limit. The array is sized
// once from a count of those elements, not grown a record at a time.
static int _ReadJSONLobes(const YJsNode *member, Y3dSGLobe **lobes, int64_t *allocated)
{
  int64_t n = 0;
  for (const YJsNode *e = member->FirstChild; e && n < Y3dSG_MaxNLobes; e = e->Next)
    n += _ElementText(e) != nullptr;
  *lobes = nullptr;
  *allocated = 0;
  if (n == 0)
    return YRES_SUCCESS;
  Y3dSGLobe *array = (Y3dSGLobe *)calloc((size_t)n, sizeof(Y3dSGLobe));
  if (!array)
    return YRES_NO_MEMORY;
  int64_t i = 0;
  for (const YJsNode *e = member->FirstChild; e && i < n; e = e->Next) {
    const char *text = _ElementText(e);
    if (!text)
      continue;
    Y3dSGLobe &lobe = array[i++];
    float *fields[7] = {&lobe.Axis[0],      &lobe.Axis[1],      &lobe.Axis[2],
                        &lobe.Sharpness,    &lobe.Amplitude[0], &lobe.Amplitude[1],
                        &lobe.Amplitude[2]};
    // Numbers missing at the end read as 0.
    const char *p = text;
    for (float *f : fields)
      *f = (float)YStr_StringToDoubleI(&p);
  }
  *lobes = array;
  *allocated = n;
  return YRES_SUCCESS;
}

int LP_ReadSGJSON(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *allocated,
                  int64_t *count)
{
  if (!lobes || !allocated || !count)
    return YRES_NO_DATA;
  // The document reader stops at a NUL itself.
  int result = 0;
  YJsDoc *doc = YJsDoc_LoadFromMemory(text ? text : "", text ? (int64_t)length : 0,
                                      _GS_JSONStrings, 2, &result);
  if (!doc)
    return result ? result : YRES_NO_MEMORY;
  if (!doc->Root) {
    YJsDoc_Free(doc);
    return 1;
  }
  int r = YRES_SUCCESS;
  bool found = false;
  for (const YJsNode *env = doc->Root->FirstChild; env && r == YRES_SUCCESS; env = env->Next) {
    if (!_IsNamed(env, _GS_JSONStrings[0]))
      continue;
    for (const YJsNode *sg = env->FirstChild; sg && r == YRES_SUCCESS; sg = sg->Next) {
      if (!_IsNamed(sg, _GS_JSONStrings[1]))
        continue;
      // Each member starts the list again: the last one wins.
      found = true;
      free(*lobes);
      r = _ReadJSONLobes(sg, lobes, allocated);
    }
  }
  YJsDoc_Free(doc);
  if (!found)
    return 1;
  *count = *allocated;
  return r;
}

void LP_WriteSHRGB(FILE *f, const float *r, const float *g, const float *b, int32_t bands)
{
  if (!f || !r || !g || !b)
    return;
  if (bands < 0)
    bands = 0;
  if (bands > LIGHTPROBE_MAXBANDS)
    bands = LIGHTPROBE_MAXBANDS;
  const int64_t n = (int64_t)(bands + 1) * (bands + 1);
  for (int64_t k = 0; k < n; k++)
    fprintf(f, k ? ",  %.4f, %.4f, %.4f" : "%.4f, %.4f, %.4f", r[k], g[k], b[k]);
  fputc('\n', f);
}

void LP_WriteSGRGB(FILE *f, const Y3dSGLobe *lobes, int64_t count)
{
  if (!f)
    return;
  if (!lobes || count < 0)
    count = 0;
  for (int64_t i = 0; i < count; i++) {
    const Y3dSGLobe &lobe = lobes[i];
    float longitude = 0, latitude = 0;
    Y3d_XYZToLonLat_rad(&longitude, &latitude, lobe.Axis[0], lobe.Axis[1], lobe.Axis[2]);
    fprintf(f, "%s%.4f, %.4f,  %.4f,  %.4f, %.4f, %.4f", i ? ",   " : "", longitude, latitude,
            lobe.Sharpness, lobe.Amplitude[0], lobe.Amplitude[1], lobe.Amplitude[2]);
  }
  fputc('\n', f);
}
