/* The application's texts that plug-ins show: the pick prompts' ending,
   the refusal of a pick that would make an object its own input, and the
   polygon tools' status messages and undo labels. A translation may point
   the text pointers elsewhere. */
#ifndef YAPP_LANGUAGETEXTS_H
#define YAPP_LANGUAGETEXTS_H

#include "ycore/Defs.h"

Y_BEGIN_DECLS

/* ": end mode", the action text after the last key of every pick prompt. */
extern const char *Y3dLng_end_mode;
/* A format with one %s for the object's name. */
extern const char Y3dLng_Input_as_output[];

extern const char *Y3dLng_Can_not_delete_boundary_Edge_Try_deleting_Vertices;
extern const char *Y3dLng_Can_not_delete_Edge_that_separates_2_PolyGroups;
extern const char *Y3dLng_Mesh_add_Edge;
extern const char *Y3dLng_Mesh_add_Vertex;
extern const char *Y3dLng_Mesh_delete_Edge;
extern const char *Y3dLng_Mesh_delete_Vertex;
extern const char *Y3dLng_Move_selected_Polygons_to_new_Meshes;
extern const char *Y3dLng_Move_selected_Polygons_to_new_PolyGroups;
extern const char *Y3dLng_Polygon_add_Vertex;

Y_END_DECLS

#endif
