/* The panel rows that edit the merge settings of an operation that builds a
   mesh from several inputs: the "Merge PolyGroups" toggle and, per texture
   channel (ST0, ST1, UV), its layout, spacing and packed value. The panel
   reports each change to the client's callback; the client writes the
   setting and rebuilds. */
#ifndef YAPP_MERGEPOLYGROUPSPANEL_H
#define YAPP_MERGEPOLYGROUPSPANEL_H

#include "xy/Widget.h"
#include "y3d/TextureLayout.h"

Y_BEGIN_DECLS

/* Kinds of change event. */
enum {
  Y3DMERGE_OFF = 1,               /* Merge turned off */
  Y3DMERGE_ON = 2,                /* Merge turned on */
  Y3DMERGE_LAYOUT = 3,            /* a layout chosen */
  Y3DMERGE_SPACING = 4            /* a spacing changed */
};

/* A change: the kind, the channel as the byte position of its layout in the
   settings (4 ST0, 16 ST1, 28 UV; 0 for kinds 1 and 2), and the layout
   number or the spacing. */
typedef struct Y3dMergePolyGroupsEvent {
  uint32_t Kind;
  uint32_t Channel;
  union {
    uint32_t Layout;
    float Spacing;
  } Value;
} Y3dMergePolyGroupsEvent;

struct Y3dMergePolyGroupsGUI;
typedef void (*Y3dMergePolyGroupsCallback)(struct Y3dMergePolyGroupsGUI *panel,
                                           Y3dMergePolyGroupsEvent *event);

/* One channel's row: the row matrix, the None, Tile S, Tile T and Pack
   toggles, the Spacing field and the "A:" label. */
typedef struct Y3dMergePolyGroupsRow {
  XyWidget *Row;
  XyWidget *Layouts[4];
  XyWidget *Spacing;
  XyWidget *Packed;
} Y3dMergePolyGroupsRow;

/* One per dialog, filled by Y3dMergePolyGroups_GUICreate. */
typedef struct Y3dMergePolyGroupsGUI {
  XyWidget *Merge;
  Y3dMergePolyGroupsRow Rows[3];  /* ST0, ST1, UV */
  Y3dMergePolyGroupsCallback Callback;
  void *ClientData;
} Y3dMergePolyGroupsGUI;

#ifdef __cplusplus
static_assert(sizeof(Y3dMergePolyGroupsEvent) == 12 && sizeof(Y3dMergePolyGroupsGUI) == 192,
              "plug-ins embed the panel and read its events");
#endif

/* The defaults: no merge, every layout None, spacings 0.01, packed values 1. */
void Y3dMergePolyGroups_Init(Y3dMergePolyGroups *settings);
/* Builds the toggle and the three rows under parent (the rows shown by a
   later update with manage set); callback (panel, event) gets clientData
   through the panel. */
void Y3dMergePolyGroups_GUICreate(Y3dMergePolyGroupsGUI *panel, XyWidget *parent,
                                  int32_t marginTop, const Y3dMergePolyGroups *settings,
                                  Y3dMergePolyGroupsCallback callback, void *clientData);
/* Sets every widget from the settings without callbacks; with manage also
   shows the rows while Merge is set, each Spacing unless its layout is
   None and each "A:" only for Pack. */
void Y3dMergePolyGroups_GUIUpdate(Y3dMergePolyGroupsGUI *panel,
                                  const Y3dMergePolyGroups *settings, int manage);

/* The widget callbacks; the panel is the client data. */
void _DCB_MergePolyGroups(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST0_None(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST0_TileX(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST0_TileY(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST0_Pack(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST0_Spacing(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST1_None(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST1_TileX(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST1_TileY(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST1_Pack(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutST1_Spacing(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutUV_None(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutUV_TileX(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutUV_TileY(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutUV_Pack(XyWidget *widget, void *panel, void *callData);
void _DCB_MergePolyGroups_LayoutUV_Spacing(XyWidget *widget, void *panel, void *callData);

Y_END_DECLS

#endif
