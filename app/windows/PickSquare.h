// The items under the pointer that the window input, click selection and
// the status texts pick: the square of the preferences' pick size centred
// on the pointer.
#ifndef APP_WINDOWS_PICKSQUARE_H
#define APP_WINDOWS_PICKSQUARE_H

#include <new>
#include <stdint.h>
#include <vector>

#include "y3d/Change.h"
#include "y3d/Object.h"
#include "y3d/SceneQueries.h"
#include "yapp/Picking.h"

typedef struct Y3dWindow Y3dWindow;

// A GL selection buffer of "PickBufferSize" words; false without memory
// (or without a positive size).
inline bool _Y3dp_SelectionBufferResize(std::vector<uint32_t> &buffer)
{
  if (Y3dp_PickBufferSize <= 0)
    return false;
  try {
    buffer.resize((size_t)Y3dp_PickBufferSize);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// The room for the items of one pick square. Picks follow every pointer
// move, so one room of "PickBufferSize" items is kept from pick to pick
// (grown with the preference); a pick made while another still holds it
// (from that pick's callback) gets room of its own.
class _PickSquareItems {
public:
  _PickSquareItems();
  ~_PickSquareItems();
  _PickSquareItems(const _PickSquareItems &) = delete;
  _PickSquareItems &operator=(const _PickSquareItems &) = delete;
  // Room for at least size items; false when it could not be had.
  bool Reserve(size_t size);
  Y3dItem *data() { return Room->data(); }
  Y3dItem &operator[](size_t i) { return (*Room)[i]; }
  const Y3dItem &operator[](size_t i) const { return (*Room)[i]; }

private:
  std::vector<Y3dItem> Own;
  std::vector<Y3dItem> *Room;
};

// The items of the kinds in the square around (x, y), nearest first, in
// items: their count, or -1 when the room could not be had or the window
// is not an application 3D window. Only the first count items are filled.
int64_t _Y3dWindow_PickSquare(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x,
                              int32_t y, _PickSquareItems &items);

// Releases the kept room (at exit, with the other pick state).
void _Y3dp_PickSquareFree(void);

// The items of one pick square and their count, nearest first.
struct _PickedSquare {
  _PickSquareItems Items;
  int64_t Count = 0;
  const Y3dItem *First() const { return Count > 0 ? &Items[0] : nullptr; }
  // Picks the kinds around (x, y); false when the room could not be had or
  // the window is not an application 3D window.
  bool Pick(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x, int32_t y)
  {
    Count = _Y3dWindow_PickSquare(window, scene, kinds, x, y, Items);
    return Count >= 0;
  }
};

// Calls the scene's callbacks with the reason and its two words.
inline void _Y3dScene_CallCallbacks(Y3dScene *scene, int32_t reason, int64_t word1 = 0,
                                    int64_t word2 = 0)
{
  if (!scene)
    return;
  Y3dCallbackReason record = {reason, word1, word2};
  Y3d_CallCallbacks(scene, scene->Callbacks, scene->NumOfCallbacks, &record);
}

// True for an object of the class or of a class derived from it.
inline bool _Y3dObject_IsA(const void *object, const Y3dObjectClass &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, &cls.Core);
}

#endif
