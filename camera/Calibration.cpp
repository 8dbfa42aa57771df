// Calibration frames and recording file names: the per-user calibration
// directory, the five name forms and the lookup of the master dark frame
// whose sensor temperature lies nearest to the device's.
#include "CameraInternal.h"

#include "ycore/Dir.h"
#include "ycore/File.h"
#include "ycore/List.h"
#include "ycore/Memory.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelFormat.h"

#include <math.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

enum { _PathMax = 1024 };

static char _ResourcePath[_PathMax + 1];
static uint8_t _ResourcePathInitialized = 0;

// HOME, or the home directory of the password database when HOME is unset.
static const char *_Home(void)
{
  const char *home = getenv("HOME");
  if (home && *home)
    return home;
  const struct passwd *entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : nullptr;
}

// Formats into a buffer of size bytes; false (and the empty text) when the
// result does not fit.
static bool _Format(char *out, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
static bool _Format(char *out, size_t size, const char *format, ...)
{
  va_list args;
  va_start(args, format);
  int n = vsnprintf(out, size, format, args);
  va_end(args);
  if (n < 0 || (size_t)n >= size) {
    if (size)
      out[0] = 0;
    return false;
  }
  return true;
}

// "$HOME/.ycam/", built once; false when there is no home or it is too long.
static bool _ResourcePathBuild(void)
{
  if (_ResourcePathInitialized)
    return true;
  const char *home = _Home();
  if (!home || !_Format(_ResourcePath, sizeof(_ResourcePath), "%s/.ycam/", home))
    return false;
  _ResourcePathInitialized = 1;
  return true;
}

// The folder "name/Kind/WxH" of a device's calibration frames, with spaces
// and slashes of the name made "_" so that it stays one folder under the
// calibration directory; false for a name "." or "..", or one too long.
static bool _Folder(const YpCamera *camera, const char *kind, std::string &folder)
{
  const YpCameraInterface *d = camera->Interface;
  const char *name = d->CalibrationName ? d->CalibrationName : camera->Header.Name;
  if (!name)
    name = "";
  std::string text(name);
  if (text == "." || text == "..")
    return false;
  for (char &c : text)
    if (c == ' ' || c == '/')
      c = '_';
  char size[64];
  snprintf(size, sizeof(size), "/%s/%lldx%lld", kind, (long long)d->ActiveSettings.Width,
           (long long)d->ActiveSettings.Height);
  text += size;
  if (text.size() > _PathMax - 1)
    return false;
  folder = text;
  return true;
}

// Makes the folder (with its parents) under the calibration directory.
static void _MakeFolder(const std::string &folder)
{
  const char *home = _Home();
  char path[_PathMax + 1];
  if (home && _Format(path, sizeof(path), "%s/.ycam/%s", home, folder.c_str()))
    YFile_MkDir(path, 1, 0);
}

// The fields every calibration name shares: format, S and G of the given
// exposure and gain, and T of the device's sensor temperature.
struct _Fields {
  char Format[32];
  char S[32];
  float G;
  int T;
};

static _Fields _FieldsOf(const YpCameraInterface *d, int64_t exposure, float gain)
{
  _Fields f;
  YpPixelFormatID_ToString(d->ActiveSettings.PixelFormat, 0, f.Format);
  snprintf(f.S, sizeof(f.S), "%09lld", (long long)exposure);
  f.G = gain;
  f.T = (int)lroundf(d->SensorTemperature);
  return f;
}

static const char *_Text(const char *text) { return text ? text : ""; }

void YpCamera_RecordingFileName(YpCamera *camera, int32_t kind, const char *prefix,
                                const char *tag, int64_t sequence, int64_t frame,
                                const char *ext, char *name)
{
  if (!camera || !name)
    return;
  const size_t size = YpCAMERA_FILE_NAME_SIZE;
  if (kind == YpCAMERA_RECORDING) {
    _Format(name, size, "%s%s-%03lld%s-%04lld%s", _Text(prefix), _Text(camera->Header.Name),
            (long long)sequence, _Text(tag), (long long)frame, _Text(ext));
    return;
  }
  if ((kind != YpCAMERA_DARK_FRAME && kind != YpCAMERA_FLAT_FRAME) || !camera->Interface)
    return;
  std::string folder;
  if (!_Folder(camera, kind == YpCAMERA_DARK_FRAME ? "Dark" : "Flat", folder) ||
      !_ResourcePathBuild()) {
    name[0] = 0;
    return;
  }
  _MakeFolder(folder);
  const YpCameraInterface *d = camera->Interface;
  const _Fields f = _FieldsOf(d, d->ActiveSettings.Exposure, d->ActiveSettings.Gain);
  const char *root = _ResourcePath, *dir = folder.c_str();
  const long long n = (long long)frame;
  if (kind == YpCAMERA_DARK_FRAME) {
    if (frame >= 0)
      _Format(name, size, "%s%s/%s-S%s-G%05.1f-T%02dC-%04lld%s", root, dir, f.Format, f.S, f.G,
              f.T, n, _Text(ext));
    else
      _Format(name, size, "%s%s/%s-S%s-G%05.1f-T%02dC%s", root, dir, f.Format, f.S, f.G, f.T,
              _Text(ext));
  } else {
    if (frame >= 0)
      _Format(name, size, "%s%s/%s-%s-S%s-G%05.1f-T%02dC-%04lld%s", root, dir, f.Format,
              _Text(tag), f.S, f.G, f.T, n, _Text(ext));
    else
      _Format(name, size, "%s%s/%s-%s-S%s-G%05.1f-T%02dC%s", root, dir, f.Format, _Text(tag),
              f.S, f.G, f.T, _Text(ext));
  }
}

// The temperature of a master dark frame's name: the integer between the
// fixed part and "C" followed by ext; false when there is none.
static bool _Temperature(const char *name, size_t fixed, const char *ext, long *temperature)
{
  if (strlen(name) <= fixed)
    return false;
  char *end = nullptr;
  const char *digits = name + fixed;
  if (!(*digits == '-' || (*digits >= '0' && *digits <= '9')))
    return false;
  *temperature = strtol(digits, &end, 10);
  return end != digits && end[0] == 'C' && strcmp(end + 1, ext) == 0;
}

int32_t YpCamera_LoadCalibrationFrame(YpCamera *camera, int64_t exposure, int32_t kind,
                                      const char *tag, const char *ext,
                                      YpCalibrationFrame **frame, float gain)
{
  (void)tag;
  if (frame)
    *frame = nullptr;
  if (kind != YpCAMERA_DARK_FRAME && kind != YpCAMERA_FLAT_FRAME)
    return YRES_NOTHING_TO_DO;
  if (kind == YpCAMERA_FLAT_FRAME) {
    printf("%s() %s:%d  %sIMPLEMENT ME%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal);
    fflush(stdout);
    return 0;
  }
  if (!camera || !camera->Interface)
    return 0;
  const YpCameraInterface *d = camera->Interface;
  std::string folder;
  if (!_Folder(camera, "Dark", folder) || !_ResourcePathBuild())
    return YRES_CANNOT_OPEN_DIR;
  _MakeFolder(folder);
  ext = _Text(ext);
  char directory[_PathMax + 1], fixed[256], pattern[512];
  const _Fields f = _FieldsOf(d, exposure, gain);
  if (!_Format(directory, sizeof(directory), "%s%s/", _ResourcePath, folder.c_str()) ||
      !_Format(fixed, sizeof(fixed), "%s-S%s-G%05.1f-T", f.Format, f.S, f.G) ||
      !_Format(pattern, sizeof(pattern), "%s*C%s", fixed, ext))
    return YRES_CANNOT_OPEN_DIR;

  YDirEntry *entries = nullptr;
  int64_t count = 0, capacity = 0, dirCount = 0, total = 0;
  if (YDir_GetDir(directory, YDIR_CASE_LINKS | YDIR_CASE_OTHERS, "*", pattern,
                  YDir_UNIXFilterTokens, &entries, &count, &capacity, &dirCount, &total) < 0) {
    YDirEntry_FreeArray(entries, count);
    return YRES_CANNOT_OPEN_DIR;
  }

  // The device temperature counts truncated; the first file of the least
  // distance wins.
  const long device = (long)truncf(d->SensorTemperature);
  const YDirEntry *best = nullptr;
  long bestDistance = 0, bestTemperature = 0;
  for (int64_t i = 0; i < count; i++) {
    const YDirEntry &e = entries[i];
    long t;
    if (e.isDir || !_Temperature(e.name, strlen(fixed), ext, &t))
      continue;
    const long distance = labs(t - device);
    YDiag(YCodeNormal, "%s  %ld", e.name, distance);
    if (!best || distance < bestDistance) {
      best = &e;
      bestDistance = distance;
      bestTemperature = t;
    }
  }

  int32_t result = 0;
  YpResolution *resolution = best ? YpCamera_CurrentResolution(camera) : nullptr;
  if (resolution) {
    auto *record = (YpCalibrationFrame *)calloc(1, sizeof(YpCalibrationFrame));
    YpImage *image = (YpImage *)YObject_New(&YpImage_class);
    std::string path = std::string(directory) + best->name;
    if (!record || !image || YpImage_LoadFromFile(path.c_str(), nullptr, nullptr, image) != 0 ||
        YLst_PointerAdd((void ***)&resolution->DarkFrames, &resolution->DarkFrames_Count,
                        record) != 0) {
      if (image)
        _Y_Delete(&image->Header);
      free(record);
      result = YRES_CANNOT_OPEN_FILE;
    } else {
      record->Exposure = exposure;
      record->Gain = gain;
      record->Temperature = (float)bestTemperature;
      record->Image = image;
      image->Header.RefCnt++;
      free(image->FileName);
      image->FileName = YStrDup(best->name);
      if (frame)
        *frame = record;
    }
  }
  YDirEntry_FreeArray(entries, count);
  return result;
}
