// The view classes: the seven built-in records and the registry that
// plug-ins add theirs to, and the making of a window's views.
#include "ViewClasses.h"
#include "yapp/View3D.h"
#include "ycore/List.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <initializer_list>
#include <stdlib.h>
#include <string.h>

namespace {

// The twelve slots from Init to DialogBoxGUI and the view-mode id.
void _CopySlots(const Y3dViewClass *from, Y3dViewClass *to)
{
  // A slot added to the record needs a line here too, or a class registered from a template would
  // miss it and a deactivated one would keep it.
  to->Init = from->Init;
  to->Copy = from->Copy;
  to->Free = from->Free;
  to->ClassFree = from->ClassFree;
  to->SelectionBBox = from->SelectionBBox;
  to->DrawScene = from->DrawScene;
  to->DrawSceneForPick = from->DrawSceneForPick;
  to->ButtonEvent = from->ButtonEvent;
  to->PointerMove = from->PointerMove;
  to->KeyEvent = from->KeyEvent;
  to->WindowHeaderGUI = from->WindowHeaderGUI;
  to->DialogBoxGUI = from->DialogBoxGUI;
  to->ViewModeID = from->ViewModeID;
}

void _FreeCollectedResources(Y3dViewClass *c)
{
  // Clearing the pointer and count lets this run twice on one record, as when a class is
  // deactivated and later freed with the rest.
  free(c->AllResources);
  c->AllResources = nullptr;
  c->NumOfAllResources = 0;
}

bool _Append(Y3dViewClass *c)
{
  return YLst_PointerAdd((void ***)&Y3dView_Classes, &Y3dView_Classes_Count, c) == YRES_SUCCESS;
}

bool _IsRegistered(const Y3dViewClass *c)
{
  // Compares addresses, not names, so a second record with a name already in the list still counts
  // as new here.
  for (int64_t i = 0; i < Y3dView_Classes_Count; i++)
    if (Y3dView_Classes[i] == c)
      return true;
  return false;
}

// A 3D view's record: the base view, drawn by the window's renderer, with
// the 3D views' input slots.
constexpr Y3dViewClass _View3DClass(const char *name, int32_t id)
{
  // Slots not named in the initializer stay null, DrawScene and SelectionBBox among them.
  return Y3dp_ViewClassRecord(name, sizeof(Y3dView), id,
                              {.Init = _Y3dView3D_Init, .Free = _Y3dView3D_Free,
                               .ButtonEvent = _Y3dView3D_ButtonEvent,
                               .PointerMove = _Y3dView3D_PointerMove,
                               .KeyEvent = _Y3dView3D_KeyEvent});
}

} // namespace

Y3dViewClass Y3dPerspectiveView_class = _View3DClass("Perspective", Y3DVIEWMODE_PERSPECTIVE);
Y3dViewClass Y3dTopView_class = _View3DClass("Top", Y3DVIEWMODE_TOP);
Y3dViewClass Y3dFrontView_class = _View3DClass("Front", Y3DVIEWMODE_FRONT);
Y3dViewClass Y3dRightView_class = _View3DClass("Right", Y3DVIEWMODE_RIGHT);
// The Schematics, Texture and Animation views' records are defined with
// their slots (SchematicsView.cpp, TextureView.cpp, AnimationView.cpp).

Y3dViewClass **Y3dView_Classes = nullptr;
int64_t Y3dView_Classes_Count = 0;

int Y3dView_ClassAdd(Y3dViewClass *viewClass)
{
  if (!viewClass)
    return YRES_INVALID_PARAMETERS;
  // A record already in the list counts as success and gets no second entry, so adding the
  // built-ins again changes nothing.
  return _IsRegistered(viewClass) || _Append(viewClass) ? YRES_SUCCESS : YRES_NO_MEMORY;
}

int Y3dView_ClassesAddBuiltIns(void)
{
  // Stops at the first failure. The classes added before it stay registered, and a repeated call
  // passes over them and carries on.
  for (Y3dViewClass *c : {&Y3dPerspectiveView_class, &Y3dTopView_class, &Y3dFrontView_class,
                          &Y3dRightView_class, &Y3dSchematicsView_class, &Y3dTextureView_class,
                          &Y3dAnimationView_class})
    if (int result = Y3dView_ClassAdd(c))
      return result;
  return YRES_SUCCESS;
}

Y3dViewClass *Y3dView_ClassByName(const char *name)
{
  // A null name finds nothing, and of two classes with equal names the one registered first wins.
  for (int64_t i = 0; name && i < Y3dView_Classes_Count; i++)
    if (YStr_Equal(Y3dView_Classes[i]->Name, name))
      return Y3dView_Classes[i];
  return nullptr;
}

Y3dViewClass *Y3dView_ClassRegister(const Y3dViewClass *templateClass)
{
  if (!templateClass)
    return nullptr;
  const YClass *definition = (const YClass *)templateClass;
  if (Y3dViewClass *known = Y3dView_ClassByName(templateClass->Name)) {
    // In place, so that the windows' views that point to it stay valid.
    YObject **objects = known->Objects;
    // The list of objects belongs to the record and not to the template, so it is put aside before
    // the class head is set up again and put back afterwards.
    const int64_t count = known->Objects_Count, allocated = known->Objects_CountAllocated;
    _FreeCollectedResources(known);
    YCoreClass_Init(definition, (YClass *)known, YCLASS_RES_FROM_DEFINITION, 1);
    known->Objects = objects;
    known->Objects_Count = count;
    known->Objects_CountAllocated = allocated;
    _CopySlots(templateClass, known);
    return known;
  }
  auto *c = (Y3dViewClass *)calloc(1, sizeof(Y3dViewClass));
  if (!c)
    return nullptr;
  YCoreClass_InitNew(definition, (YClass *)c, YCLASS_RES_FROM_DEFINITION, 1);
  _CopySlots(templateClass, c);
  // A named template whose record came out without a name means the name could not be allocated; a
  // template without a name passes this test. The record is not in the list when this branch runs,
  // so freeing it leaves no dangling entry.
  if ((templateClass->Name && !c->Name) || !_Append(c)) {
    free(c->Name);
    free(c);
    return nullptr;
  }
  return c;
}

// Empties the record but leaves it in the list with its name and size. Views that point to it keep
// a valid class whose slots are null, and registering a template of the same name later fills this
// same record again.
void Y3dView_ClassDeactivate(Y3dViewClass *viewClass)
{
  if (!viewClass || !_IsRegistered(viewClass))
    return;
  static const Y3dViewClass empty{};
  viewClass->Flags &= (uint8_t)~YCLASS_ACTIVE;
  _FreeCollectedResources(viewClass);
  _CopySlots(&empty, viewClass);
}

void Y3dView_ClassesFree(void)
{
  for (int64_t i = 0; i < Y3dView_Classes_Count; i++) {
    Y3dViewClass *c = Y3dView_Classes[i];
    // ClassFree has to run before the slots are cleared below, and while the record still exists.
    if (c->ClassFree)
      c->ClassFree();
    c->Flags &= (uint8_t)~YCLASS_ACTIVE;
    _FreeCollectedResources(c);
    c->Init = nullptr;
    c->Copy = nullptr;
    c->Free = nullptr;
    c->ClassFree = nullptr;
    // This flag alone decides whether the name and the record go to free(); a record without it is
    // emptied and stays in memory. Y3dp_ViewClassRecord sets only YCLASS_ACTIVE.
    if (c->Flags & YCLASS_NAME_OWNED) {
      free(c->Name);
      free(c);
    }
  }
  free(Y3dView_Classes);
  Y3dView_Classes = nullptr;
  Y3dView_Classes_Count = 0;
}

Y3dViewClass *Y3dp_ViewModeEnumToClass(int32_t value)
{
  // Answers from the built-in records without looking at the registry, so a plug-in's class cannot
  // be found by its id here. An unknown id gives null, for which Y3dView_New returns null as well.
  switch (value) {
  case Y3DVIEWMODE_FRONT:
    return &Y3dFrontView_class;
  case Y3DVIEWMODE_RIGHT:
    return &Y3dRightView_class;
  case Y3DVIEWMODE_TOP:
    return &Y3dTopView_class;
  case Y3DVIEWMODE_PERSPECTIVE:
    return &Y3dPerspectiveView_class;
  case Y3DVIEWMODE_SCHEMATICS_ENUM:
    return &Y3dSchematicsView_class;
  case Y3DVIEWMODE_TEXTURE:
    return &Y3dTextureView_class;
  case Y3DVIEWMODE_ANIMATION:
    return &Y3dAnimationView_class;
  default:
    return nullptr;
  }
}

Y3dView *Y3dView_New(Y3dWindow *window, Y3dViewClass *viewClass)
{
  // A size below the base view's would let the writes below run past the allocation.
  if (!viewClass || viewClass->StructSize < (int64_t)sizeof(Y3dView))
    return nullptr;
  auto *view = (Y3dView *)calloc(1, (size_t)viewClass->StructSize);
  if (!view)
    return nullptr;
  view->Header.Class = (YClass *)viewClass;
  view->ZoomMin = 0.000001f;
  view->ZoomMax = 1000.0f;
  // The class and zoom range are set first, so Init can read or replace them. A deactivated class
  // has no Init, and its view keeps these values over zeroed memory.
  if (viewClass->Init)
    viewClass->Init(window, view);
  return view;
}
