/* Light-probe coefficient files: SH coefficients as ".shrgb", SG lobes as
   ".sgrgb", ".sg" and ".json". The readers parse a file's text from memory
   into plain arrays and the writers print into a FILE *, so neither needs a
   component or a panel. A lobe reader's 0 means *lobes (and its counts)
   were replaced; 1 or a negative result code (-60: no memory) that the
   caller's lobes are as they were. */
#ifndef LIGHTPROBE_COEFFICIENTFILES_H
#define LIGHTPROBE_COEFFICIENTFILES_H

#include <stdio.h>

#include "LightProbe.h"

Y_BEGIN_DECLS

/* Values the ".shrgb" and ".sgrgb" readers take at most. */
#define LP_SHRGB_MAXVALUES (3 * LIGHTPROBE_NCOEFFICIENTS)  /* 22188 */
#define LP_SGRGB_MAXVALUES (6 * Y3dSG_MaxNLobes)           /* 1572864 */

/* What a path names, by its extension compared exactly (case included);
   anything else, or no extension, is an image. */
enum {
  LP_FILE_IMAGE = 0,
  LP_FILE_SHRGB = 1,
  LP_FILE_SGRGB = 2,
  LP_FILE_SG = 3,
  LP_FILE_JSON = 4
};
int LP_FileKind(const char *path);

/* ".shrgb": reads up to 22188 values into values (room for 22188) and sets
   *count to the number read. 0, or 1 when that number is not a multiple
   of 3 (the caller then changes nothing). */
int LP_ReadSHRGB(const char *text, size_t length, float *values, int64_t *count);

/* ".sgrgb": *lobes becomes a new zeroed array with room for 262144 lobes
   (the caller frees it), *count the number of lobes read. 0, or 1 when the
   number of values is not a multiple of 6 (*lobes and *count untouched). */
int LP_ReadSGRGB(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *count);

/* ".sg": a count N, then N records "r,g,b;x,y,z;sharpness", each axis
   turned 180 degrees about Y. A negative N is rejected (1, nothing
   changed); otherwise *lobes is freed and replaced by a zeroed array of
   min(N, 262144) lobes (null for 0), *allocated set to that size and
   *count to the number of complete records before the first that does not
   match. */
int LP_ReadSG(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *allocated,
              int64_t *count);

/* ".json": lobes from the strings under "environment" /
   "spherical_gaussians" (axis x y z, sharpness, r g b; numbers missing at
   the end read 0). 1, with everything as it was, when the document has no
   root or no "spherical_gaussians" member under a top-level "environment".
   Each such member frees *lobes and restarts the list (*allocated
   records, null for none), so the last wins; at most 262144 lobes; an
   element without text is skipped. *count becomes the lobes kept. */
extern const char *const _GS_JSONStrings[2];
int LP_ReadSGJSON(const char *text, size_t length, Y3dSGLobe **lobes, int64_t *allocated,
                  int64_t *count);

/* One line of (bands + 1)² "%.4f" triples and a line feed. */
void LP_WriteSHRGB(FILE *f, const float *r, const float *g, const float *b, int32_t bands);
/* One line of count lobes (longitude, latitude, sharpness, r, g, b) and a
   line feed. */
void LP_WriteSGRGB(FILE *f, const Y3dSGLobe *lobes, int64_t count);

Y_END_DECLS

#endif
