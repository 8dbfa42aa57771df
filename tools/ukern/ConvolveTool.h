/* The image-tool class "Convolve" of ukern: sharpening, edge detection and
   the neighbourhood operations erode, dilate and dilate by alpha, with the
   box and circle kernels they use. */
#ifndef YTOOLS_CONVOLVETOOL_H
#define YTOOLS_CONVOLVETOOL_H

#include "ImageToolClass.h"

Y_BEGIN_DECLS

/* Operation codes. */
enum {
  CONVOLVE_SHARPEN = 1,
  CONVOLVE_EDGE_DETECT = 3,
  CONVOLVE_ERODE = 4,
  CONVOLVE_DILATE = 5,
  CONVOLVE_DILATE_BY_ALPHA = 6
};

typedef struct ConvolveTool {
  YpTool Tool;
  int32_t Operation;
  float Amount;          /* weight of the sharpen table */
  int32_t KernelSize;    /* -k */
  uint8_t Normalize;     /* divide the sharpen kernel by its sum */
  int32_t Passes;        /* -i */
  uint8_t Verbose;       /* -v */
  uint8_t PreserveTime;  /* -T */
  uint8_t CircleKernel;  /* -ck */
  uint8_t DeAntialias;   /* -a */
  uint8_t Sharpen, EdgeDetect, Erode, Dilate, DilateByAlpha;
} ConvolveTool;

/* The largest kernel size: erode and dilate cost grows with its square, and
   no real use comes near it. */
#define CONVOLVE_MAX_KERNEL_SIZE 255

extern const float SharpenKernel3x3[9];
extern const float SharpenKernel5x5[25];
extern const float EdgeKernel5x5[25];

/* Kernel caches: entry (size - 3) / 2 holds the size x size kernel. */
extern float **CircleKernels;
extern int64_t CircleKernels_Count;
extern float **BoxKernels;
extern int64_t BoxKernels_Count;

/* Sets the settings to their defaults (operation 1, amount 1, size 5,
   normalise on, one pass, de-antialias on). */
void ConvolveTool_Prepare(ConvolveTool *tool);
/* Computes the output from the input: 0 when it was written; -23 for a
   kernel size or pass count the operation does not handle (sizes above
   CONVOLVE_MAX_KERNEL_SIZE included), -60 when a kernel cannot be made, or
   the result of the filter. */
int YpTool_Compute(ConvolveTool *tool, YpImage *input, YpImage *output);
/* The pixel format the tool's operation runs on for a picture of the format
   (as ImageTool_Widen leaves it): the picture's own where the operation
   finishes it, else one it finishes that the picture converts into and
   back without loss of what the operation reads. 0, or -42 when the
   operation has no finished way for such a picture (erode and dilate of
   colour without alpha, dilate of pictures with alpha, Scharr gradients of
   anything but grey). */
int ConvolveTool_WorkFormat(const ConvolveTool *tool, YpPixelFormat picture, YpPixelFormat *work);
/* Makes and caches the circle kernel of an odd size of 3 or more. */
void _CircleKernelPrep(int64_t size);
/* Frees both kernel caches. */
void ConvolveTool_FreeKernels(void);

/* Erode (4), dilate (5) or dilate by alpha (6) of the source into the
   destination with the kernel (height rows of width weights), passes times.
   0 when the destination was written; -10 without an image, -13 when the
   destination lacks the source's format or size, -42 for a format or
   operation that is not handled, -23 for a negative pass count, -60 when
   memory runs out. */
int _YpImage_ErodeDilate(YpImage *source, YpImage *destination, const float *kernel, int64_t width,
                         int64_t height, int operation, int deAntialias, int passes);

/* The class (ConvolveClass.cpp, in the program only): Init, Execute and the
   registration entries; Y_PluginExit also frees the kernel caches. */
void _Init(YObject *object);
int YpTool_Execute(YTool *tool, int argument);
int Y_PluginInit(YPlugin *plugin);
int Y_PluginExit(int exiting);

Y_END_DECLS

#endif
