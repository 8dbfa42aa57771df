// LANDSAT 7 ETM+ radiometric correction: the scene's metadata file beside the
// image, its sun elevation and per-band calibration values, and the linear
// offset and gain per band that turn pixel values into radiance.
#include "IntensityTool.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The 66 keys in lookup order, each with its field in the record.
struct Key {
  std::string Name;
  int Field;
};

std::vector<Key> _MakeKeys()
{
  std::vector<Key> keys = {{"SUN_AZIMUTH", LANDSAT7_AZIMUTH}, {"SUN_ELEVATION", LANDSAT7_ELEVATION}};
  const char *const names[2][4] = {
      {"LMIN_BAND", "LMAX_BAND", "QCALMIN_BAND", "QCALMAX_BAND"},
      {"MIN_DETECTED_RADIANCE_LEVEL_BAND", "MAX_DETECTED_RADIANCE_LEVEL_BAND", "MIN_PIXEL_VALUE_BAND",
       "MAX_PIXEL_VALUE_BAND"}};
  for (const auto &set : names)
    for (int band = 1; band <= 8; band++)
      for (int f = 0; f < 4; f++)
        keys.push_back({set[f] + std::to_string(band), LANDSAT7_BANDS + 4 * (band - 1) + f});
  return keys;
}

const std::vector<Key> &_Keys()
{
  static const std::vector<Key> keys = _MakeKeys();
  return keys;
}

int _Field(const std::string &token)
{
  for (const Key &k : _Keys())
    if (k.Name == token)
      return k.Field;
  return -1;
}

// The metadata names tried for a base path, in order.
std::vector<std::string> _Candidates(const std::string &base)
{
  const size_t slash = base.rfind('/');
  const size_t d = slash == std::string::npos ? 0 : slash + 1;
  const std::string dir = base.substr(0, d), name = base.substr(d);
  std::vector<std::string> names;
  if (name.size() >= 20) {
    std::string scene = name.substr(0, 20);
    scene[10] = 'x';
    if (scene[19] == '_')
      scene.resize(19);
    names.push_back(dir + scene + ".met");
  }
  if (name.size() >= 23)
    names.push_back(dir + name.substr(0, 22) + "MTL.L1G");
  names.push_back(base + ".met");
  return names;
}

// Tokens longer than this are cut; no key is that long.
const size_t kTokenSize = 255;

} // namespace

int LANDSAT7_ReadMetaFile(const char *imagePath, float *meta, int verbose)
{
  if (!imagePath || !meta)
    return 0;
  char base[1008];
  const char *extensions[2] = {YStr_GetFileNameExtension(imagePath), nullptr};
  // A base that does not fit is refused rather than cut to another name.
  if (YStr_GetBasePath(imagePath, extensions[0] ? extensions : nullptr, 1, base, sizeof base, nullptr, nullptr) <
      0) {
    printf("Could not open meta file for %s: the name is too long\n", imagePath);
    return 0;
  }
  FILE *file = nullptr;
  std::string used;
  for (const std::string &name : _Candidates(base)) {
    used = name;
    if ((file = fopen(name.c_str(), "rb")))
      break;
  }
  if (!file) {
    printf("Could not open meta file %s\n", used.c_str());
    return 0;
  }
  if (verbose)
    printf("Loading meta file: %s\n", used.c_str());
  for (int band = 0; band < 8; band++) {
    float *f = meta + LANDSAT7_BANDS + 4 * band;
    f[0] = 0, f[1] = 300, f[2] = 1, f[3] = 255;
  }

  std::string token;
  bool valueMode = false;
  int target = -1;
  auto endToken = [&] {
    if (token.empty())
      return;
    if (!valueMode)
      target = _Field(token);
    else if (target >= 0)
      sscanf(token.c_str(), "%f", &meta[target]);
    token.clear();
  };
  for (int c; (c = getc(file)) != EOF;) {
    switch (c) {
    case 0: break;
    case ' ':
    case '\t': endToken(); break;
    case '\n':
      endToken();
      valueMode = false;
      break;
    case '=':
      endToken();
      valueMode = true;
      break;
    default:
      if (token.size() < kTokenSize)
        token += (char)c;
      break;
    }
  }
  fclose(file);
  return 1;
}

void LANDSAT7_RadiometricCorrection(const float *meta, float *offsets, float *gains, int verbose, float reference)
{
  if (verbose)
    printf("Radiometric correction parameters:\n");
  for (int band = 1; band <= 8; band++) {
    const float *f = meta + LANDSAT7_BANDS + 4 * (band - 1);
    const float lmin = f[0], lmax = f[1], qmin = f[2], qmax = f[3];
    if (verbose)
      printf("Band %d  LMin % 3.2f  LMax % 7.2f  PixelMin % 3.2f  PixelMax % 3.2f\n", band, (double)lmin,
             (double)lmax, (double)qmin, (double)qmax);
    const float q = qmax - qmin, l = lmax - lmin;
    // An empty range would divide by zero: the band keeps the defaults'
    // values (no offset, 255 / 254).
    if (!(q != 0) || !(l != 0) || !(reference != 0)) {
      printf("%sWarning:%s band %d has an empty calibration range (LMin %g LMax %g PixelMin %g PixelMax %g); "
             "its default correction is used\n",
             YCodeYellow, YCodeNormal, band, (double)lmin, (double)lmax, (double)qmin, (double)qmax);
      offsets[band - 1] = 0;
      gains[band - 1] = 255.0f / 254.0f;
      continue;
    }
    offsets[band - 1] = lmin * q / l / 255;
    gains[band - 1] = 255 / q * l / reference;
  }
  fflush(stdout);
}

void LANDSAT7_Bands8ToRGB8(void) {}
