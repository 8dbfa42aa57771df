// The rubber-band areas of the 3D windows and their fade-out.
#include "yapp/WindowAreas.h"

#include "yapp/WindowInput.h"

Y3dpAreaFader _Y3dp_SelectNodesAreaFader = {nullptr, nullptr, 0, 0, 0, 0};
Y3dpAreaFader _Y3dp_SelectObjectsAreaFader = {nullptr, nullptr, 0, 0, 0, 0};
Y3dpAreaFader _Y3dp_TagPointsAreaFader = {nullptr, nullptr, 0, 0, 0, 0};

Y3dWindowArea *Y3dWindow_AreaAdd(Y3dWindow *, const YcRGBAiColor *, const YcRGBAiColor *, int32_t,
                                 int32_t, int32_t, int32_t)
{
  return nullptr;
}
void Y3dWindow_AreaChange(Y3dWindow *, Y3dWindowArea *, const YcRGBAiColor *,
                          const YcRGBAiColor *, int32_t, int32_t, int32_t, int32_t)
{
}
int Y3dWindow_AreaRemove(Y3dWindow *, Y3dWindowArea *) { return 0; }
void Y3dWindow_AreaFadeOut(Y3dWindow *, Y3dWindowArea *, Y3dpAreaFader *) {}
void Y3dp_AreaCancel(Y3dpAreaFader *) {}
