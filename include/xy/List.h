/* The list: a column of items (a label string, an image and a second
   image, a selected flag) selected with the pointer, the keys and the
   wheel, normally the work window of an application-defined scrolled
   window that keeps its scroll offsets. */
#ifndef XY_LIST_H
#define XY_LIST_H

#include "xy/Callback.h"
#include "xy/Color.h"
#include "xy/Label.h"
#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Callback reasons of the list. */
enum {
  XYCR_LIST_ACTIVATE = 1,
  XYCR_LIST_DEFAULT_ACTION = 13,
  XYCR_LIST_ITEMS_REBUILD = 22,
  XYCR_LIST_SELECTION = 44,
  XYCR_LIST_DELETE = 58
};
enum { XYLIST_SINGLE = 1, XYLIST_MULTIPLE = 2 };
/* Bits of XyList_GetSelectedItems' `what`. */
enum { XYLIST_GET_STRINGS = 1, XYLIST_GET_USERDATA = 2 };

/* An item as callers describe it. */
typedef struct XyListItem {
  XyString *String;
  YpImage *Image;
  YpImage *SecondImage;
  void *UserData;
  uint8_t Selected;
} XyListItem;

/* An item as the list keeps it; pixmap 0 shows it unselected, 1 selected. */
typedef struct XyListItemRecord {
  XyLabelContents Contents;
  YpImage *SecondImage;        /* counted */
  void *UserData;
  uint8_t Selected;
  unsigned long Pixmaps[2];
  int32_t PixmapWidths[2], PixmapHeights[2];
  uint8_t PixmapValid[2];
} XyListItemRecord;

typedef struct XyListCallbackData {
  int32_t Reason;
  XyEvent *Event;
  void *Item;                  /* null */
  int32_t Length;              /* 0 */
  int32_t Position;            /* 1-based */
} XyListCallbackData;

typedef struct XyListPart {
  XyCallbackList *ActivateCallback;
  uint8_t AlignStringBeginnings;
  XyCallbackList *BrowseSelectionCallback, *ExtendedSelectionCallback,
      *MultipleSelectionCallback, *SingleSelectionCallback;
  XyCallbackList *DefaultActionCallback;
  XyFontList *FontList;
  char SelectionPolicy;
  uint8_t ShadowType;
  int32_t ItemMarginSizeX, ItemMarginSizeY;
  XyCallbackList *ItemsRebuildCallback;
  char StringAntiAliasing;
  int32_t TopItemPosition;
  int32_t VisibleItemCount;
  int32_t SpacingX, SpacingY;
  XyColor Foreground, ItemHighlightColor;
  /* State. */
  int32_t RowHeight;
  int32_t Current;             /* index of the item the list last selected, -1 for none,
                                  -2 once all items were deleted */
  XyListItemRecord *Items;
  int64_t Items_Count;
  uint32_t DoubleClickTimer;
  uint8_t DragMode;            /* 1 deselect, 2 select */
  int32_t Anchor;              /* -1 for none */
  uint8_t MotionAllowed;
  void *GC;
  uint8_t Focused;
  int32_t Widest;              /* the widest item's width */
} XyListPart;

typedef struct XyListWidget {
  XyWidget Core;
  XyPrimitivePart Primitive;
  XyListPart List;
} XyListWidget;

extern XyWidgetClassRec *XyListWidget_class;

void XyList_SetItems(XyWidget *list, XyListItem *items, int32_t count, int keepSelection,
                     int resetScroll);
void XyList_AddItemUnselected(XyWidget *list, XyString *string, int32_t position);
void XyList_DeleteAllItems(XyWidget *list);
void XyList_DeselectAllItems(XyWidget *list);
void XyList_SelectItemByIndex(XyWidget *list, int32_t index);
int XyList_GetSelectedPos(XyWidget *list, int32_t **positions, int32_t *count);
int32_t XyList_GetSelectedItems(XyWidget *list, XyListItem **items, int what);
int XyList_ItemSelected(XyWidget *list, int32_t index);
int XyList_ItemExists(void);
void XyList_ItemUpdate(XyWidget *list, XyListItem *item, int32_t index);
void XyList_UpdateAndRedraw(XyWidget *list);
void XyList_ItemArrayFree(XyListItem *items, int32_t count);
XyWidget *XyScrolledList_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count);

void XyA_List(XyWidget *list, XyEvent *event, char **params, uint32_t *count);
void XyA_ListActivate(XyWidget *list, XyEvent *event, char **params, uint32_t *count);

/* The item under a y position of the list (its scrolled window's offset
   added), -1 for none. */
int32_t _XyList_ItemAt(XyWidget *list, int32_t y);

Y_END_DECLS

#endif
