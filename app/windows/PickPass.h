// The selection pass of the 3D views: the hit decoding it shares with its
// tests, which feed it synthetic selection buffers.
#ifndef APP_WINDOWS_PICKPASS_H
#define APP_WINDOWS_PICKPASS_H

#include "y3d/Matrix.h"
#include "y3d/SceneQueries.h"

// What a hit record refers to besides itself: the pick node table the pass
// filled, and the view and level-of-detail scale the geometry was drawn
// with (so that the same level of detail is decoded).
struct Y3dPickDecodeContext {
  Y3dNode *const *nodes;
  int64_t numOfNodes;
  const float *viewMatrix;        // null: the identity
  float lodScale;
};

// Decodes numOfHits selection records of buffer (words long) into items
// (room for capacity), at most two per hit; answers the number of items.
int64_t _PickDecodeHits(const Y3dPickDecodeContext *context, const uint32_t *buffer,
                        int64_t words, int64_t numOfHits, uint32_t mask, Y3dItem *items,
                        int64_t capacity);

#endif
