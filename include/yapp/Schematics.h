/* The schematics view: the layout of the scene's hierarchies as trees of
   icons, its exported pictures and built-in icon files. */
#ifndef YAPP_SCHEMATICS_H
#define YAPP_SCHEMATICS_H

#include <stdint.h>

#include "ycore/Defs.h"
#include "yimage/Convert.h"

Y_BEGIN_DECLS

typedef struct Y3dScene Y3dScene;
typedef struct Y3dNode Y3dNode;

/* Deepest hierarchy the layout places (levels 0 to 255). */
enum { Y3dMAX_HIERARCHY_DEPTH = 256 };

/* Lays out every root hierarchy of the scene (and, on the first call, loads
   the icons); with autoframe frames the auto-framing schematics windows.
   0; -18 when a hierarchy is deeper than Y3dMAX_HIERARCHY_DEPTH. */
int Y3dScene_LayoutOnSchematics(Y3dScene *scene, int autoframe);

/* Recomputes Pos and the anchors of the node, its descendants and the items
   shown under them from their RelPos, and empties their link caches. */
void Y3dNodeHrc_RefreshSchemPositions(Y3dNode *node);

/* The link-style buttons of the settings page, 36 x 36 RGBA8. */
extern const YpCImage Image_SchemLinkShortest, Image_SchemLinkShortest_Active,
    Image_SchemLinkShortest_Armed;
extern const YpCImage Image_SchemLinkCurved, Image_SchemLinkCurved_Active,
    Image_SchemLinkCurved_Armed;
extern const YpCImage Image_SchemLinkPerpendicular, Image_SchemLinkPerpendicular_Active,
    Image_SchemLinkPerpendicular_Armed;
extern const uint8_t Image_SchemLinkShortestRGBA8[], Image_SchemLinkShortest_ActiveRGBA8[],
    Image_SchemLinkShortest_ArmedRGBA8[];
extern const uint8_t Image_SchemLinkCurvedRGBA8[], Image_SchemLinkCurved_ActiveRGBA8[],
    Image_SchemLinkCurved_ArmedRGBA8[];
extern const uint8_t Image_SchemLinkPerpendicularRGBA8[],
    Image_SchemLinkPerpendicular_ActiveRGBA8[], Image_SchemLinkPerpendicular_ArmedRGBA8[];

/* The built-in icon files (native scene files) of splines and lights. */
extern const uint8_t Icons_3D_YSchemSpline_ylv[], Icons_3D_YSchemSplineH_ylv[];
extern const uint8_t Icons_3D_YSchemLight_ylv[], Icons_3D_YSchemLightH_ylv[];
extern const int64_t Icons_3D_YSchemSpline_ylv_size, Icons_3D_YSchemSplineH_ylv_size;
extern const int64_t Icons_3D_YSchemLight_ylv_size, Icons_3D_YSchemLightH_ylv_size;

/* Ends a selection band's fade still running in a schematics view and lets
   its window go: the program's exit calls it before the windows go. */
void _Y3dp_SchematicsFadeStop(void);

Y_END_DECLS

#endif
