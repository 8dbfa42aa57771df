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
#ifndef APP_TEXTURE_TEXTUREVIEWINTERNAL_H
#define APP_TEXTURE_TEXTUREVIEWINTERNAL_H

#include <stdint.h>

#include "ycore/Undo.h"
#include "y3d/SceneQueries.h"
#include "yapp/Transform.h"
#include "yapp/Window.h"

typedef struct Y3dObject Y3dObject;
typedef struct Y3dMesh Y3dMesh;
typedef struct Y3dPolyGroup Y3dPolyGroup;
typedef struct XyString XyString;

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

// ---- Picking (TextureViewInput.cpp) ----

// A picked item: the kind (POLYGON, EDGE or VERTEX) in type, the mesh in
// object, the poly group (null for the mesh-level column) in subObject, the
// polygon in index (-1 for a whole cell), the vertex node's position in the
// polygon in pointIndex (-1 but for VERTEX), the two depths; then the
// cell's vertex-attribute, mapper and material-texture indices.
struct _TextureItem {
  Y3dItem Item;
  int32_t Attribute;
  int32_t Mapper;
  int32_t Texture;
};

// The items in the rectangle (negative sizes extend it left or up), VERTEX
// first, then EDGE, then POLYGON: their number; -71 without a pick buffer,
// -502 for a window that is not an application window, 0 when the window is
// not ready, memory runs out or the scene has no mesh. items has room for
// Y3dp_PickBufferSize items.
int32_t _Y3dWindow_RectanglePickItems(Y3dWindow *window, Y3dScene *scene, uint32_t pickMode,
                                      _TextureItem *items, int32_t x, int32_t y, int32_t width,
                                      int32_t height);
// The items' order: VERTEX, EDGE, POLYGON, others; same kinds, and an item
// without object, equal.
int _ItemZCompare(const _TextureItem *a, const _TextureItem *b);

// The dragged texture coordinate (the mesh is Y3dp_PointMove's active
// geometry).
extern Y3dPolyGroup *_ActivePolyGroup;
extern int64_t _ActivePolygonIndex, _ActiveVertexNodeIndex;
extern const char *_ActiveVertexAttributeSemantic;
extern int32_t _ActiveVertexAttributeIndex;

// ---- The texture-coordinate move operator (TextureViewTransform.cpp) ----

// One saved value: S and T as 32-bit floats in the first two words of the
// value area, the polygon's index in its poly group and the vertex node's
// position in the polygon.
struct _VertexAttributeValue {
  uint32_t Value[4];
  int64_t PolygonIndex;
  int64_t VertexNodeIndex;
};

// The saved values of one vertex-node attribute of one poly group.
struct _VertexAttributeEntry {
  Y3dMesh *Mesh;                    // one reference
  Y3dPolyGroup *PolyGroup;          // one reference
  const char *Semantic;             // Y3dVtxAttribute_ST for texture coordinates
  int32_t AttributeIndex;           // in the poly group's vertex-node attribute list
  _VertexAttributeValue *Values;    // owned
  int64_t Values_Count;
  int32_t ValueLength;              // bytes per value, 8 for S and T
  int32_t ComponentCount;           // 2
  uint16_t ValueType;               // YRESTYPE_FLOAT32
};

// "Translate texcoords (STs or UVs)": moves the saved values by Offset.
struct _TranslateVertexAttributesOperator {
  YOperator Operator;
  _VertexAttributeEntry *Entries;
  int64_t Entries_Count;
  int64_t Entries_CountAllocated;
  float Offset[2];                  // dS, dT
  uint16_t Axes;                    // 3: S and T
};

// The registered class (the first texture view registers it), the texture
// views' interaction object (one reference) and whether an interactive
// texture-coordinate transform runs.
extern YOperatorClass *_OperatorTranslateVertexAttributes_class;
extern Y3dInteraction *_InteractionObject;
extern uint8_t _TransformEnabled;
// The template the class is registered from.
extern const YOperatorClass _TranslateVertexAttributes_Template;

// Apply (mode 1, also redo) and undo (mode 2); the change flags.
uint32_t _TranslatePoints_Func(YOps *list, YOperator *op, int mode);
// Appends an entry for the attribute with room for count values (zeroed);
// null when memory runs out.
_VertexAttributeEntry *_TranslatePoints_AddEntry(_TranslateVertexAttributesOperator *op,
                                                 Y3dMesh *mesh, Y3dPolyGroup *group,
                                                 const char *semantic, int32_t attributeIndex,
                                                 int64_t count);
// "title : <mesh>/<group> : To manually edit texcoords, ..." for a mapper
// that is not free-hand, centred or not; the caller owns it.
XyString *_NotFreehandMessage(const char *title, const char *meshName, const char *groupName,
                              const YObject *mapper, bool centred);
// A new operator of every selected texture coordinate of the selected
// meshes, or null with a message for the caller to show and free.
YOperator *_Y3dScene_CollectSelectedSTs(Y3dScene *scene, const char *title, XyString **message);
// A press with the transform panel's axes on starts the operation.
void _InteractiveTransformInit(Y3dScene *scene, Y3dWindow *window);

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
// The value-changed callback of the header toggles; the closure is the
// window.
void _HeaderCB(XyWidget *toggle, void *window, void *callData);

// The texture view of a window (its first view of the texture class), or
// null.
Y3dTextureView *_ViewOf(Y3dWindow *window);

} // namespace y3d_texture

// The texture views' interaction object class: an interaction object with
// no fields of its own.
extern YClass Y3dTransformGlobalsST_class;

#endif
