/* The compiled-in pictures of the left menu bar (one per menu) and of the
   tool bar's folder buttons (the arrow in its normal, active and armed
   look). Images are made from them with YpImage_FromCImage. */
#ifndef YAPP_BARICONS_H
#define YAPP_BARICONS_H

#include "ycore/Defs.h"
#include "yimage/Convert.h"

Y_BEGIN_DECLS

extern const YpCImage Image_Menu_Select, Image_Menu_Info, Image_Menu_Display, Image_Menu_Camera,
    Image_Menu_Spline, Image_Menu_Polygons, Image_Menu_Primitives, Image_Menu_Surface,
    Image_Menu_Geometry, Image_Menu_Effect, Image_Menu_Clone, Image_Menu_Delete,
    Image_Menu_Transform, Image_Menu_Hierarchy, Image_Menu_Light, Image_Menu_Material,
    Image_Menu_Render, Image_Menu_Animation, Image_Menu_Skeleton;
extern const YpCImage Image_Tool_FolderArrow, Image_Tool_FolderArrow_Active,
    Image_Tool_FolderArrow_Armed;

Y_END_DECLS

#endif
