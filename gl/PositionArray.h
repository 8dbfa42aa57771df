// Primitives drawn from a client array of their positions, not between
// glBegin and glEnd: Mesa loses memory of a context that drew in immediate
// mode in selection mode when the context is destroyed, so whatever a pick
// pass draws goes through here. While one lives, the vertex array is the
// only client array on, with no buffer bound; the client state before it
// comes back at the end.
#ifndef YGL_POSITIONARRAY_H
#define YGL_POSITIONARRAY_H

#include <stdint.h>

#include "GLHeaders.h"

class _Y3dGL_PositionArray {
public:
  _Y3dGL_PositionArray()
  {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (GLenum array : {GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY,
                         GL_SECONDARY_COLOR_ARRAY, GL_FOG_COORD_ARRAY, GL_INDEX_ARRAY,
                         GL_EDGE_FLAG_ARRAY})
      glDisableClientState(array);
    glEnableClientState(GL_VERTEX_ARRAY);
  }
  ~_Y3dGL_PositionArray() { glPopClientAttrib(); }
  _Y3dGL_PositionArray(const _Y3dGL_PositionArray &) = delete;
  _Y3dGL_PositionArray &operator=(const _Y3dGL_PositionArray &) = delete;

  // count points, each x, y, z at the start of stride floats.
  void Draw(GLenum mode, const float *positions, int64_t count, int stride = 3)
  {
    glVertexPointer(3, GL_FLOAT, (GLsizei)(stride * sizeof(float)), positions);
    glDrawArrays(mode, 0, (GLsizei)count);
  }
};

#endif
