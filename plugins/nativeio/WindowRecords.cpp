// Window records of the settings block: a 3D window's settings, the
// cameras and camera nodes of its views by object ID, and its renderer
// set. Views are stored in the order Perspective, Top, Front, Right,
// Schematics, Animation, Texture.
#include "SettingsBlock.h"

#include "y3d/Node.h"
#include "y3d/Object.h"
#include "yapp/Window.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"

namespace {

// The view classes of the file's order, looked up by name once found.
Y3dViewClass *_PerspectiveView_class, *_TopView_class, *_FrontView_class, *_RightView_class,
    *_SchematicsView_class, *_AnimationView_class, *_TextureView_class;

// Class points at the cached variable rather than holding the class, so the table can stay const
// while _ViewClass fills the variable.
struct _ViewName {
  Y3dViewClass **Class;
  const char *Name;
};
// The index is the view's position in the record. Save and load both walk this table, so
// reordering it would give stored cameras to the wrong views.
const _ViewName _Views[7] = {
  {&_PerspectiveView_class, "Perspective"}, {&_TopView_class, "Top"},
  {&_FrontView_class, "Front"},             {&_RightView_class, "Right"},
  {&_SchematicsView_class, "Schematics"},   {&_AnimationView_class, "Animation"},
  {&_TextureView_class, "Texture"},
};

Y3dViewClass *_ViewClass(int k)
{
  // A reference to the cached pointer, so the assignment below lasts between calls. A lookup that
  // yields null is tried again next time.
  Y3dViewClass *&cls = *_Views[k].Class;
  if (!cls)
    cls = Y3dView_ClassByName(_Views[k].Name);
  return cls;
}

int32_t _ViewModeID(const Y3dView *view)
{
  return view && view->Header.Class ? ((const Y3dViewClass *)view->Header.Class)->ViewModeID : 0;
}

uint32_t _SavedID(YResContext *context, const void *object)
{
  // The absent ID has its top bit set, which _Loaded and _Camera test for when reading.
  if (!object)
    return 0xFFFFFFFFu;
  const int64_t at = YLst_PointerGetIndex((void *const *)context->LoadedObjects,
                                          context->LoadedObjects_Count, object);
  return at >= 0 && at < 0xFFFFFFFF ? (uint32_t)at : 0xFFFFFFFFu;
}

// The object of a stored ID, or null: IDs beyond the table are absent.
YObject *_Loaded(YResContext *context, uint32_t id)
{
  return (id & 0x80000000u) || id >= context->LoadedObjects_Count ? nullptr
                                                                   : context->LoadedObjects[id];
}

// The camera of a stored pair, or null with the line that says why.
Y3dCamera *_Camera(YResContext *context, uint32_t id)
{
  if (id & 0x80000000u)
    return nullptr;
  YObject *o = _Loaded(context, id);
  if (!o) {
    _Y_Diag("_3DWindowSettingsLoad", NATIVEIO_LOAD_SOURCE, __LINE__, "",
            "NULL Object at PContext->AllObjects[%lld]", (long long)id);
    return nullptr;
  }
  // The class is checked before the cast because the ID comes from the file and may name any kind
  // of object.
  if (!_Y_IsSubClass(o->Class, &Y3dCamera_class.Core)) {
    _Y_Diag("_3DWindowSettingsLoad", NATIVEIO_LOAD_SOURCE, __LINE__, "",
            "AllObjects[%03d] <%s%s%s> is not a Camera, it's a %s", (int)id, YCodeCyan,
            o->Name ? o->Name : "", YCodeNormal, o->Class && o->Class->Name ? o->Class->Name : "");
    return nullptr;
  }
  return (Y3dCamera *)o;
}

Y3dModel *_CameraNode(YResContext *context, uint32_t id)
{
  // A missing or mistyped node gives null without a message, and the camera is still set.
  YObject *o = _Loaded(context, id);
  return o && _Y_IsSubClass(o->Class, &Y3dModel_class) ? (Y3dModel *)o : nullptr;
}

} // namespace

int64_t _3DWindowSettingsSave(YResContext *context, Y3dpWindow *window, uint8_t **block,
                              int64_t *blockSize, int64_t position)
{
  Y3dWindow *w = &window->Window;
  // The view pointers become mode IDs before the window's image is written, since the load finds
  // its views again from these two fields.
  window->ViewMode = (uint32_t)_ViewModeID(w->CurrentView);
  window->LastViewMode = (uint32_t)_ViewModeID(window->PreviousView);
  NBlock b{block, blockSize, position};
  const YResourceList list = {Y3dpWindow_resources, Y3DPWINDOW_NUM_OF_RESOURCES};
  b.Image(context, &list, window, nullptr);
  b.U32(7);
  for (int k = 0; k < 7; k++) {
    Y3dViewClass *cls = _ViewClass(k);
    // A view that is missing still writes absent IDs, so the layout stays fixed: four IDs for
    // Perspective and two for each of the other six, 16 in all.
    const Y3dView *view = cls ? Y3dWindow_ViewByClass(w, cls) : nullptr;
    b.U32(_SavedID(context, view ? view->Camera : nullptr));
    b.U32(_SavedID(context, view ? view->CameraModel : nullptr));
    if (k == 0) {
      b.U32(_SavedID(context, view ? view->PreviousCamera : nullptr));
      b.U32(_SavedID(context, view ? view->PreviousCameraModel : nullptr));
    }
  }
  if (b.Failed)
    return YRES_NO_MEMORY;
  return _RendererSetSave(context, window->RendererSet, block, blockSize, b.Pos);
}

void _3DWindowSettingsLoad(YResContext *context, Y3dpWindow *pw, NCursor &c, uint32_t chunkID)
{
  // Kept so that a cursor gone bad over the image can be put back to where the record began.
  const uint8_t *start = c.At;
  Y3dWindow *window = &pw->Window;
  {
    pw->ViewMode = pw->LastViewMode = 0;
    const YResourceList list = {Y3dpWindow_resources, Y3DPWINDOW_NUM_OF_RESOURCES};
    const int64_t used = YRes_FromBinaryImage(context, c.Base, c.At, c.Left(), nullptr, &list, pw,
                                              &context->Fixups, &context->Fixups_Count,
                                              &context->Fixups_CountAllocated);
    // A negative result is an error code, not a length, so the cursor does not move by it.
    if (used < 0)
      _ImageErrorPrint("_3DWindowSettingsLoad", __LINE__, used, -1);
    else
      c.Skip(used);
    if (c.Bad)
      c = NCursor{c.Base, start, c.End};
    // Runs after the image is read, which fills in the mode IDs used here.
    Y3dWindow_ViewModeSetByID(window, (int32_t)pw->ViewMode, &window->CurrentView);
    Y3dWindow_ViewModeSetByID(window, (int32_t)pw->LastViewMode, &pw->PreviousView);
  }
  c.U32();
  // Chunks with a lower ID hold no previous pair for Perspective, so 14 IDs follow instead of 16.
  // Reading the extra pair there would shift every later view.
  const bool previous = chunkID >= NATIVEIO_YLV1;
  for (int k = 0; k < 7; k++) {
    for (int pair = 0; pair < (k == 0 && previous ? 2 : 1); pair++) {
      // Both IDs are read before any test, so skipping a pair still leaves the cursor at the next
      // one.
      const uint32_t cameraID = c.U32(), nodeID = c.U32();
      // Cameras set from earlier pairs stay in place when the data runs out.
      if (c.Bad)
        return;
      Y3dCamera *camera = _Camera(context, cameraID);
      Y3dViewClass *cls = _ViewClass(k);
      if (!camera || !cls)
        continue;
      Y3dModel *node = _CameraNode(context, nodeID);
      if (pair == 0)
        Y3dWindow_SetCameraByViewClass(window, cls, camera, node);
      else
        Y3dWindow_SetLastCameraByViewClass(window, cls, camera, node);
    }
  }
}
