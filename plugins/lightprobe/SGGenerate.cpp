// The SG step of a computation: choosing lobes regularly, adaptively by
// merging, or by random sampling, fitting their amplitudes, and handing the
// result to the component with its true count.
#include "LightProbePrivate.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <vector>

#include "y3d/EnclosingShapes.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Time.h"

using namespace lightprobe;

namespace {

// Replaces the component's lobes with a set made in one of three modes. _SG_Step copies the
// settings into a _Step, fetches the pixels and runs the mode on private vectors; _Commit alone
// writes the component's lobe array, so a failed fit or allocation leaves the old lobes in place.
// The regular and adaptive modes get their amplitudes from the least-squares fit, while the random
// mode draws whole sets, renders each one and keeps the best. Progress, Stop and swatch updates go
// through hooks while the step runs.
typedef std::vector<Y3dSGLobe> _Lobes;

// Lobes on a Fibonacci sphere of n directions with the given sharpness and
// zero amplitudes.
_Lobes _SphereLobes(int64_t n, float sharpness)
{
  _Lobes lobes((size_t)n, Y3dSGLobe{});
  std::vector<float> axes((size_t)n * 3);
  Y3d_FibonacciSphere(n, axes.data(), 1);
  for (int64_t i = 0; i < n; i++) {
    std::copy(&axes[(size_t)i * 3], &axes[(size_t)i * 3] + 3, lobes[(size_t)i].Axis);
    lobes[(size_t)i].Sharpness = sharpness;
  }
  return lobes;
}

// Makes the lobes the component's; when the array cannot be sized the old
// lobes stay, with their own count.
void _Commit(LightProbeInfo *lp, const _Lobes &lobes)
{
  const int64_t n = (int64_t)lobes.size();
  // At least one lobe is requested because realloc with size 0 may return null, which would look
  // like a failure. When realloc does fail, the old block is still valid and still owned by the
  // component.
  Y3dSGLobe *array = (Y3dSGLobe *)realloc(lp->SG.Lobes, (size_t)std::max<int64_t>(n, 1) *
                                                             sizeof(Y3dSGLobe));
  if (!array) {
    YDiag(YCodeYellow, "Could not allocate %lld lobes; the lobes stay as they were", (long long)n);
    return;
  }
  if (n > 0)
    memcpy(array, lobes.data(), (size_t)n * sizeof(Y3dSGLobe));
  lp->SG.Lobes = array;
  lp->SG.LobesAllocated = lp->SG.LobeCount = n;
}

// What the step reads of the component, taken once at its start: callbacks
// running inside the step may change the settings.
struct _Step {
  LightProbeInfo *Component;
  void *Panel;
  int64_t Width, Height;   // the reconstruction size
  YpImage *Image;
  const float *Pixels;
  int Channels;
  int64_t NLobes, StartingNLobes;
  float Sharpness, AmplitudeMin, AngleMax;
  bool InteractiveMerge;

  // An empty set counts as fitted, since the fit returns 0 when there are no lobes; committing it
  // sets the count to 0.
  bool Fit(_Lobes &lobes) const
  {
    return _SGFitNNLeastSquaresCPP(Component, 1, Pixels, Channels, Image->Width, Image->Height,
                                   lobes.data(), (int64_t)lobes.size()) == 0;
  }

  void ShowInSwatch() const
  {
    if (_LightProbe_Hooks.SwatchUpdate)
      _LightProbe_Hooks.SwatchUpdate(Panel, Component->SG.SGReconImage, _ImageSampleSizeX,
                                     _ImageSampleSizeY);
    Sync();
  }
};

void _Regular(const _Step &step)
{
  _Lobes lobes = _SphereLobes(step.NLobes, step.Sharpness);
  if (step.Fit(lobes))
    _Commit(step.Component, lobes);
}

// One merge level: q lobes on a Fibonacci sphere, each gathering the lobes
// of the set within the angle (degrees).
_Lobes _Merge(const _Lobes &set, int64_t q, float angle)
{
  const float c = cosf(angle * 0.01745329238474369f);
  // Fewer lobes must each cover more of the sphere, so sharpness falls with the count: 64 lobes
  // get 32, 16 lobes get 8.
  const float sharpness = (float)q * 0.5f;
  _Lobes merged = _SphereLobes(q, sharpness);
  for (Y3dSGLobe &to : merged)
    for (const Y3dSGLobe &from : set) {
      const float d = to.Axis[0] * from.Axis[0] + to.Axis[1] * from.Axis[1] +
                      to.Axis[2] * from.Axis[2];
      // d is the cosine of the angle between the axes, so a larger d means closer; lobes exactly
      // at the limit are left out.
      if (d <= c)
        continue;
      // The weight is each lobe's falloff at the other's axis, 1 when the axes coincide. With
      // sharpnesses 128 and 32 and d = 0.99 it is exp(-1.28) * exp(-0.32), about 0.2. A source
      // lobe may add to several merged lobes, and the sums are not normalised; a successful fit
      // replaces them.
      const double f = exp((double)(from.Sharpness * (d - 1))) * exp((double)(sharpness * (d - 1)));
      for (int ch = 0; ch < 3; ch++)
        to.Amplitude[ch] += (float)(from.Amplitude[ch] * f);
    }
  return merged;
}

void _Adaptive(const _Step &step, int levels)
{
  LightProbeInfo *lp = step.Component;
  _Lobes set((size_t)step.StartingNLobes, Y3dSGLobe{});
  int64_t n = _SG_GenerateStartingLobes(step.Image, step.Pixels, step.Channels,
                                        step.StartingNLobes, 0, set.data(), step.AmplitudeMin,
                                        (float)step.StartingNLobes * 0.5f);
  // The generator may return fewer lobes than there was room for; the unused tail must go before
  // merging and fitting.
  set.resize((size_t)n);
  float angle = step.AngleMax;
  int64_t q = n / 4;
  Message("Generating SGs");
  Progress(lp, true, 0);
  Sync();
  int64_t shown = -1;
  // Each level quarters the set until the levels run out or the count is at most NLobes. From 1024
  // lobes with NLobes 64 and two levels, the set goes to 256 and then 64.
  if (levels > 0 && n > step.NLobes) {
    for (int level = 0;;) {
      set = _Merge(set, q, angle);
      if (step.InteractiveMerge) {
        if (shown >= 0) {
          // Keeps each merge level on show for at least 1500 ms before the next one replaces it;
          // the first level has nothing to wait for.
          const int64_t wait = 1500 - (Y_GetMilliseconds() - shown);
          if (wait > 0)
            usleep((useconds_t)(wait * 1000));
        }
        RenderLobes(lp, set.data(), (int64_t)set.size(), step.Width, step.Height, nullptr);
        step.ShowInSwatch();
        shown = Y_GetMilliseconds();
      }
      if (level == levels - 1)
        break;
      Progress(lp, true, (float)level / (float)levels);
      Sync();
      level++;
      // A quarter of the lobes lie about twice as far apart, so the gathering angle doubles, up to
      // a hemisphere: 30, 60, 90, 90.
      angle = std::min(2 * angle, 90.0f);
      n = q;
      q = q / 4;
      if (n <= step.NLobes)
        break;
    }
  }
  if (step.Fit(set))
    _Commit(lp, set);
  ProgressHide();
  Sync();
}

// The candidate whose cumulative share first exceeds u: the last one whose
// lower end is at most u.
const Y3dSGLobe &_Pick(const _Lobes &candidates, double u)
{
  // Needs the weights in ascending order. With lower ends 0, 0.5 and 0.75, u = 0.6 finds the third
  // candidate and steps back to the second. A candidate without brightness shares its lower end
  // with its successor and is passed over.
  auto above = std::upper_bound(candidates.begin(), candidates.end(), u,
                                [](double v, const Y3dSGLobe &c) { return v < (double)c.Weight; });
  return above == candidates.begin() ? candidates.front() : *(above - 1);
}

void _Random(const _Step &step)
{
  LightProbeInfo *lp = step.Component;
  _Lobes candidates((size_t)std::max<int64_t>(step.StartingNLobes, 1), Y3dSGLobe{});
  const int64_t nc = _SG_GenerateStartingLobes(step.Image, step.Pixels, step.Channels,
                                               step.StartingNLobes, 1, candidates.data(),
                                               step.AmplitudeMin, step.Sharpness);
  // One entry is kept even when no candidate was found, because the draw below then reads
  // candidates[0].
  candidates.resize((size_t)std::max<int64_t>(nc, 1));
  if (nc > 0) {
    double total = 0;
    for (const Y3dSGLobe &c : candidates)
      total += c.Amplitude[0] + c.Amplitude[1] + c.Amplitude[2];
    // Without any brightness every candidate is as likely.
    double below = 0;
    for (int64_t k = 0; k < nc; k++) {
      Y3dSGLobe &c = candidates[(size_t)k];
      // Weight is set before the candidate's own brightness is added, so it holds the lower end of
      // its share: brightnesses 2, 1 and 1 give 0, 0.5 and 0.75.
      c.Weight = (float)(total > 0 ? below / total : (double)k / (double)nc);
      below += c.Amplitude[0] + c.Amplitude[1] + c.Amplitude[2];
    }
  }

  YRandom random;
  Y_RandomInit(42, &random);
  Message("Generating SGs");
  float best[3] = {100000, 100000, 100000};
  _Lobes trial((size_t)step.NLobes, Y3dSGLobe{}), bestSet;
  bool haveBest = false;
  // Stop clears ComputeContinue, which ends the search after the current trial; the best set so
  // far is still committed. If it is already clear before the first trial, the old lobes stay.
  for (int t = 0; t < 1000000 && lp->ComputeContinue; t++) {
    for (Y3dSGLobe &lobe : trial) {
      const uint32_t g = YRandom_Next(&random);
      // The divisor is larger than any 32-bit value, so u stays below 1.
      const Y3dSGLobe &from = nc >= 1 ? _Pick(candidates, g / 4294967297.0) : candidates[0];
      std::copy(from.Axis, from.Axis + 3, lobe.Axis);
      std::copy(from.Amplitude, from.Amplitude + 3, lobe.Amplitude);
      // Only axis and amplitude come from the candidate; sharpness is a second, independent draw
      // between 0 and 3000.
      lobe.Sharpness = (float)(YRandom_Next(&random) * 2.3283064365386963e-10 * 3000);
    }
    RenderLobes(lp, trial.data(), (int64_t)trial.size(), step.Width, step.Height, nullptr);
    // The first trial is kept whatever its error, so there is a result even if no trial passes the
    // comparison below.
    if (t == 0) {
      bestSet = trial;
      haveBest = true;
    }
    float e[3];
    // A trial must beat the best in all three channels at once; one that improves red and green
    // but worsens blue is rejected. The comparison also fails when the image and the
    // reconstruction differ in size.
    if (YpImage_MSErrorRGB(step.Image, lp->SG.SGReconImage, e) == 0 && e[0] < best[0] &&
        e[1] < best[1] && e[2] < best[2]) {
      std::copy(e, e + 3, best);
      printf("%s() %s:%d  %sLIter%s %5d  MSE % 7.3f:% 7.3f:% 7.3f\n", "_SG_Step", Y_FILE_NAME,
             __LINE__, YCodeCyan, YCodeNormal, t, e[0], e[1], e[2]);
      fflush(stdout);
      bestSet = trial;
      step.ShowInSwatch();
    }
    if (t % 16 == 0) {
      Progress(lp, true, (float)t / 1000000.0f);
      Sync();
    }
  }
  Progress(lp, false, 1);
  Sync();
  if (haveBest)
    _Commit(lp, bestSet);
  ProgressHide();
  Sync();
}

} // namespace

void _SG_Step(LightProbeInfo *lp, void *panel, int64_t width, int64_t height, float inputMean[3])
{
  const LightProbeSG &sg = lp->SG;
  const uint16_t mode = sg.GenerationMode;
  if (mode != LIGHTPROBE_SG_REGULAR && mode != LIGHTPROBE_SG_ADAPTIVE &&
      mode != LIGHTPROBE_SG_RANDOM)
    return;
  // The counts are clamped here because they size the vectors directly, and a negative value would
  // become a huge size.
  _Step step{lp, panel, width, height, sg.SGImage, nullptr, 0,
             std::clamp<int64_t>(sg.NLobes, 0, Y3dSG_MaxNLobes),
             std::clamp<int64_t>(sg.StartingNLobes, 0, Y3dSG_MaxNLobes), sg.Sharpness,
             sg.AmplitudeMin, sg.AngleMax, sg.InteractiveMerge != 0};
  // Merge levels from the lobe count before this step.
  int levels = 0;
  // Each merge level divides the count by 4, so this is a base-4 logarithm rounded up: 1024
  // starting lobes and 100 present ones give 1.68, so 2 levels. Without present lobes no merging
  // takes place and the starting lobes are fitted as they are.
  if (mode == LIGHTPROBE_SG_ADAPTIVE && sg.LobeCount > 0)
    levels = (int)ceil(log((double)step.StartingNLobes / (double)sg.LobeCount) /
                       1.3862943611198906);
  try {
    step.Pixels = FloatPixels(step.Image, &step.Channels);
    // Without pixels the other two modes leave the lobes alone, and inputMean is not written.
    if (!step.Pixels) {
      // Regular lobes without an image to fit keep zero amplitudes.
      if (mode == LIGHTPROBE_SG_REGULAR)
        _Commit(lp, _SphereLobes(step.NLobes, step.Sharpness));
      return;
    }
    MeanRGB(step.Image, inputMean);

    if (mode == LIGHTPROBE_SG_REGULAR)
      _Regular(step);
    else if (mode == LIGHTPROBE_SG_ADAPTIVE)
      _Adaptive(step, levels);
    else
      _Random(step);
  } catch (const std::bad_alloc &) {
    // An allocation failure skips the mode's own clean-up, so the progress display is hidden here.
    YDiag(YCodeYellow, "Not enough memory for the lobes; they stay as they were");
    ProgressHide();
  }
}
