// What the files of the schematics view share: the icons the layout loads,
// the layout's walk helpers, the link-style images and the view-class slots.
#ifndef APP_SCHEMATICS_SCHEMATICSINTERNAL_H
#define APP_SCHEMATICS_SCHEMATICSINTERNAL_H

#include <stdint.h>

#include "y3d/Basics.h"
#include "yapp/Schematics.h"
#include "yapp/Window.h"

typedef struct Y3dObject Y3dObject;
typedef struct Y3dModel Y3dModel;
typedef struct Y3dPolyGroup Y3dPolyGroup;
typedef struct YpImage YpImage;
typedef struct YClass YClass;

namespace y3d_schematics {

// ---- Icons (loaded by the first layout) ----

// The places of an icon set's objects.
enum { _ICON_NORMAL = 0, _ICON_HIGHLIGHTED = 2, _ICON_FRAME = 4 };

// Set once the icons exist, loaded or failed.
extern uint8_t _3DIconsCreated;
// The expand buttons of collapsed (plus) and expanded (minus) items, plain
// and highlighted; one reference each, null when missing.
extern Y3dObject *_PlusGeometry, *_PlusHGeometry, *_MinusGeometry, *_MinusHGeometry;
// The icon set of every poly group.
extern Y3dSchematicsIcons *_Y3dPolyGroup_SchematicsIcons;

// The icon set of a node: its first node component's class set, else its
// node class's; null when neither has one.
Y3dSchematicsIcons *_SchemNodeIcons(const Y3dNode *node);
// The icon set of an object's class, or null.
Y3dSchematicsIcons *_SchemObjectIcons(const Y3dObject *object);
// Where a node class keeps its icon set (node classes are plain class
// records, so the sets live in a table of the layout); null for a class
// that has none.
Y3dSchematicsIcons **_SchemNodeClassIconsSlot(const YClass *cls);
// Loads the icon sets and expand buttons (once, by the first layout; a file
// that fails leaves its geometry null) and sets _3DIconsCreated.
void _CreateIcons(void);
// Releases the expand buttons and the icon sets of the model class, the
// object classes and the poly groups, clearing each owner first (the view
// class's ClassFree, with the link-style images).
void _FreeIcons(void);

// ---- Layout walk ----

enum _SchemKind { _SCHEM_NODE, _SCHEM_OBJECT, _SCHEM_POLYGROUP };

// One item of the layout walk: a node, an object shown under the model
// `Context`, or a poly group of the mesh `Context`.
struct _SchemIterator {
  char **Name;
  void *Item;
  void *Context;
  float *Position;                  // the item's RelPos
  float Size;                       // the item's BranchSize, 1.0 for a poly group
  _SchemKind Kind;
  int64_t Index;                    // an object's or poly group's place in its Context's list
};

// The model under which the object is shown: the first model of its holding
// list whose ancestry is expanded; null when there is none.
Y3dModel *_SchemFirstVisibleHolder(const Y3dObject *object);
// Stores the branch size of the node and of its shown objects and returns it.
float _SchemBranchSizeX(Y3dNode *node, int showObjects, int showPolyGroups);
// The item after the iterator's among the items shown under the same parent,
// in out; null when there is none.
_SchemIterator *_SchemNodeNextSibling(const _SchemIterator *it, int showObjects,
                                      _SchemIterator *out);

// ---- Link-style images (made by the view's first Init) ----

extern YpImage *_Image_SchemLinkShortest, *_Image_SchemLinkShortest_Active,
    *_Image_SchemLinkShortest_Armed;
extern YpImage *_Image_SchemLinkCurved, *_Image_SchemLinkCurved_Active,
    *_Image_SchemLinkCurved_Armed;
extern YpImage *_Image_SchemLinkPerpendicular, *_Image_SchemLinkPerpendicular_Active,
    *_Image_SchemLinkPerpendicular_Armed;

// ---- The view-class slots ----

void _Init(Y3dWindow *window, Y3dView *view);
void _Free(Y3dWindow *window, Y3dView *view);
void _ClassFree(void);
int64_t _SelectionBBox(Y3dScene *scene, int32_t which, float *box);
int32_t _DrawScene(Y3dWindow *window, Y3dDrawContext *context, Y3dScene *scene,
                   Y3dCamera *camera, Y3dModel *cameraModel, uint32_t changeFlags,
                   uint32_t redrawReasons);
void _DrawSceneForPick(Y3dWindow *window, Y3dScene *scene, Y3dCamera *camera, uint32_t pickMode,
                       const float *viewMatrix, const float *viewProjection, void *nodeList);
uint32_t _ButtonEvent(Y3dWindow *window, int32_t x, int32_t y, int32_t button, int32_t event,
                      uint32_t state, Y3dpUserInputContext *press);
uint32_t _PointerMove(Y3dWindow *window, int32_t x, int32_t y, uint32_t state,
                      Y3dpUserInputContext *press);
uint32_t _KeyEvent(Y3dWindow *window, uint16_t key, int32_t action, uint32_t modifiers,
                   int32_t x, int32_t y);
void _WindowHeaderGUI(Y3dWindow *window);
XyWidget *_DialogBoxGUI(Y3dWindow *window);

} // namespace y3d_schematics

#endif
