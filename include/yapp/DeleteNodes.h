/* Deleting nodes from the scene, one undo step each: a node alone (its
   children move up to its parent, or become roots, and stay where they are
   in the world), its branch, or the whole tree it belongs to. */
#ifndef YAPP_DELETENODES_H
#define YAPP_DELETENODES_H

#include "ycore/Defs.h"
#include "ycore/Undo.h"

Y_BEGIN_DECLS

typedef struct Y3dNode Y3dNode;
typedef struct Y3dScene Y3dScene;

/* What of a node goes: the node alone, its branch, its whole tree. */
enum { Y3DDELETE_NODE = 1, Y3DDELETE_BRANCH = 2, Y3DDELETE_TREE = 3 };

/* Deletes what the kind names of the node from the scene through the
   scene's own hierarchy functions, redraws and pushes the undo step
   ("Delete Node", "Delete Branch", "Delete Tree"). The change flags; 0 when
   nothing went: no scene or node, a kind out of range, a node that is not
   in the scene, or a window's camera (or its interest) among what would go,
   which the status line then names. */
uint32_t Y3dp_NodeDelete(Y3dScene *scene, Y3dNode *node, int32_t kind);

Y_END_DECLS

#endif
