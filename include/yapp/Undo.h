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

Y_END_DECLS

#endif
