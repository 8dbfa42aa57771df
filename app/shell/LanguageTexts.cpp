// The application's texts that plug-ins show (yapp/LanguageTexts.h).
#include "yapp/LanguageTexts.h"

// Defines English message texts as global variables with no logic; all but one are pointers that
// can be set to another string at run time.
const char *Y3dLng_end_mode = ": end mode";
// Unlike its neighbours this is a const array, so an extern declaration must use the array form
// too, and the text cannot be swapped by assignment. It is a printf-style format whose single %s
// needs one string argument.
const char Y3dLng_Input_as_output[] =
    "You can not pick the output Geometry <%s> as an input (it would create an infinite loop!)";

const char *Y3dLng_Can_not_delete_boundary_Edge_Try_deleting_Vertices =
    "Can not delete boundary Edge. Try deleting Vertices.";
const char *Y3dLng_Can_not_delete_Edge_that_separates_2_PolyGroups =
    "Can not delete Edge that separates 2 PolyGroups.";
const char *Y3dLng_Mesh_add_Edge = "Mesh add Edge";
const char *Y3dLng_Mesh_add_Vertex = "Mesh add Vertex";
const char *Y3dLng_Mesh_delete_Edge = "Mesh delete Edge";
const char *Y3dLng_Mesh_delete_Vertex = "Mesh delete Vertex";
const char *Y3dLng_Move_selected_Polygons_to_new_Meshes = "Move selected Polygons to new Meshes";
const char *Y3dLng_Move_selected_Polygons_to_new_PolyGroups =
    "Move selected Polygons to new PolyGroups";
const char *Y3dLng_Polygon_add_Vertex = "Polygon add Vertex";
