/* Positions of the pointers of a dynamic list, kept beside the list so that
   finding a pointer in it takes constant time where lists grow one append
   at a time (a scene's roots, a save's object IDs). Header only, C++: the
   plug-ins that link none of the libraries use it too. */
#ifndef YCORE_LISTINDEX_H
#define YCORE_LISTINDEX_H

#ifdef __cplusplus

#include <stdint.h>

#include <unordered_map>

/* An index belongs to the list it was built from: its address, its count and
   its last pointer. A holder that changes the list otherwise (removing,
   inserting, replacing it) changes one of them, and Follow indexes the list
   again. Appended notes an append made through the holder's own code. */
struct YLstIndex {
  void *const *List = nullptr;
  int64_t Count = 0;
  const void *Last = nullptr;
  std::unordered_map<const void *, int64_t> At; /* the first position of each */

  /* Brings the index up to the list; throws std::bad_alloc. */
  void Follow(void *const *list, int64_t count)
  {
    if (!list)
      count = 0;
    if (list == List && count == Count && (count > 0 ? list[count - 1] : nullptr) == Last)
      return;
    At.clear();
    At.reserve((size_t)(count > 0 ? count : 0));
    for (int64_t i = 0; i < count; i++)
      At.emplace(list[i], i);
    Note(list, count);
  }
  /* The position of the pointer, or -1. */
  int64_t Find(const void *p) const
  {
    const auto it = At.find(p);
    return it == At.end() ? -1 : it->second;
  }
  /* The list now ends with one pointer more; throws std::bad_alloc. */
  void Appended(void *const *list, int64_t count)
  {
    At.emplace(list[count - 1], count - 1);
    Note(list, count);
  }

private:
  void Note(void *const *list, int64_t count)
  {
    List = list;
    Count = count;
    Last = count > 0 ? list[count - 1] : nullptr;
  }
};

#endif

#endif
