// The items under the pointer that the window input, click selection and
// the status texts pick: the square of the preferences' pick size centred
// on the pointer.
#ifndef APP_WINDOWS_PICKSQUARE_H
#define APP_WINDOWS_PICKSQUARE_H

#include <vector>

#include "y3d/Object.h"
#include "y3d/SceneQueries.h"

typedef struct Y3dWindow Y3dWindow;

// The items of the kinds in the square around (x, y), nearest first, in
// items (room for "PickBufferSize" items): their count, or -1 when the room
// could not be had or the window is not an application 3D window.
int64_t _Y3dWindow_PickSquare(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x,
                              int32_t y, std::vector<Y3dItem> &items);

// True for an object of the class or of a class derived from it.
inline bool _Y3dObject_IsA(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

#endif
