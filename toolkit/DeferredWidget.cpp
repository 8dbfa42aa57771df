// Deferred widgets: descriptors of menu entries and tool buttons kept in
// the application's list until whoever places them makes real widgets of
// them, and the realisation of tool-bar items.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ycore/List.h"
#include "xy/String.h"
#include "xy/WidgetSet.h"
#include "Private.h"

// Keeps light item records and turns those of the push button class into real tool-bar buttons.
// _XyDeferredWidget_New makes an item with a class, Xy_AddCustomWidget one with a Create procedure
// instead. Registering appends the item to the application's list and then calls this hook, if it
// is set. Xy_ToolBarItemRealize stores the new button in the item and gives the item to the
// button's callback, so the two are tied until _ItemFree unlists the item and frees it with its
// widget.
void (*Xy_ItemAddFunction)(XyDWidget *item) = nullptr;

namespace {

constexpr int64_t kListStep = 16;

// The Destroy slot of the base class, reached by _ItemFree through the class chain. It runs after
// the item has been unlisted, because finding the list needs the widget's application.
void _Destroy(XyDWidget *item)
{
  if (item->Widget) {
    XyWidget_Free(item->Widget);
    item->Widget = nullptr;
  }
}

// The class and its superclasses, the class first.
std::vector<XyDClass *> _Chain(XyDClass *cls)
{
  std::vector<XyDClass *> chain;
  for (; cls; cls = cls->SuperClass)
    chain.push_back(cls);
  return chain;
}

// An entry holds a byte offset into the item, so one table in the class serves all its instances.
XyDCallbackList *_List(XyDWidget *item, const XyDCallbackEntry &entry)
{
  return (XyDCallbackList *)((char *)item + entry.Offset);
}

// Appends to the application's list and hands the item to the placing hook.
void _Register(XyApp *app, XyDWidget *item)
{
  if (!app || !item)
    return;
  // Room is added 16 entries at a time. If that fails, the old list stays as it was and the item
  // is neither listed nor passed to the hook.
  if (app->DeferredWidgets_Count >= app->DeferredWidgets_CountAllocated) {
    int64_t grown = app->DeferredWidgets_CountAllocated + kListStep;
    auto *list = (XyWidget **)realloc(app->DeferredWidgets, (size_t)grown * sizeof(XyWidget *));
    if (!list)
      return;
    app->DeferredWidgets = list;
    app->DeferredWidgets_CountAllocated = grown;
  }
  // The list is typed for widgets but holds item records, so whoever reads it must cast the
  // entries back.
  app->DeferredWidgets[app->DeferredWidgets_Count++] = (XyWidget *)item;
  if (Xy_ItemAddFunction)
    Xy_ItemAddFunction(item);
}

void _Unregister(XyApp *app, XyDWidget *item)
{
  if (!app)
    return;
  // Drops each occurrence of the item, even one registered twice, and keeps the others in order.
  // An item that is not listed leaves the count unchanged.
  XyWidget **begin = app->DeferredWidgets, **end = begin + app->DeferredWidgets_Count;
  app->DeferredWidgets_Count = std::remove(begin, end, (XyWidget *)item) - begin;
}

// Moves the last child of the bar in front of the before-widget.
void _InsertBefore(XyWidget *toolBar, XyWidget *before)
{
  XyCompositePart *c = _XyChildrenOf(toolBar);
  if (!c || c->NumChildren < 2)
    return;
  XyWidget **children = c->Children, **last = children + c->NumChildren - 1;
  // The search stops short of the last child, so reaching last means that before is not in the bar
  // and the new child stays at the end. Children A B C N with before at B become A N B C.
  XyWidget **at = std::find(children, last, before);
  if (at != last)
    std::rotate(at, last, last + 1);
}

} // namespace

XyDClass _XyDWidget_class = {"XyDCore", nullptr, sizeof(XyDWidget), nullptr, 0, _Destroy, nullptr};
// Adds no fields to the base class. Its address is what counts: _ItemFree looks for it in the
// chain to decide whether the item's children are freed too.
XyDClass _XyDComposite_class = {"XyDComposite", &_XyDWidget_class, sizeof(XyDWidget), nullptr, 0,
                                nullptr, nullptr};

XyDWidget *_XyDeferredWidget_New(const char *name, XyDClass *cls, XyDWidget *parent)
{
  if (!cls)
    return nullptr;
  // A class may state a smaller size than the base record, so the larger of the two is taken; the
  // fields set below must fit.
  auto *item = (XyDWidget *)calloc(1, (size_t)std::max<int64_t>(cls->InstanceSize, sizeof(XyDWidget)));
  if (!item)
    return nullptr;
  item->Name = name ? strdup(name) : nullptr;
  item->Parent = parent;
  item->Class = cls;
  if (parent) {
    auto *grown = (XyDWidget **)realloc(parent->Children,
                                        (size_t)(parent->Children_Count + 1) * sizeof(XyDWidget *));
    if (grown) {
      parent->Children = grown;
      parent->Children[parent->Children_Count++] = item;
    }
  }
  for (XyDClass *c : _Chain(cls))
    for (int64_t i = 0; i < c->CallbackLists_Count; i++)
      *_List(item, c->CallbackLists[i]) = {};
  return item;
}

// Creation alone does not list an item. Registering may call the hook straight away, so the item
// should be filled in by then.
void _XyDeferredWidget_Register(XyApp *app, XyDWidget *item)
{
  _Register(app, item);
}

XyDWidget *Xy_AddCustomWidget(XyApp *app, const char *placement, const char *name,
                              XyDCreateProc create)
{
  auto *item = (XyDWidget *)calloc(1, sizeof(XyDWidget));
  if (!item)
    return nullptr;
  item->Name = name ? strdup(name) : nullptr;
  item->Placement = placement ? strdup(placement) : nullptr;
  // The item has no class, and that is how Xy_ToolBarItemRealize knows to call this procedure. It
  // is set before registering because the hook may use the item at once.
  item->Create = create;
  _Register(app, item);
  return item;
}

void _ItemFree(XyDWidget *item)
{
  if (!item)
    return;
  // The application of its widget, else the global one; an item registered
  // elsewhere leaves that list too, so that no list keeps a freed item.
  _Unregister(item->Widget ? item->Widget->App : Xy_App, item);
  for (int64_t i = 0; i < Xy_Apps_Count; i++)
    _Unregister(Xy_Apps[i], item);
  bool composite = false;
  // Runs from the item's own class to the base, each Destroy slot before that class's callback
  // arrays are freed. A custom item has no class, so its chain is empty and the loop does nothing.
  for (XyDClass *c : _Chain(item->Class)) {
    if (c->Destroy)
      c->Destroy(item);
    for (int64_t i = 0; i < c->CallbackLists_Count; i++) {
      XyDCallbackList *list = _List(item, c->CallbackLists[i]);
      free(list->Entries);
      *list = {};
    }
    composite = composite || c == &_XyDComposite_class;
  }
  if (composite) {
    // A child does not take itself out of this array when freed, so the index stays valid and the
    // array can go as a whole afterwards.
    for (int32_t i = 0; i < item->Children_Count; i++)
      _ItemFree(item->Children[i]);
    free(item->Children);
  }
  free(item->Name);
  free(item->Placement);
  free(item);
}

void XyDWidget_Free(XyDWidget *item)
{
  _ItemFree(item);
}

XyWidget *Xy_ToolBarItemRealize(XyWidget *toolBar, XyDWidget *item, XyWidget *before,
                                int32_t *width, int32_t *height)
{
  if (!toolBar || !item)
    return nullptr;
  if (!item->Class) {
    // What Create makes is not passed on, so a null result does not mean failure for a custom
    // item.
    if (item->Create)
      item->Create(nullptr, nullptr, nullptr, width, height);
    return nullptr;
  }
  if (item->Class != &XyDPushButton_class)
    return nullptr;
  auto *button = (XyDPushButton *)item;
  std::vector<XyArg> args = {{XyN(ResizableX), 0}};
  if (button->Tip)
    args.push_back({XyN(TipString8), (uint64_t)(uintptr_t)button->Tip});
  auto pointer = [](const void *p) { return (uint64_t)(uintptr_t)p; };
  // There are three cases: without images the button gets text margins, with images on a truecolor
  // display it gets the image settings, and with images on another display neither set is added
  // and only the label shows.
  if (!button->Image && !button->ActiveImage && !button->ArmImage) {
    args.insert(args.end(), {{XyN(MarginSizeX), 0}, {XyN(MarginSizeY), 0}, {XyN(MarginLeft), 3},
                             {XyN(MarginRight), 4}, {XyN(ResizableY), 0}});
  } else if (toolBar->Display && toolBar->Display->TruecolorVisual) {
    args.insert(args.end(), {{XyN(BackgroundColorPtr), pointer(&Xy_BackgroundRGBAiColor)},
                             {XyN(ActiveColorPtr), pointer(&Xy_BackgroundRGBAiColor)},
                             {XyN(ArmColorPtr), pointer(&Xy_BackgroundRGBAiColor)},
                             {XyN(LabelType), 1}});
    // The address of the caller's integer is passed, not its value, so the integer has to exist
    // for as long as the widget uses it.
    if (width)
      args.push_back({XyN(ImageSizeXPtr), pointer(width)});
    if (height)
      args.push_back({XyN(ImageSizeYPtr), pointer(height)});
    args.insert(args.end(), {{XyN(LabelImage), pointer(button->Image)},
                             {XyN(ActiveImage), pointer(button->ActiveImage)},
                             {XyN(ArmImage), pointer(button->ArmImage)}});
    // A negative mode leaves the widget's own default in place.
    if (button->ImageBlendMode >= 0)
      args.push_back({XyN(ImageBlendMode), (uint64_t)button->ImageBlendMode});
    args.insert(args.end(), {{XyN(ShadowThickness), 0}, {XyN(MarginSizeX), 0},
                             {XyN(MarginSizeY), 0}, {XyN(MarginLeft), 0}, {XyN(MarginRight), 0}});
  }
  XyString *label = XyString_New(item->Name, XyFontDEFAULT);
  args.push_back({XyN(LabelString), pointer(label)});
  XyWidget *widget =
      XyWidget_ManagedNew(item->Name, XyPushButton_class, toolBar, args.data(), (uint32_t)args.size());
  XyString_Free(label);
  if (!widget)
    return nullptr;
  // The callback receives the item itself, so the item must live as long as the button. _ItemFree
  // keeps to this by freeing the widget first.
  XyAddCallback(widget, XyN(ActivateCallback), _XyCB_PushButton, item);
  item->Widget = widget;
  // Relies on the new button having been added as the last child.
  if (before)
    _InsertBefore(toolBar, before);
  return widget;
}
