// The making of a view-class record, for the views' own files: each record
// names its view's name, instance size, view-mode id, slots and resources,
// and takes the rest of the class head from here.
#ifndef APP_WINDOWS_VIEWCLASSES_H
#define APP_WINDOWS_VIEWCLASSES_H

#include "yapp/Window.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"

// The slots a view fills, in the record's order (views are never copied).
struct Y3dpViewSlots {
  Y3dViewInitFunc Init = nullptr;
  Y3dViewInitFunc Free = nullptr;
  Y3dViewClassFreeFunc ClassFree = nullptr;
  Y3dViewSelectionBBoxFunc SelectionBBox = nullptr;
  Y3dViewDrawSceneFunc DrawScene = nullptr;
  Y3dViewDrawSceneForPickFunc DrawSceneForPick = nullptr;
  Y3dViewButtonEventFunc ButtonEvent = nullptr;
  Y3dViewPointerMoveFunc PointerMove = nullptr;
  Y3dViewKeyEventFunc KeyEvent = nullptr;
  Y3dViewHeaderGUIFunc WindowHeaderGUI = nullptr;
  Y3dViewDialogBoxGUIFunc DialogBoxGUI = nullptr;
};

// An active built-in record with no super class and no objects yet.
constexpr Y3dViewClass Y3dp_ViewClassRecord(const char *name, int64_t size, int32_t id,
                                            const Y3dpViewSlots &s,
                                            YResource *resources = nullptr,
                                            int64_t numOfResources = 0)
{
  // In the record's order: the class head, then the slots and the id.
  return {(char *)name, size, nullptr, resources, numOfResources, nullptr, 0, YCLASS_ACTIVE, 0,
          nullptr, 0, 0, s.Init, nullptr, s.Free, s.ClassFree, s.SelectionBBox, s.DrawScene,
          s.DrawSceneForPick, s.ButtonEvent, s.PointerMove, s.KeyEvent, s.WindowHeaderGUI,
          s.DialogBoxGUI, id};
}

// A picture a view shows in three looks, plain, lit under the pointer and
// pressed: the view's images _Image_<NAME>, _Image_<NAME>_Active and
// _Image_<NAME>_Armed, and their slots on the built-in pictures
// Image_<NAME>, Image_<NAME>_Active and Image_<NAME>_Armed (for
// Y3dp_PictureImagesMake).
#define Y3DP_PICTURE_IMAGES(NAME)                                                                \
  YpImage *_Image_##NAME = nullptr, *_Image_##NAME##_Active = nullptr,                            \
          *_Image_##NAME##_Armed = nullptr
#define Y3DP_PICTURE_SLOTS(NAME)                                                                 \
  {&_Image_##NAME, &Image_##NAME}, {&_Image_##NAME##_Active, &Image_##NAME##_Active},             \
      {&_Image_##NAME##_Armed, &Image_##NAME##_Armed}

// The resource "GridOn" of a view whose flag lies at that offset.
constexpr YResource Y3dp_GridOnResource(int64_t offset)
{
  return {"GridOn", YRESTYPE_BOOLEAN, offset, 0, 0, 0, 0, nullptr, nullptr};
}

#endif
