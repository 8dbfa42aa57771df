/* Column lists: a scrolled window with one header button per column above
   a list matrix whose columns follow the header. Clicking a header button
   chooses the sort column and direction and tells the list's owner. */
#ifndef XY_COLUMNLIST_H
#define XY_COLUMNLIST_H

#include "xy/Widget.h"

Y_BEGIN_DECLS

typedef struct XyColumnList XyColumnList;

/* Called as (list, -1, client data, direction) when the sort column or
   direction changes; direction 1 ascending, -1 descending. */
typedef void (*XyColumnListCallback)(XyColumnList *list, int32_t item, void *clientData,
                                     int32_t direction);

typedef struct XyColumnListColumn {
  XyWidget *HeaderButton;
  uint8_t Resizable;
} XyColumnListColumn;

/* Owned by the caller; the column records belong to it too (free them
   with YLst_PointersFree). */
struct XyColumnList {
  XyWidget *ScrolledWindow;
  XyWidget *ScrollBarY;
  XyWidget *Inner;             /* what XyScrolledWindow_New returned */
  XyWidget *ListMatrix;        /* the cells, Columns to a row */
  XyColumnListColumn **Columns;
  int64_t Columns_Count;
  int16_t SortColumn;
  int8_t SortDirection;
  XyColumnListCallback Callback;
  void *ClientData;
};

/* Clears the record: sort column 0, direction 1. */
void XyColumnList_Init(XyColumnList *list);
/* Builds the list under the parent from (text, resizable) pairs ending in
   a null text; the resizable flag is passed as a char. 0; -21 without a
   record or parent, -50 when the scrolled window could not be made, -60
   when a column record could not be allocated (the list is then built
   from the columns before it). */
int XyColumnList_Create(XyColumnList *list, XyWidget *parent, XyColumnListCallback callback,
                        void *clientData, ...);

Y_END_DECLS

#endif
