// What the files of the texture view share: the view-class slots (input
// and header in TextureView.cpp and TextureViewInput.cpp, drawing in
// TextureViewDraw.cpp), the mesh list the rectangle pick hands to the pick
// drawing, and the pick names that drawing loads and the pick decodes.
//
// Layout, shared by drawing, picking and framing (TextureViewDraw.cpp owns
// it): the scene's meshes in Y3dScene_GetObjects(scene, 0x100000, 0, 0, ...)
// order; a running column x from 0 carried from mesh to mesh; a mesh with
// mesh-level mappers takes a column for its mesh-level "ST" attributes
// (row k for the k-th), then every poly group with mappers takes one; x
// grows by 2 per column. Row r is the cell (x, -2r - 1) .. (x + 1, -2r);
// (s, t) is drawn at (x + s, y - t, 1). The displayed texture of a mapper
// (the first texture that uses it with its display flag set, else the
// first that uses it) is decided by the drawing alone; a press takes the
// texture index from the picked names.
#ifndef APP_WINDOWS_TEXTUREVIEWINTERNAL_H
#define APP_WINDOWS_TEXTUREVIEWINTERNAL_H

#include <stdint.h>

#include "yapp/Window.h"

typedef struct Y3dObject Y3dObject;

namespace y3d_texture {

// The user data of the pick drawing: the scene's meshes in
// Y3dScene_GetObjects order (no references) and their count.
struct _MeshList {
  Y3dObject **Objects;
  int64_t Count;
};

// Pick names, outermost first: the mesh's place in the mesh list, the poly
// group's index (-1 for the mesh-level column), the kind (Y3DITEM_POLYGON,
// Y3DITEM_EDGE or Y3DITEM_VERTEX), the vertex-attribute index of the cell's
// "ST" attribute, the mapper index, the material-texture index (-1 for a
// cell without texture), the polygon's index in its poly group and, for
// VERTEX only, the vertex node's position in the polygon. A cell outline
// drawn with only the first two names yields no item; a record without a
// polygon name is a whole cell (polygon -1).
enum {
  _NAME_MESH = 0,
  _NAME_POLYGROUP = 1,
  _NAME_KIND = 2,
  _NAME_ATTRIBUTE = 3,
  _NAME_MAPPER = 4,
  _NAME_TEXTURE = 5,
  _NAME_POLYGON = 6,
  _NAME_VERTEXNODE = 7,
  _NUM_OF_NAMES = 8
};

// ---- The view-class slots ----

void _Init(Y3dWindow *window, Y3dView *view);
void _Free(Y3dWindow *window, Y3dView *view);
void _ClassFree(void);
// Drawing (TextureViewDraw.cpp).
int64_t _SelectionBBox(Y3dScene *scene, int32_t what, float *box);
int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                   Y3dCamera *camera, Y3dModel *cameraModel, uint32_t changeFlags,
                   uint32_t redrawReasons);
// data is a _MeshList.
void _DrawSceneForPick(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, uint32_t pickMask,
                       const float *viewMatrix, const float *pickMatrix, void *data);
// Builds of the mappers' caches since start: [0] positions, [1] edge lists.
extern int64_t _CacheBuilds[2];
// Input (TextureViewInput.cpp).
uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t press,
                      uint32_t state, Y3dpUserInputContext *input);
uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *input);
uint32_t _KeyEvent(Y3dWindow *window, uint16_t key, int32_t press, uint32_t modifiers,
                   int32_t x, int32_t y);
void _WindowHeaderGUI(Y3dWindow *window);

// The texture view of a window (its first view of the texture class), or
// null.
Y3dTextureView *_ViewOf(Y3dWindow *window);

} // namespace y3d_texture

#endif
