// What the GL renderers' files share: the frame slot, the light table and
// lighting set-up, the background image, the display services they call
// (anti-aliasing set-up, grids, axes, window areas, in ygl/Decorations.h),
// and the manipulators, which the 3D views draw.
#ifndef GL_GLRENDERERSINTERNAL_H
#define GL_GLRENDERERSINTERNAL_H

#include "yrender/Rendering.h"
#include "ygl/Decorations.h"
#include "ygl/Window.h"
#include "yapp/Manipulators.h"

int _GL_Render(void *window, Y3dRenderer *renderer, Y3dScene *scene, Y3dCamera *camera,
               Y3dModel *cameraModel, void *progress);
// Makes the renderer's GL light table one record per render light and fills
// it; a table that cannot grow keeps its count.
void _GL_UpdateLightTable(Y3dRenderer *renderer);
void _GL_SetUpLighting(Y3dRenderer *renderer);
// One white directional light from the upper left (-10, 10, 7) and every
// other light off, under the current model-view matrix: the light of the
// schematics view's icons and of the 3D views' manipulators.
void _GL_SetUpOneLight(void);
// The super-sampling factor of a sample count: its integer square root.
int64_t _GL_SSAAFactor(int64_t samples);
void _GL_DrawBackgroundImage(Y3dWindow *window, Y3dModel *cameraModel, int64_t sampleCount);


#endif
