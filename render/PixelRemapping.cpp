// The pixel orders of progressive rendering: every pixel once in a shuffled
// order, and the corners of coarse blocks pass after pass (blocks of
// "StartPixS" pixels, then half that, down to single pixels), each pass
// shuffled. The same size and settings always give the same orders.
#include "yrender/Renderer.h"

#include <stdlib.h>
#include <string.h>

#include <utility>

namespace {

constexpr uint32_t _Seed = 16;

// j = i + ⌊u (n − i)⌋ with u the generator's next output / 2³², swapped
// into place for i = 0 … n − 2.
void _Shuffle(Y3dPixelPosition *entries, int64_t n, YRandom *random)
{
  for (int64_t i = 0; i + 1 < n; i++) {
    const double u = (double)YRandom_Next(random) * (1.0 / 4294967296.0);
    int64_t j = i + (int64_t)(u * (double)(n - i));
    if (j > n - 1)
      j = n - 1;
    std::swap(entries[i], entries[j]);
  }
}

void _Clear(Y3dRenderer *r)
{
  free(r->FullGrid);
  free(r->BlockGrid);
  r->FullGrid = r->BlockGrid = nullptr;
  memset(r->PassCounts, 0, sizeof r->PassCounts);
}

// Appends the passes of block sizes s, s / 2, … 1 (each halving
// truncated) to the block grid: each pass takes the corners of its grid
// that no coarser pass took, so that the passes together list every pixel
// once, also when a halving leaves a remainder (3, 1 or 6, 3, 1).
void _BuildPasses(Y3dRenderer *r, int64_t w, int64_t h, int64_t capacity, YRandom *random)
{
  int64_t steps[Y3DRENDERER_MAX_PASSES];
  int64_t used = 0;
  int pass = 0;
  for (int64_t s = r->StartPixS; s >= 1 && pass < Y3DRENDERER_MAX_PASSES; s /= 2, pass++) {
    steps[pass] = s;
    const int64_t first = used;
    for (int64_t y = 0; y < h; y += s)
      for (int64_t x = 0; x < w && used < capacity; x += s) {
        bool taken = false;
        for (int k = 0; k < pass && !taken; k++)
          taken = x % steps[k] == 0 && y % steps[k] == 0;
        if (!taken)
          r->BlockGrid[used++] = {x, y};
      }
    r->PassCounts[pass] = used - first;
    _Shuffle(r->BlockGrid + first, used - first, random);
  }
}

} // namespace

void Y3d_RendererUpdatePixelRemappingGrids(Y3dRenderer *renderer)
{
  if (!renderer)
    return;
  Y3dRenderer *r = renderer;
  const int64_t w = r->ImageSpecs.Width, h = r->ImageSpecs.Height;
  const int64_t n = w > 0 && h > 0 ? w * h : 0;
  memset(r->PassCounts, 0, sizeof r->PassCounts);
  if (n <= 0) {
    _Clear(r);
    r->GridsPixelSize = r->StartPixS;
    return;
  }
  const size_t bytes = (size_t)n * sizeof(Y3dPixelPosition);
  Y3dPixelPosition *full = (Y3dPixelPosition *)realloc(r->FullGrid, bytes);
  if (!full) {
    _Clear(r);
    return;
  }
  r->FullGrid = full;
  YRandom random;
  Y_RandomInit(_Seed, &random);
  for (int64_t i = 0; i < n; i++)
    full[i] = {i % w, i / w};
  _Shuffle(full, n, &random);
  r->GridsPixelSize = r->StartPixS;
  if (r->StartPixS < 2) {
    r->PassCounts[0] = n;
    free(r->BlockGrid);
    r->BlockGrid = nullptr;
    return;
  }
  Y3dPixelPosition *blocks = (Y3dPixelPosition *)realloc(r->BlockGrid, bytes);
  if (!blocks) {
    _Clear(r);
    return;
  }
  r->BlockGrid = blocks;
  _BuildPasses(r, w, h, n, &random);
}
