/* A scrolled, sortable table of the inputs of an operation that merges
   several Model/Object pairs: per input the model and object names, an
   active toggle and the "Show", "Pick" and "Remove" buttons. The client
   owns the entries and the column headers and supplies the row callbacks;
   the list builds and refreshes the rows and sorts them. */
#ifndef YAPP_INPUTLIST_H
#define YAPP_INPUTLIST_H

#include "xy/String.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* One input, on the heap. */
typedef struct Y3dInputListEntry {
  void *Input;                    /* what the row stands for, not owned */
  char *ModelName;                /* owned */
  XyString *ModelLabel;           /* owned */
  char *ObjectName;               /* owned */
  XyString *ObjectLabel;          /* owned */
  uint8_t Active;
} Y3dInputListEntry;

/* Columns in their order. */
enum {
  Y3DINPUTLIST_MODEL_NAME,
  Y3DINPUTLIST_OBJECT_NAME,
  Y3DINPUTLIST_ACTIVE,
  Y3DINPUTLIST_SHOW,
  Y3DINPUTLIST_PICK,
  Y3DINPUTLIST_REMOVE,
  Y3DINPUTLIST_COLUMNS
};

/* A column: its header button and the callback of its row widgets (value
   changes of the active toggles, activation of the buttons). */
typedef struct Y3dInputListColumn {
  XyWidget *HeaderButton;
  uint8_t Resizable;
  XyCallbackProc Callback;
} Y3dInputListColumn;

/* A row's widgets, in column order. */
typedef struct Y3dInputListRow {
  XyWidget *ModelLabel;
  XyWidget *ObjectLabel;
  XyWidget *Active;
  XyWidget *Show;
  XyWidget *Pick;
  XyWidget *Remove;
} Y3dInputListRow;

/* All zero when empty. */
typedef struct Y3dInputList {
  XyWidget *ScrolledWindow;
  XyWidget *RowMatrix;
  Y3dInputListColumn *Columns;    /* owned; six, in the order above */
  int64_t Columns_Count;
  int16_t SortColumn;             /* 0 model name, 1 object name, 2 active */
  uint8_t SortDirection;          /* 1 ascending, else descending */
  Y3dInputListEntry **Entries;    /* owned, with the entries */
  int64_t Entries_Count;
  Y3dInputListEntry **Sorted;     /* owned; the entries in shown order */
  Y3dInputListRow *Rows;          /* owned; the widgets stay in the tree */
  int64_t Rows_Count;
} Y3dInputList;

#ifdef __cplusplus
static_assert(sizeof(Y3dInputListEntry) == 48 && sizeof(Y3dInputListColumn) == 24 &&
                  sizeof(Y3dInputListRow) == 48 && sizeof(Y3dInputList) == 80,
              "plug-ins embed the list and its records");
#endif

/* Makes sure at least rows rows exist (rows < 0 leaves the rows alone),
   fills them from the sorted entries, shows the rows in use and hides the
   others, and updates the headers. clientData goes to the callbacks of new
   rows. */
void Y3dInputList_Update(Y3dInputList *list, int64_t rows, void *clientData);
/* Frees the sorted view, the entries, the row and column arrays and zeroes
   the record; the row widgets stay. */
void Y3dInputList_FreeContents(Y3dInputList *list);
void Y3dInputListEntry_Free(Y3dInputListEntry *entry);

/* Comparators of two entry pointers for qsort. */
int _CmpModelNameUp(const void *a, const void *b);
int _CmpModelNameDn(const void *a, const void *b);
int _CmpObjectNameUp(const void *a, const void *b);
int _CmpObjectNameDn(const void *a, const void *b);
int _CmpActiveFlagUp(const void *a, const void *b);
int _CmpActiveFlagDn(const void *a, const void *b);

Y_END_DECLS

#endif
