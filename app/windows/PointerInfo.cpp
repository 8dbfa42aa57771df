// The status texts that name what is under the pointer in the selection
// modes, with the buttons that select it.
#include "yapp/WindowInput.h"

#include "PickSquare.h"
#include "StatusText.h"

#include <stdio.h>

#include <string>
#include <vector>

#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/String.h"
#include "y3d/Face.h"
#include "y3d/Light.h"
#include "y3d/Mesh.h"
#include "y3d/Object.h"
#include "y3d/Spline.h"
#include "yapp/Picking.h"
#include "yapp/PointerModes.h"
#include "yapp/Prefs.h"
#include "yapp/Window.h"
#include "yrender/Renderer.h"

namespace {

// Builds the status line for the pointer mode by picking under the pointer and wording the result.
// Y3dWindow_GetInfoOnObjectUnderPointer chooses the item kinds for the mode, _Under fetches the
// nearest item, and one of the text builders assembles the string in a _StatusText and hands it
// over with Take. A null result means there is no text for this mode or object, which differs from
// the hints given when nothing is hit.
constexpr uint32_t _OBJECT_ITEMS = 0x1E46100, _EDGE_OR_POLYGON = 0xC00000;
// The renderer-class flag of renderers that select connected components.
constexpr uint8_t _CONNECTED_SELECTION = 0x8;

// The format must hold exactly one int conversion such as %d, because the number is narrowed to
// int to match it. Results longer than 63 characters are cut off.
std::string _Format(const char *format, int64_t number)
{
  char text[64];
  snprintf(text, sizeof text, format, (int)number);
  return text;
}

const char *_NameOf(const void *object) { return object ? ((const YObject *)object)->Name : nullptr; }

// The nearest item in the pick square around (x, y), copied into item.
bool _Under(Y3dWindow *window, Y3dScene *scene, uint32_t kinds, int32_t x, int32_t y,
            Y3dItem &item)
{
  _PickSquareItems items;
  // Treats a failed pick (-1) and an empty one (0) alike, and leaves item unset in both cases, so
  // callers may read it only after true.
  if (_Y3dWindow_PickSquare(window, scene, kinds, x, y, items) <= 0)
    return false;
  // Copied because the picked items are local to this call.
  item = items[0];
  return true;
}

const char *_Selects(int32_t what)
{
  // Any value other than 1 and 2 reads as tree, so callers check for the range 1 to 3 first.
  return what == 1 ? "Model" : what == 2 ? "branch" : "tree";
}

// A null item means that no model is under the pointer and gives the usage hint for the mode.
// Values of what outside 0 to 3 get the plain wording without button help.
XyString *_NodeText(const Y3dItem *item, int32_t what)
{
  _StatusText text;
  if (item) {
    const char *name = item->model ? _NameOf(item->model) : nullptr;
    if (what == 0)
      return text.Plain("Select Model ")
          .Name("[", name, "]")
          .NodeButtons()
          .Take();
    if (what >= 1 && what <= 3)
      return text.Plain("Select ").Plain(_Selects(what)).Name("[", name, "]").Take();
    return text.Plain("Select Model ").Name("[", name, "]").Take();
  }
  if (what == 0)
    return text.Plain("Select ")
        .Plain("Model")
        .Plain(" : click to unselect everything, move pointer over a Model, or hold down a "
               "button and drag-select.")
        .Take();
  if (what >= 1 && what <= 3)
    return text.Plain("Select ").Plain(_Selects(what)).Plain(" : drag-select a rectangle.").Take();
  return text
      .Plain("Select Model : move pointer over a Model, or hold down a button and drag-select.")
      .Take();
}

// Returns the text it was given, so that callers can go on chaining; the text has to outlive the
// chain.
_StatusText &_Titled(_StatusText &text, const char *title, const Y3dItem &item)
{
  return text.Plain(title).Plain(" ").Name("<", _NameOf(item.object), ">");
}

XyString *_ObjectText(const Y3dItem *item, int32_t what)
{
  _StatusText text;
  if (!item)
    return text.Plain("Select Object")
        .Plain(what ? ": drag-select"
                    : ": click to unselect all Objects, move pointer over an Object, or hold "
                      "down a button and drag-select")
        .Take();
  // The class of the object picks the wording, and the item's type then refines it for faces and
  // meshes. An object of none of the four classes gets no text.
  const Y3dObject *object = item->object;
  if (_Y3dObject_IsA(object, Y3dSpline_class))
    return _Titled(text, "Select Geometry", *item)
        .Plain("   ")
        .Button("LMB", ": Spline   ")
        .Button("RMB", _Format(": Spline segment / CV #%d", item->pointIndex))
        .Take();
  if (_Y3dObject_IsA(object, Y3dFace_class)) {
    _Titled(text, "Select Geometry", *item).Plain("   ").Button("LMB", ": Face   ");
    // Only hits on a contour or its spline parts carry a contour number to show. Index 0 is the
    // exterior and index 2 reads as Hole-2.
    if (item->type == Y3DITEM_FACE_CONTOUR || item->type == Y3DITEM_SPLINE_SEGMENT ||
        item->type == Y3DITEM_SPLINE_CV)
      text.Button("MMB", item->index == 0 ? std::string(": Exterior   ")
                                          : _Format(": Hole-%d   ", item->index))
          .Button("RMB", _Format(": Spline segment / CV #%d", item->pointIndex));
    return text.Take();
  }
  if (_Y3dObject_IsA(object, Y3dMesh_class)) {
    _Titled(text, "Select Object", *item);
    // With a nonzero what the caller picked whole objects only, so there is no component to name
    // for the buttons.
    if (what)
      return text.Take();
    return text.Plain("   ")
        .Button("LMB", ": Mesh   ")
        .Button("MMB", ": PolyGroup   ")
        .Button("RMB", item->type == Y3DITEM_VERTEX ? ": Vertex"
                       : item->type == Y3DITEM_EDGE ? ": Edge"
                                                    : ": Polygon")
        .Take();
  }
  if (_Y3dObject_IsA(object, Y3dLight_class))
    return _Titled(text, "Select Object", *item).Plain("   ").Button("LMB", ": Light   ").Take();
  return nullptr;
}

bool _SelectsConnected(Y3dWindow *window)
{
  Y3dRenderer *renderer = Y3dWindow_Renderer(window);
  // A missing renderer or class counts as not selecting connected components.
  return renderer && renderer->Header.Class &&
         (renderer->Header.Class->Flags & _CONNECTED_SELECTION);
}

XyString *_ComponentText(Y3dWindow *window, Y3dScene *scene, int32_t x, int32_t y)
{
  _StatusText text;
  Y3dItem item;
  // The renderer is asked first, which saves the pick when its answer could not be used. Past this
  // line item is filled in.
  if (!_SelectsConnected(window) || !_Under(window, scene, _EDGE_OR_POLYGON, x, y, item))
    return text.Plain("Select Object").Plain("...").Take();
  if (!_Y3dObject_IsA(item.object, Y3dMesh_class))
    return nullptr;
  // The type has to be exactly the edge kind; a mesh hit of another type gets the polygon wording.
  if (item.type == Y3DITEM_EDGE)
    return _Titled(text, "Select Geometry", item)
        .Plain("   ")
        .Button("LMB", ": Edge loop   ")
        .Button("MMB", ": Edge ring   ")
        .Take();
  return text.Plain("Select connected ")
      .Name("<", _NameOf(item.object), ">")
      .Plain("   ")
      .Button("LMB", ": Polygons within PolyGroup  ")
      .Button("MMB", ": Polygons within Mesh")
      .Button("RMB", ": PolyGroups within Mesh")
      .Take();
}

} // namespace

XyString *Y3dWindow_GetInfoOnObjectUnderPointer(Y3dWindow *window, Y3dScene *scene,
                                                Y3dPointerMode *mode, int32_t what, int32_t x,
                                                int32_t y)
{
  if (!window || !mode)
    return nullptr;
  Y3dItem item;
  // Modes are told apart by the address of the mode object, not by its contents.
  if (mode == Y3dpPointerModeSELECT_NODE)
    return _NodeText(_Under(window, scene, Y3DITEM_MODEL, x, y, item) ? &item : nullptr, what);
  if (mode == Y3dpPointerModeSELECT_OBJECT) {
    // A nonzero what narrows the pick to whole objects; zero also lets components through, which
    // the button texts of _ObjectText name.
    const uint32_t kinds = what ? (uint32_t)Y3DITEM_OBJECT : _OBJECT_ITEMS;
    if (!_Under(window, scene, kinds, x, y, item))
      return _ObjectText(nullptr, what);
    // A hit without an object gives no text at all, while no hit gives the hint above.
    return item.object ? _ObjectText(&item, what) : nullptr;
  }
  if (mode == Y3dpPointerModeSELECT_OBJECT_COMPONENT_MULTI)
    return _ComponentText(window, scene, x, y);
  return nullptr;
}
