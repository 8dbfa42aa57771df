/* The 3D panel's built-in images and the 3D windows' cursors, made from
   pixel data of the program's own. */
#ifndef YAPP_PANELIMAGES_H
#define YAPP_PANELIMAGES_H

#include "ycore/Defs.h"
#include "xy/Display.h"
#include "yimage/Convert.h"
#include "yapp/Panel.h"

Y_BEGIN_DECLS

/* An image that shows the built-in picture's pixels without copying or
   owning them (RGBA, 8 bits); the caller holds its one reference. Null
   without memory. */
YpImage *Y3dp_ImageOnPixels(const YpCImage *picture);

/* An image slot with the built-in picture it shows. */
typedef struct Y3dpPictureImage {
  YpImage **Image;
  const YpCImage *Picture;
} Y3dpPictureImage;
/* Makes the image of each slot that has none yet, on its picture's pixels. */
void Y3dp_PictureImagesMake(const Y3dpPictureImage *slots, int64_t count);
/* Releases the image of each slot and clears the slot. */
void Y3dp_PictureImagesRelease(const Y3dpPictureImage *slots, int64_t count);

/* Makes each of the eleven images that does not exist yet (RGBA, 8 bits). */
void Y3dp_PanelImagesInit(void);
/* Releases the eleven images. */
void Y3dp_PanelImagesFree(void);
/* Orbit, track, dolly and roll in yellow on black, track-zoom and zoom in
   black on yellow, busy the toolkit's built-in shape 3. */
void Y3dp_CursorsInit(XyDisplay *display);
/* Frees the seven cursors. */
void Y3dp_CursorsFree(void);

Y_END_DECLS

#endif
