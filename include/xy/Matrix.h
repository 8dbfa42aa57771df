/* The matrix: the general container. Its managed children sit in one row,
   one column, a grid filled row by row or column by column, or as folder
   tabs above one folder widget; every child gets a cell from its
   constraint resources, resizable rows and columns are stretched to fill
   the matrix, and the matrix draws its shadow frame and background. Toggle
   children can form a radio group, and a scrolled window's header buttons
   can give the columns minimum widths. */
#ifndef XY_MATRIX_H
#define XY_MATRIX_H

#include "xy/Widget.h"

Y_BEGIN_DECLS

/* Layout kinds of "Orientation". */
enum { XYMATRIX_HORIZONTAL = 1, XYMATRIX_VERTICAL = 2, XYMATRIX_FOLDER_TABS = 5 };

typedef struct XyMatrixPart {
  int32_t SpacingX, SpacingY;  /* may be negative: the cells overlap */
  int32_t ShadowType;
  int32_t Columns, Rows;
  uint16_t Orientation;
  uint8_t ChildrenAlignmentX, ChildrenAlignmentY;
  uint8_t RadioBehavior, RadioAlwaysOne, AdjustEntryX, AdjustEntryY, AdjustEntrySizesX,
      AdjustEntrySizesY, IncludeUnmanagedInPreferredSize;
  XyWidget *WidgetWithHeader;
} XyMatrixPart;

typedef struct XyMatrixWidget {
  XyWidget Core;
  XyCompositePart Composite;
  XyManagerPart Manager;
  XyMatrixPart Matrix;
} XyMatrixWidget;

/* The constraint record of a matrix child: the generic head, the outer
   size (preferred size, border and spacing), the cell the layout gives it
   (spacing and border included), then the constraint resources. */
typedef struct XyMatrixConstraint {
  XyConstraintHead Head;
  int32_t OuterWidth, OuterHeight;
  int32_t CellX, CellY, CellWidth, CellHeight;
  int32_t SpacingLeft, SpacingRight, SpacingTop, SpacingBottom;
  int8_t AlignmentX, AlignmentY;
  uint8_t ResizableX, ResizableY;
} XyMatrixConstraint;

extern XyWidgetClassRec *XyMatrixWidget_class;

/* The tallest preferred outer height in a row (Columns children a row);
   0 without children. */
int32_t XyMatrix_RowSizeY(XyWidget *matrix, int32_t row);
/* One column's width for a header: mode bit 1 the widest cell, bit 2 at
   least the header button's need; withShare adds the column's share. */
int32_t XyMatrix_ColumnPreferredSizeX(XyWidget *matrix, int32_t column, int withShare,
                                      int mode);
/* Gives every managed child of the column that cell width. */
void XyMatrix_ColumnSetSizeX(XyWidget *matrix, int32_t column, int32_t width);
/* The column's header share. */
int32_t XyMatrix_ColumnGetSpacingX(XyWidget *matrix, int32_t column);
/* The preferred size from the children's current cells. */
void XyMatrix_GetPreferredSizeFromConstraints(XyWidget *matrix, XyWidgetGeometry *reply);

Y_END_DECLS

#endif
