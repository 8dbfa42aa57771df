// The renderer sets of the application in the order the calls over every
// renderer visit them: the application's set first, then the set of every
// application 3D window, panel by panel in window-list order.
#ifndef YLV_APP_RENDER_RENDERERSETS_H
#define YLV_APP_RENDER_RENDERERSETS_H

#include "yrender/Renderer.h"

#include <vector>

std::vector<Y3dRendererSet *> _Y3dp_RendererSets();

// Every renderer of every such set, each set in its own order.
template <typename F> void _Y3dp_ForEachRenderer(F &&visit)
{
  for (Y3dRendererSet *set : _Y3dp_RendererSets())
    for (int64_t i = 0; i < set->Renderers_Count; i++)
      if (set->Renderers[i])
        visit(set->Renderers[i]);
}

#endif
