// Encoding the SH input image into RGB coefficients: from the SH map on the
// calling thread, on worker threads, or for the double fish-eye optics.
#include "LightProbePrivate.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "y3d/Camera.h"
#include "ycore/Log.h"
#include "ycore/Resource.h"

using namespace lightprobe;

namespace {

// The pixels of the first buffer the encoder reads, with their scale.
struct _Pixels {
  const uint8_t *Data = nullptr;
  int64_t BytesPerRow = 0;
  int Step = 0;             // components per pixel
  int ComponentType = 0;
  float Scale = 1;

  bool Find(YpImage *image)
  {
    static const struct {
      int32_t Type, Channels, Component;
      double Scale;
    } order[] = {
      {YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 1},
      {YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 1},
      {YpPIXEL_RGBA, 4, YRESTYPE_UINT16, 1.5258789295330648e-05},
      {YpPIXEL_RGB, 3, YRESTYPE_UINT16, 1.5258789295330648e-05},
      {YpPIXEL_RGBA, 4, YRESTYPE_UINT8, 0.003906265258848667},
      {YpPIXEL_RGB, 4, YRESTYPE_UINT8, 0.003906265258848667},
    };
    for (const auto &f : order) {
      YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, f.Type, f.Channels, f.Component, 0,
                                                     nullptr);
      if (!b || !b->Data)
        continue;
      Data = b->Data;
      BytesPerRow = b->BytesPerRow;
      Step = f.Channels;
      ComponentType = f.Component;
      Scale = (float)f.Scale;
      return true;
    }
    return false;
  }

  void Read(int64_t r, int64_t c, float rgb[3]) const
  {
    const uint8_t *row = Data + r * BytesPerRow;
    for (int ch = 0; ch < 3; ch++) {
      const int64_t i = c * Step + ch;
      rgb[ch] = ComponentType == YRESTYPE_FLOAT32  ? ((const float *)row)[i]
                : ComponentType == YRESTYPE_UINT16 ? (float)((const uint16_t *)row)[i]
                                                   : (float)row[i];
    }
  }
};

// The threaded route sums a fixed split of the rows, so that its result does
// not depend on the number of threads or on which worker took which part:
// the rows fall into at most _EncodeParts parts of consecutive rows, each
// summed by one worker in row and column order into sums of its own, and
// the parts' sums are added in part order once the workers have joined.
enum { _EncodeParts = 64 };

// What the workers of the threaded encoding read, and the parts' sums they
// write (part p's channel ch at Sums + (p · 3 + ch) · n).
struct _EncodePass {
  LightProbeInfo *Component;
  _Pixels Pixels;
  bool HavePixels;
  int64_t W, H;
  int L;
  int64_t Parts;
  double *Sums;
};

// The first row of part p of H rows split into parts.
int64_t _PartRow(int64_t p, int64_t H, int64_t parts) { return p * H / parts; }

struct _EncodeThread {
  YThread Header;
  double *Basis;  // the basis values of one pixel
};

void _ImplementMeFormats(YpImage *image)
{
  char formats[1024];
  printf("%s() %s:%d  %sIMPLEMENT ME%s  [%s]\n", "_SHEncode", Y_FILE_NAME, __LINE__, YCodeYellow,
         YCodeNormal, YpImage_PixelFormatsToString(image, formats));
  fflush(stdout);
}

// w(r): the row's solid angle times W · H, near 1 per pixel.
float _RowWeight(int64_t W, int64_t H, int64_t r)
{
  return _LatScaleFactor((int)W, (int)H, (int)r) * (float)W * (float)H;
}

float **_Coefficients(LightProbeInfo *lp, float *out[3])
{
  out[0] = lp->SH.CoefficientsR;
  out[1] = lp->SH.CoefficientsG;
  out[2] = lp->SH.CoefficientsB;
  return out;
}

} // namespace

static void _SHEncodeThreadInit(void *record)
{
  _EncodeThread *t = (_EncodeThread *)record;
  const int64_t n = CoefficientCount(PassOf<_EncodePass>(record)->L);
  t->Basis = (double *)malloc((size_t)n * sizeof(double));
}

static void _SHEncodeThreadFree(void *record)
{
  _EncodeThread *t = (_EncodeThread *)record;
  free(t->Basis);
  t->Basis = nullptr;
}

static void *_SHEncode_Thread(void *record)
{
  _EncodeThread *t = (_EncodeThread *)record;
  _EncodePass *pass = PassOf<_EncodePass>(record);
  YThreadSet1D *set = SetOf(record);
  // A worker without its scratch leaves the parts to the others.
  if (!t->Basis)
    return nullptr;
  if (!pass->HavePixels)
    _ImplementMeFormats(pass->Component->SH.SHImage);
  const int64_t W = pass->W, H = pass->H, n = CoefficientCount(pass->L);
  const float s = pass->Pixels.Scale;
  double *y = t->Basis;
  for (int64_t p; (p = NextRow(set)) >= 0;) {
    if (!pass->HavePixels || W <= 0)
      continue;
    double *sum[3];
    for (int ch = 0; ch < 3; ch++)
      sum[ch] = pass->Sums + (p * 3 + ch) * n;
    for (int64_t r = _PartRow(p, H, pass->Parts); r < _PartRow(p + 1, H, pass->Parts); r++) {
      const float w = _RowWeight(W, H, r);
      const SHRow row(pass->L, RowCos(r, H));
      for (int64_t c = 0; c < W; c++) {
        float rgb[3];
        pass->Pixels.Read(r, c, rgb);
        row.Evaluate(ColumnPhi(c, W), y);
        for (int64_t k = 0; k < n; k++) {
          const float yw = (float)(y[k] * (double)w);
          for (int ch = 0; ch < 3; ch++)
            sum[ch][k] += rgb[ch] * s * yw;
        }
      }
    }
  }
  return nullptr;
}

// The map route, on the calling thread.
static void _EncodeFromMap(LightProbeInfo *lp, YpImage *image, int L)
{
  _Pixels pixels;
  if (!pixels.Find(image)) {
    _ImplementMeFormats(image);
    return;
  }
  if (lp->RecomputeRequest)
    return;
  const int64_t W = image->Width, H = image->Height, n = CoefficientCount(L);
  const int64_t stride = CoefficientCount(_SHMap_NBands);
  float *coefficients[3];
  _Coefficients(lp, coefficients);
  for (int64_t r = 0; r < H; r++) {
    const float w = _RowWeight(W, H, r);
    for (int64_t c = 0; c < W; c++) {
      float rgb[3];
      pixels.Read(r, c, rgb);
      const float *map = _SHMap + (r * W + c) * stride;
      for (int64_t k = 0; k < n; k++) {
        const float v = map[k] * w * pixels.Scale;
        for (int ch = 0; ch < 3; ch++)
          coefficients[ch][k] += rgb[ch] * v;
      }
    }
  }
}

static void _EncodeThreaded(LightProbeInfo *lp, YpImage *image, int L)
{
  _EncodePass pass{lp, {}, false, image->Width, image->Height, L, 0, nullptr};
  pass.HavePixels = pass.Pixels.Find(image);
  const int64_t n = CoefficientCount(L);
  pass.Parts = std::clamp<int64_t>(pass.H, 1, _EncodeParts);
  pass.Sums = (double *)calloc((size_t)(pass.Parts * 3 * n), sizeof(double));
  if (!pass.Sums) {
    printf("%s() %s:%d  %sCould not allocate %lld bytes for the encoding sums%s\n", "_SHEncode",
           Y_FILE_NAME, __LINE__, YCodeYellow,
           (long long)(pass.Parts * 3 * n * (int64_t)sizeof(double)), YCodeNormal);
    fflush(stdout);
    return;
  }
  RunRows(lp, "Encoding into spherical harmonics", &pass, pass.Parts, sizeof(_EncodeThread),
          _SHEncodeThreadInit, _SHEncodeThreadFree, _SHEncode_Thread);
  float *coefficients[3];
  _Coefficients(lp, coefficients);
  for (int ch = 0; ch < 3; ch++)
    for (int64_t k = 0; k < n; k++) {
      double total = 0;
      for (int64_t p = 0; p < pass.Parts; p++)
        total += pass.Sums[(p * 3 + ch) * n + k];
      coefficients[ch][k] = (float)total;
    }
  free(pass.Sums);
}

// The double fish-eye picture, row by row on the calling thread; returns
// the scale of its sums. An RGB picture has the lat-long layout, row r at
// polar angle π (r + 0.5) / H, and is weighted by its pixels' solid angles
// as the lat-long encoding is, so the scale is 4π / (W · H). An RGBA
// picture has the tilted layout, cos θ = cos(π r / H - π/2), each row
// weighted by that cosine, and the scale 10 / (W · H).
static double _EncodeFishEye(LightProbeInfo *lp, YpImage *image, int L)
{
  Message("Encoding into spherical harmonics");
  const int64_t W = image->Width, H = image->Height, n = CoefficientCount(L);
  YpPixelBuffer *b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGB, 3, YRESTYPE_FLOAT32, 0,
                                                 nullptr);
  const bool tilted = !b || !b->Data;
  if (tilted)
    b = YpImage_PixelBufferByFormat(image, YpPIXEL_RGBA, 4, YRESTYPE_FLOAT32, 0, nullptr);
  if (!b || !b->Data) {
    YDiagImplementMe();
    ProgressHide();
    return 1;
  }
  const int step = tilted ? 4 : 3;
  const float dPhi = (float)(TwoPi / (double)W);
  float *coefficients[3];
  _Coefficients(lp, coefficients);
  std::vector<double> y((size_t)n);
  for (int64_t r = 0; r < H && !lp->RecomputeRequest; r++) {
    const double tilt = cos((double)r * (Pi / (double)H) - 1.5707963265);
    const double x = tilted ? tilt : RowCos(r, H);
    const double weight = tilted ? tilt : (double)_RowWeight(W, H, r);
    const SHRow row(L, x);
    const float *p = (const float *)(b->Data + r * b->BytesPerRow);
    for (int64_t c = 0; c < W; c++, p += step) {
      row.Evaluate(tilted ? (double)((float)c * dPhi) : ColumnPhi(c, W), y.data());
      for (int64_t k = 0; k < n; k++)
        for (int ch = 0; ch < 3; ch++)
          coefficients[ch][k] += (float)(p[ch] * y[k] * weight);
    }
    if (r % 16 == 0) {
      Progress(lp, true, (float)r / (float)H);
      Sync();
    }
  }
  ProgressHide();
  return W * H > 0 ? (tilted ? 10.0 : FourPi) / (double)(W * H) : 1;
}

void _SHEncode(LightProbeInfo *lp)
{
  const int L = Bands(lp);
  for (float *c : {lp->SH.CoefficientsR, lp->SH.CoefficientsG, lp->SH.CoefficientsB})
    if (c)
      memset(c, 0, LIGHTPROBE_NCOEFFICIENTS * sizeof(float));
  lp->SH.NCoefficients = CoefficientCount(L);
  YpImage *image = lp->SH.SHImage;
  if (!image || !lp->SH.CoefficientsR || !lp->SH.CoefficientsG || !lp->SH.CoefficientsB)
    return;
  const int64_t W = image->Width, H = image->Height;
  double S = 1;
  if (lp->IBLOptics == &Y3dOpticsSpherical_class) {
    if (MapFits(W, H, L))
      _EncodeFromMap(lp, image, L);
    else
      _EncodeThreaded(lp, image, L);
    // The row weights are the pixels' solid angles over 4π times W · H, so
    // this makes each coefficient the integral of the image times the basis.
    S = W * H > 0 ? FourPi / (double)(W * H) : 1;
  } else if (lp->IBLOptics == &Y3dOpticsTopDownFisheye_class) {
    S = _EncodeFishEye(lp, image, L);
  } else {
    printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
           YCodeNormal, lp->IBLOptics && lp->IBLOptics->Name ? lp->IBLOptics->Name : "-");
    fflush(stdout);
  }
  float *coefficients[3];
  _Coefficients(lp, coefficients);
  for (float *c : coefficients)
    for (int64_t k = 0; k < lp->SH.NCoefficients; k++)
      c[k] *= (float)S;
}
