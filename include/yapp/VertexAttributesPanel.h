/* Rows that list the vertex attributes of a vertex geometry, or the
   vertex-node attributes of a poly group: the semantic, an editable name,
   toggles that choose which component (or all) the 3D views show, and a
   button that removes the attribute. The client keeps the rows and routes
   every row callback to Y3dVertexAttributeGUI_Callback. */
#ifndef YAPP_VERTEXATTRIBUTESPANEL_H
#define YAPP_VERTEXATTRIBUTESPANEL_H

#include "xy/Widget.h"
#include "y3d/VertexGeometry.h"

Y_BEGIN_DECLS

/* Results of Y3dVertexAttributeGUI_Callback. */
enum {
  Y3DVTXATTRGUI_RENAMED = -28,
  Y3DVTXATTRGUI_REMOVED = -29,
  Y3DVTXATTRGUI_SELECTED = -30,
  Y3DVTXATTRGUI_UNSELECTED = -31,
  Y3DVTXATTRGUI_NOTHING = -71
};

/* One attribute's row. */
typedef struct Y3dVertexAttributeRow {
  XyWidget *Semantic;             /* label */
  XyWidget *NameW;                /* text field */
  XyWidget *ShowComponentsMatrixW;
  XyWidget *Components[4];        /* Show0 .. Show3 */
  XyWidget *All;                  /* "All", or "Show" for vectors */
  XyWidget *Remove;               /* "x" */
} Y3dVertexAttributeRow;

/* The client's rows, grown by the update: row i shows attribute first + i. */
typedef struct Y3dVertexAttributeRows {
  Y3dVertexAttributeRow *Rows;
  int64_t Count;
  int64_t CountAllocated;
} Y3dVertexAttributeRows;

#ifdef __cplusplus
static_assert(sizeof(Y3dVertexAttributeRow) == 72 && sizeof(Y3dVertexAttributeRows) == 24,
              "plug-ins keep the rows");
#endif

/* Shows attributes[first..] in rows, making the missing ones in container
   with callback and clientData on their widgets. */
void Y3dVertexAttributesGUI_Update(YResourceList *attributes, int64_t first, XyWidget *container,
                                   Y3dVertexAttributeRows *rows, XyCallbackProc callback,
                                   void *clientData);
/* Clears the choice of every shown attribute of visualisation kind kind
   (2 Normal or Tangent, else 1) but except, and unsets its toggles; kind 0
   does nothing. */
void Y3dVertexAttributeGUI_Clear(Y3dVertexAttributeRows *rows, YResourceList *attributes,
                                 int64_t first, const YResource *except, int kind);
/* Handles a change in a row: -28 renamed (no redraw), -29 removed, -30 a
   choice made, -31 a choice cleared, -71 when the widget is in no row.
   geometry is the vertex geometry or poly group that owns the attributes,
   visualisation its visualisation list. */
int32_t Y3dVertexAttributeGUI_Callback(XyWidget *widget, void *clientData, void *callData,
                                       XyCallbackProc callback, void *geometry,
                                       YResourceList *attributes, int64_t first,
                                       XyWidget *container, Y3dVertexAttributeRows *rows,
                                       Y3dVertexAttributeVisualizationList *visualisation);

Y_END_DECLS

#endif
