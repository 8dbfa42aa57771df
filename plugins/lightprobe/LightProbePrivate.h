// What the light-probe passes share: the constants of their angles, row
// claiming on the component's thread set, the calls through the hooks and
// the RGB float images they write.
#pragma once

#include "LightProbe.h"

#include <math.h>
#include <pthread.h>

#include <vector>

namespace lightprobe {

// The angles of every pass use these, not the library's π.
constexpr double Pi = 3.141592653;
constexpr double TwoPi = 6.283185306;
constexpr double FourPi = 12.566370612;
constexpr double Sqrt2 = 1.414213562373095;

// The real SH basis of bands 0..L along one row (one cos θ): the Legendre
// factors are taken once, the azimuth terms per pixel; the values equal
// _SH_SampleCosTheta's. bands is at most LIGHTPROBE_MAXBANDS.
class SHRow {
public:
  SHRow(int bands, double x);
  // y[l² + l + m] for every coefficient at azimuth phi.
  void Evaluate(double phi, double *y) const;

private:
  int L;
  std::vector<double> P;
};

// cos θ of row r of H rows and the azimuth φ of column c of W columns,
// sampled at the pixel's centre, where the midpoint sums of the encoding
// and the pixels of the reconstruction stand: the fractions and the
// angles are taken in single precision.
inline double RowCos(int64_t r, int64_t H)
{
  return cos((double)(float)(Pi * (double)(((float)r + 0.5f) / (float)H)));
}
inline double ColumnPhi(int64_t c, int64_t W)
{
  return (double)(float)(TwoPi * (double)(((float)c + 0.5f) / (float)W));
}

// The component's highest band within the table and the arrays.
inline int Bands(const LightProbeInfo *lp)
{
  const int L = lp->SH.Bands;
  return L < 0 ? 0 : L > LIGHTPROBE_MAXBANDS ? LIGHTPROBE_MAXBANDS : L;
}

// Coefficients per channel of bands 0..L.
inline int64_t CoefficientCount(int L) { return (int64_t)(L + 1) * (L + 1); }

// Whether the SH map serves a W × H grid at band L.
bool MapFits(int64_t W, int64_t H, int L);

// The next row of a pass, or -1 once all are claimed.
inline int64_t NextRow(YThreadSet1D *set)
{
  pthread_mutex_lock(&set->ProgressMutex);
  int64_t row = set->NumOfItemsDone < set->NumOfItems ? set->NumOfItemsDone++ : -1;
  pthread_mutex_unlock(&set->ProgressMutex);
  return row;
}

// The thread set a worker's record belongs to, and the pass it runs (the
// set's first progress argument, which the progress hook ignores).
inline YThreadSet1D *SetOf(void *record) { return (YThreadSet1D *)((YThread *)record)->ThreadSet; }
template <typename Pass> Pass *PassOf(void *record) { return (Pass *)SetOf(record)->ProgressArg1; }

// Runs a row pass of the component's thread set over rows, with the
// component's progress display under message; pass is what the workers
// read. init and finish may be null.
int RunRows(LightProbeInfo *lp, const char *message, void *pass, int64_t rows, int32_t recordSize,
            YThreadRecordFunc init, YThreadRecordFunc finish, YThreadFunc worker);

// The hooks, skipped when empty.
void Progress(LightProbeInfo *lp, bool stoppable, float fraction);
void ProgressHide();
void Message(const char *message);
void Sync();

// Makes *image an RGB float image of width × height with zero pixels (made
// and named when missing) and returns its pixels; null when memory runs out.
float *PrepareRGBf32(YpImage **image, const char *name, int64_t width, int64_t height);
// Marks the pixels of the image's RGB float buffer as changed.
void TouchRGBf32(YpImage *image);
// The image's RGBA float buffer, else its RGB float one; null when neither.
YpPixelBuffer *FloatBuffer(YpImage *image);
// The pixels of the image's RGBA or RGB float buffer (channels 4 or 3),
// made from its richest buffer when it has neither; null when none results.
const float *FloatPixels(YpImage *image, int *channels);
// The mean red, green and blue of the image's FloatBuffer; 0 without pixels.
void MeanRGB(YpImage *image, float mean[3]);

// The running computation's hold on its component: taken when it starts,
// let go when it ends; between passes the jobs that waited run.
void GuardBegin(LightProbeInfo *lp);
void GuardRunWaiting();
void GuardEnd(LightProbeInfo *lp);

// Direction of pixel (r, c) of a W × H lat-long image, as the lobes see it.
void PixelDirection(int64_t r, int64_t c, int64_t W, int64_t H, float v[3]);

// λ · (μ·v − 1) of the lobe in unit direction v, in single precision: the
// lobe's value there is its amplitude times the exponential of this.
inline float LobeExponent(const Y3dSGLobe &lobe, const float v[3])
{
  return lobe.Sharpness * (lobe.Axis[0] * v[0] + lobe.Axis[1] * v[1] + lobe.Axis[2] * v[2] - 1);
}

// Fills the column-major W·H × n design matrix M of the fit on the
// component's thread set: M(r·W + c, j) is lobe j's unit value at pixel (r, c).
void DesignMatrix(LightProbeInfo *lp, const Y3dSGLobe *lobes, int64_t n, int64_t W, int64_t H,
                  float *M);

// Renders count lobes into the SG reconstruction image at width × height
// (black for optics other than lat-long, mean then untouched); mean, when
// given, receives the image's mean red, green and blue.
void RenderLobes(LightProbeInfo *lp, const Y3dSGLobe *lobes, int64_t count, int64_t width,
                 int64_t height, float *mean);

} // namespace lightprobe
