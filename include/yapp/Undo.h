/* The application's undo glue: operation lists onto Y3dp_UndoStack with
   its indicator, running operator lists, and Undo and Redo with their
   messages and redraws. */
#ifndef YAPP_UNDO_H
#define YAPP_UNDO_H

#include "ycore/Defs.h"
#include "ycore/Undo.h"

Y_BEGIN_DECLS

void Y3dpUndoStack_AddOps(YOps *list, const char *name);
void Y3dpUndoStack_AddOperator(YOperator *op, const char *name);
/* Runs the list (mode 1 applies, 2 undoes) and redraws by its flags. */
uint32_t Y3dp_RunOperators(YOps *list, int mode);
/* The Edit menu's Undo and Redo; the result of resuming picking. */
int Y3dp_Undo(void);
int Y3dp_Redo(void);

/* Redraws, then swaps, the panel's shown windows whose renderer's display
   flags meet displayMask and whose view's mode meets viewMask. */
typedef struct Y3dPanel Y3dPanel;
typedef struct Y3dScene Y3dScene;
void Y3dPanel_RedrawWindows(Y3dPanel *panel, uint32_t viewMask, uint32_t displayMask,
                            uint32_t sceneChanges, uint32_t rendererChanges, Y3dScene *scene);

Y_END_DECLS

#endif
