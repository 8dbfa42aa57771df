// The schematics view: the view-class record's life slots, the selection
// box and the link-style images.
#include "SchematicsInternal.h"

namespace y3d_schematics {

YpImage *_Image_SchemLinkShortest = nullptr, *_Image_SchemLinkShortest_Active = nullptr,
        *_Image_SchemLinkShortest_Armed = nullptr;
YpImage *_Image_SchemLinkCurved = nullptr, *_Image_SchemLinkCurved_Active = nullptr,
        *_Image_SchemLinkCurved_Armed = nullptr;
YpImage *_Image_SchemLinkPerpendicular = nullptr, *_Image_SchemLinkPerpendicular_Active = nullptr,
        *_Image_SchemLinkPerpendicular_Armed = nullptr;

void _Init(Y3dWindow *, Y3dView *) {}
void _Free(Y3dWindow *, Y3dView *) {}
void _ClassFree(void) {}
int64_t _SelectionBBox(Y3dScene *, int32_t, float *) { return 0; }

} // namespace y3d_schematics
