/* The About box, which is also the welcome picture of the start-up: a
   fixed-size shell over the built-in picture with a translucent panel of
   version, build, graphics and credits, and a "Don't show this" toggle. */
#ifndef YAPP_ABOUT_H
#define YAPP_ABOUT_H

#include <stddef.h>

#include "ycore/Defs.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Shows the About box: made on the first call (with its picture), then
   centred on the top shell and raised. */
void Ylv_About(void);
/* The shell, null while not made. */
extern XyWidget *Ylv_AboutDialogW;
/* Releases the picture at exit. */
void Ylv_AboutFree(void);

/* The picture's size for a screen: 1 and the new size in size when a
   picture of width x height is too large for it, else 0 (size untouched). */
int Ylv_AboutPictureSize(int64_t width, int64_t height, int32_t screenWidth,
                         int32_t screenHeight, int64_t size[2]);
/* The renderer string without its trailing "OpenGL Engine", "/SSE2" and
   "/PCIe", broken into lines at blanks when longer than 23 characters. */
void Ylv_AboutCleanRenderer(const char *renderer, char *buffer, size_t size);
/* "Features supported:", the stereo line when the GL display made a
   stereo visual, and one line per feature of value 1, without the last
   newline. */
void Ylv_AboutFeatureText(char *buffer, size_t size);

Y_END_DECLS

#endif
