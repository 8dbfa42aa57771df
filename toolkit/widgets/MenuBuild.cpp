// Menu trees and the functions that build them: bars and pop-up roots,
// pull-down menus (a cascade button and its pane in an override shell),
// the items of panes and bars, deferred items realised in a pane, and the
// menu actions and translations every tree shares.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <unordered_set>
#include <vector>

#include "xy/Menu.h"
#include "xy/Separator.h"
#include "../Private.h"

// Shared by all trees and null until the first bar or pop-up root is made; XyMenus_Free makes it
// null again.
XyTranslations *_XyMenu_Translations = nullptr;

// Joined by line feeds, each an event, a colon, a tab and the action.
const char _XyMenu_TranslationTable[] = "<Btn1Down>:\tYm_MenuBarSelect()\n"
                                        "<Btn3Down>:\tYm_MenuBarSelect()\n"
                                        "<Btn1Up>:\tYm_DoSelect()\n"
                                        "<Btn3Up>:\tYm_DoSelect()\n"
                                        "<Motion>:\tYm_ButtonMotion()\n"
                                        "<Btn1Motion>:\tYm_ButtonMotion()\n"
                                        "<Btn3Motion>:\tYm_ButtonMotion()\n"
                                        "<Key>osfCancel:\tYm_CleanupMenu()\n"
                                        "<Key>osfLeft:\tYm_TraverseLeft()\n"
                                        "<Key>osfRight:\tYm_TraverseRight()\n"
                                        "<Key>osfUp:\tYm_TraverseUp()\n"
                                        "<Key>osfDown:\tYm_TraverseDown()\n"
                                        "<Key>Return:\tYm_Activate() \n"
                                        "<Key>KP_Enter:\tYm_Activate() \n";

namespace {

// The nodes of the trees not yet freed: widgets keep their node after the
// tree is gone, and an event for them must not reach a freed node.
std::unordered_set<const XyMenuBar *> _live;

// Passes its argument through, so a creator can register and return in one step; null is not
// entered.
XyMenuBar *_Register(XyMenuBar *node)
{
  if (node)
    _live.insert(node);
  return node;
}

void _FreeNode(XyMenuBar *node)
{
  _live.erase(node);
  free(node);
}

// Each application is given the actions once.
void _RegisterOnce(XyWidget *w)
{
  // Finding the first action stands for having them all. The 9 is the length of the table and must
  // grow with it; the translations above use nine different action names. The parsed table, unlike
  // the actions, is made once for all applications.
  XyApp *app = w ? XyWidget_App(w) : nullptr;
  if (app && !_XyApp_HasAction(app, &_XyMenu_Actions[0]))
    XyApp_AddActions(app, _XyMenu_Actions, 9);
  if (!_XyMenu_Translations)
    _XyMenu_Translations = XyParseTranslationTable(_XyMenu_TranslationTable);
}

// The arguments hold the addresses of the shared colour variables and not the colours themselves.
void _MenuColors(std::vector<XyArg> &args)
{
  args.push_back({XyN(BackgroundColorPtr), _XyArgWord(&XyMenu_BackgroundRGBAiColor)});
  args.push_back({XyN(ForegroundColorPtr), _XyArgWord(&XyMenu_ForegroundRGBAiColor)});
}

// Makes the state and the root node together or neither: if one allocation fails, the other is
// freed and *root stays unset. Both come zeroed, so the root has no parent, children or siblings.
// XyMenuBar_Free gives them back.
XyMenuBarState *_NewState(XyFontList *fonts, uint8_t style, XyMenuBar **root)
{
  auto *state = (XyMenuBarState *)calloc(1, sizeof(XyMenuBarState));
  auto *node = (XyMenuBar *)calloc(1, sizeof(XyMenuBar));
  if (!state || !node) {
    free(state);
    free(node);
    return nullptr;
  }
  _Register(node);
  state->Root = node;
  state->Level = -1;
  state->FontList = fonts;
  state->Style = style;
  node->State = state;
  *root = node;
  return state;
}

// A menu is a top-level menu when it is made under its tree's root, a
// bar's or a pop-up's.
bool _UnderRoot(const XyMenuBar *parent)
{
  return parent == parent->State->Root;
}

void _Link(XyMenuBar *parent, XyMenuBar *node)
{
  // Nodes under the root go into the state's top-level list, deeper ones into their parent's child
  // list, in both cases at the end, so the order is that of creation. In a pop-up tree the list
  // starts with the root itself, and its menus follow it as siblings while their Parent is the
  // root.
  XyMenuBarState *s = parent->State;
  node->Parent = parent;
  XyMenuBar **at = _UnderRoot(parent) || !s->FirstTopLevel ? &s->FirstTopLevel : &parent->FirstChild;
  while (*at)
    at = &(*at)->Next;
  *at = node;
}

int32_t _PostSide(const XyMenuBar *parent, uint32_t flags)
{
  // Without a side among the flags, menus of a bar open below and all others to the right. The
  // menus of a pop-up root are top-level too, but their pane is of the pull-down type, so they go
  // right.
  switch (flags & 0x78) {
  case XYMENU_POST_LEFT:
    return XYPOST_LEFT;
  case XYMENU_POST_RIGHT:
    return XYPOST_RIGHT;
  case XYMENU_POST_ABOVE:
    return XYPOST_ABOVE;
  case XYMENU_POST_BELOW:
    return XYPOST_BELOW;
  default:
    return _UnderRoot(parent) && parent->Pane && _XyMenu_Part(parent->Pane) &&
                   _XyMenu_Part(parent->Pane)->Type == XYMENU_BAR
               ? XYPOST_BELOW
               : XYPOST_RIGHT;
  }
}

// The node's pane: menu colours, the cast shadow, a thin bevel.
XyWidget *_Pane(XyMenuBar *parent, const char *name, uint32_t flags, int32_t castShadow)
{
  // These arguments pass through the filter of XyPulldownMenu_New; one that isn't on its list of
  // names would be dropped there. The result is null when the parent has no pane.
  std::vector<XyArg> args;
  _MenuColors(args);
  args.push_back({XyN(CastShadowWidth), (uint64_t)castShadow});
  args.push_back({XyN(ShadowThickness), 1});
  if (flags & XYMENU_RADIO)
    args.push_back({XyN(RadioBehavior), 1});
  return XyPulldownMenu_New(parent->Pane, name, args.data(), (uint32_t)args.size());
}

// The node is linked and registered before any widget exists, so it belongs to the tree, and is
// freed with it, even if its pane or button can't be made.
XyMenuBar *_NewNode(XyMenuBar *parent)
{
  if (!parent || !parent->State)
    return nullptr;
  auto *node = (XyMenuBar *)calloc(1, sizeof(XyMenuBar));
  if (!node)
    return nullptr;
  node->State = parent->State;
  _Link(parent, node);
  return _Register(node);
}

// The cascade button of a new node, with the menu translations on the
// top-level ones.
void _Cascade(XyMenuBar *parent, XyMenuBar *node, const char *name, std::vector<XyArg> &args)
{
  // The button points back to its node through UserData0. Since the widget can outlast the node,
  // whoever reads it has to ask _XyMenuBar_IsLive before using it.
  args.push_back({XyN(UserData0), _XyArgWord(node)});
  node->Cascade = XyWidget_ManagedNew(name, XyCascadeButton_class, parent->Pane, args.data(),
                                      (uint32_t)args.size());
  // Needs the translations parsed beforehand, which _RegisterOnce does when the root is made.
  // Cascade buttons deeper in the tree keep the translations of their class.
  if (node->Cascade && _UnderRoot(parent) && _XyMenu_Translations)
    XyOverrideTranslations(node->Cascade, _XyMenu_Translations);
}

// The entries of the list whose names are among the wanted ones, behind
// the fixed ones, at most `limit`.
std::vector<XyArg> _Filtered(std::vector<XyArg> fixed, const XyArg *args, uint32_t count,
                             std::initializer_list<const char *> wanted, size_t limit)
{
  // The limit counts the entries taken over, not the fixed ones. Names are compared as pointers,
  // and an entry whose name occurs twice in the list is taken both times.
  size_t taken = 0;
  for (uint32_t i = 0; args && i < count && taken < limit; i++)
    for (const char *name : wanted)
      if (args[i].Name == name) {
        fixed.push_back(args[i]);
        taken++;
        break;
      }
  return fixed;
}

XyWidget *_PaneIn(XyWidget *parent, const char *name, const char *paneName,
                  const std::vector<XyArg> &args)
{
  if (!parent)
    return nullptr;
  // A menu's pane doesn't go inside that menu: its shell is made under the menu's parent. For a
  // submenu that is the shell of the pane above, for a bar the widget holding the bar.
  XyWidget *under = _XyMenu_Part(parent) ? parent->Parent : parent;
  // AllowShellResize lets the shell follow the pane, which starts empty and grows with each item.
  XyArg shellArgs[] = {{XyN(AllowShellResize), 1}, {XyN(BorderWidth), 0}, {XyN(SaveUnder), 1}};
  XyWidget *shell = XyPopupShell_New(name, XyOverrideShellWidget_class, under, shellArgs, 3);
  if (!shell)
    return nullptr;
  // The pane is managed in its shell from the start, but nothing shows until the shell is popped
  // up.
  return XyWidget_ManagedNew(paneName, XyMenuWidget_class, shell, (XyArg *)args.data(),
                             (uint32_t)args.size());
}

// The accelerator and its display text; the texts the function made are
// freed once the widget holds its copies.
struct _ItemTexts {
  // Owns these strings. The object has to be declared in the function that creates the widget, so
  // that its destructor runs after the creation and not before.
  std::vector<XyString *> Made;
  ~_ItemTexts()
  {
    for (XyString *s : Made)
      XyString_Free(s);
  }
  void Add(std::vector<XyArg> &args, char mnemonic, const char *accelerator,
           const char *acceleratorText)
  {
    // A mnemonic of 0 means none and adds no argument. The display text becomes a new string owned
    // by Made, whereas the accelerator goes in as the caller's own pointer and is not freed here.
    if (mnemonic)
      args.push_back({XyN(Mnemonic), (uint64_t)(int64_t)mnemonic});
    if (acceleratorText) {
      XyString *s = XyString_SimpleNew(acceleratorText);
      Made.push_back(s);
      args.push_back({XyN(AcceleratorText), _XyArgWord(s)});
    }
    if (accelerator)
      args.push_back({XyN(Accelerator), _XyArgWord(accelerator)});
  }
};

// A null parent gives null, so the creators can pass a node's pane without testing it.
XyWidget *_Managed(const char *name, XyWidgetClassRec *cls, XyWidget *parent,
                   std::vector<XyArg> &args)
{
  return parent ? XyWidget_ManagedNew(name, cls, parent, args.data(), (uint32_t)args.size())
                : nullptr;
}

// Does nothing without a widget or a procedure, which lets the creators call it straight after a
// creation that may have failed.
void _Callback(XyWidget *w, const char *list, XyCallbackProc proc, void *closure)
{
  if (w && proc)
    XyAddCallback(w, list, proc, closure);
}

// Name/value pairs up to a null name.
std::vector<XyArg> _Pairs(va_list list)
{
  // Every value is read as a 64-bit word, so a caller has to cast a plain int to that width. The
  // list must end with a null pointer; without it the reading runs past the arguments.
  std::vector<XyArg> pairs;
  while (const char *name = va_arg(list, const char *))
    pairs.push_back({name, va_arg(list, uint64_t)});
  return pairs;
}

// Follows the superclass chain, so an item of a derived class is treated like its base.
bool _IsClass(const XyDClass *cls, const XyDClass *wanted)
{
  for (; cls; cls = cls->SuperClass)
    if (cls == wanted)
      return true;
  return false;
}

// Frees the node, its children and its following siblings.
void _FreeNodes(XyMenuBar *node, XyMenuBar *root)
{
  // The next sibling is read before the node is freed. Children are reached by recursion and
  // siblings by the loop, so the depth of calls is the depth of the menus. The root is passed
  // over, as it heads the list of a pop-up tree and XyMenuBar_Free frees it separately.
  while (node) {
    XyMenuBar *next = node->Next;
    _FreeNodes(node->FirstChild, root);
    if (node != root)
      _FreeNode(node);
    node = next;
  }
}

} // namespace

// Looks the address up without reading through it, so it may be asked about a node that has been
// freed.
int _XyMenuBar_IsLive(const XyMenuBar *node)
{
  return node && _live.count(node);
}

XyMenuBar *_XyMenuBar_FindNode(XyMenuBarState *state, XyWidget *cascade)
{
  if (!state || !cascade)
    return nullptr;
  // Visits a node, then its children, then its next sibling, without recursion. With File holding
  // Recent, and Edit beside File, the order is File, Recent, then back up to File and on to Edit.
  XyMenuBar *node = state->FirstTopLevel;
  while (node) {
    if (node->Cascade == cascade)
      return node;
    if (node->FirstChild) {
      node = node->FirstChild;
      continue;
    }
    // Up to the nearest ancestor with a next sibling; the root ends it.
    while (node && !node->Next)
      node = node->Parent == state->Root ? nullptr : node->Parent;
    node = node ? node->Next : nullptr;
  }
  return nullptr;
}

// The flag for a shadow gives 2 to the shadow and both margins. Without it they are 0, passed
// explicitly so that the menu's own default margin of 2 doesn't step in.
XyMenuBar *XyMenuBar_New(const char *name, XyWidget *parent, uint32_t flags, XyFontList *fonts)
{
  if (!parent)
    return nullptr;
  XyMenuBar *root;
  XyMenuBarState *state = _NewState(fonts, (uint8_t)(flags & XYMENUBAR_STYLE ? 1 : 0), &root);
  if (!state)
    return nullptr;
  const uint64_t frame = flags & XYMENUBAR_SHADOW ? 2 : 0;
  std::vector<XyArg> args = {{XyN(ShadowThickness), frame},
                             {XyN(MarginSizeX), frame},
                             {XyN(MarginSizeY), frame},
                             {XyN(SpacingX), 2}};
  _MenuColors(args);
  args.push_back({XyN(Orientation), (uint64_t)(flags & XYMENUBAR_VERTICAL ? XYMENU_VERTICAL
                                                                          : XYMENU_HORIZONTAL)});
  // Made but not managed, unlike the panes; managing the bar is left to the caller.
  root->Pane = XyWidget_New(name, XyMenuWidget_class, parent, args.data(), (uint32_t)args.size());
  // Has to happen before the first XyMenu_New on this root, whose button gets the translations
  // parsed here.
  _RegisterOnce(parent);
  return root;
}

// Takes the root and nothing else, because the state freed at the end is shared by all nodes of
// the tree. The widgets are not destroyed here.
void XyMenuBar_Free(XyMenuBar *root)
{
  if (!root || !root->State)
    return;
  XyMenuBarState *state = root->State;
  // Comes first, while the nodes and the state still exist. The state goes last, since the list of
  // top-level menus is read from it.
  _XyMenu_ForgetTree(state);
  _FreeNodes(state->FirstTopLevel, root);
  _FreeNode(root);
  free(state);
}

XyMenuBar *XyMenu_New(XyMenuBar *parent, const char *name, char mnemonic, uint32_t flags,
                      int32_t castShadowWidth)
{
  // The pane is made before the button, because the button names it as its SubMenuId. If the pane
  // fails, the button is still made, without a submenu.
  XyMenuBar *node = _NewNode(parent);
  if (!node)
    return nullptr;
  XyMenuBarState *s = parent->State;
  node->CastShadowWidth = castShadowWidth;
  node->Pane = _Pane(parent, name, flags, castShadowWidth);
  std::vector<XyArg> args;
  if (node->Pane)
    args.push_back({XyN(SubMenuId), _XyArgWord(node->Pane)});
  args.push_back({XyN(Mnemonic), (uint64_t)(int64_t)mnemonic});
  args.push_back({XyN(FontList), _XyArgWord(s->FontList)});
  _MenuColors(args);
  // Menus below the top level get the gradient in every tree, top-level ones just when the bar was
  // made with the style flag. The menus of a pop-up root don't, as its style is 0.
  if (s->Style || !_UnderRoot(parent))
    args.push_back({XyN(BackgroundGradient), 1});
  args.push_back({XyN(ArmColorPtr), _XyArgWord(&XyMenu_ButtonArmRGBAiColor)});
  args.push_back({XyN(MarginSizeY), (uint64_t)(s->Style ? 4 : 1)});
  for (XyArg a : std::initializer_list<XyArg>{{XyN(MarginTop), 1},
                                              {XyN(ShadowThickness), 1},
                                              {XyN(HighlightThickness), 0},
                                              {XyN(MarginBottom), 0}})
    args.push_back(a);
  args.push_back({XyN(PostMenuTo), (uint64_t)_PostSide(parent, flags)});
  _Cascade(parent, node, name, args);
  return node;
}

XyMenuBar *XyMenu_NewVa(XyMenuBar *parent, const char *name, uint32_t flags, ...)
{
  // The list is read to its end and closed before anything can return early.
  va_list list;
  va_start(list, flags);
  std::vector<XyArg> pairs = _Pairs(list);
  va_end(list);
  XyMenuBar *node = _NewNode(parent);
  if (!node)
    return nullptr;
  // These point into pairs, which therefore must not change until the arguments are built. When a
  // name is repeated, the last one counts, except for the image entries, which are all kept. Other
  // names are ignored.
  const XyArg *background = nullptr, *backgroundPtr = nullptr, *mnemonic = nullptr;
  std::vector<XyArg> image;
  for (const XyArg &a : pairs) {
    if (a.Name == XyN(BackgroundColor))
      background = &a;
    else if (a.Name == XyN(BackgroundColorPtr))
      backgroundPtr = &a;
    else if (a.Name == XyN(Mnemonic))
      mnemonic = &a;
    else if (a.Name == XyN(LabelImage) || a.Name == XyN(ImageSizeXPtr) ||
             a.Name == XyN(ImageSizeYPtr))
      image.push_back(a);
  }
  node->Pane = _Pane(parent, name, flags, 0);
  std::vector<XyArg> args;
  if (node->Pane)
    args.push_back({XyN(SubMenuId), _XyArgWord(node->Pane)});
  // The value is cut to a char and widened again with its sign, so it arrives in the same form as
  // the one from XyMenu_New.
  args.push_back({XyN(Mnemonic), mnemonic ? (uint64_t)(int64_t)(char)mnemonic->Value : 0});
  args.push_back({XyN(FontList), _XyArgWord(parent->State->FontList)});
  for (XyArg a : std::initializer_list<XyArg>{{XyN(ShadowThickness), 0},
                                              {XyN(HighlightThickness), 0},
                                              {XyN(MarginSizeX), 8},
                                              {XyN(MarginLeft), 0},
                                              {XyN(MarginRight), 0},
                                              {XyN(MarginSizeY), 0},
                                              {XyN(MarginTop), 1},
                                              {XyN(MarginBottom), 0}})
    args.push_back(a);
  if (flags & XYMENU_ARROW)
    args.push_back({XyN(ShowArrow), 1});
  args.push_back({XyN(PostMenuTo), (uint64_t)_PostSide(parent, flags)});
  // The colour given by pointer goes before one given by value, and just one of them is passed on.
  // With neither, the button gets no colour argument, whereas XyMenu_New passes the menu colours.
  if (backgroundPtr)
    args.push_back(*backgroundPtr);
  else if (background)
    args.push_back(*background);
  args.insert(args.end(), image.begin(), image.end());
  _Cascade(parent, node, name, args);
  return node;
}

XyWidget *XyPulldownMenu_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  // Type and orientation are settled here; a caller's own values for them are filtered out. The
  // limit equals the number of arguments, so all wanted ones get through. The explicit MarginSizeY
  // of 0 keeps _Init from setting 2.
  std::vector<XyArg> list = _Filtered(
      {{XyN(PositionX), 0},
       {XyN(PositionY), 0},
       {XyN(Orientation), XYMENU_VERTICAL},
       {XyN(Type), XYMENU_PULLDOWN},
       {XyN(MarginSizeY), 0}},
      args, count,
      {XyN(BackgroundColor), XyN(BackgroundColorPtr), XyN(ShadowThickness), XyN(CastShadowWidth),
       XyN(RadioBehavior), XyN(RadioAlwaysOne)},
      count);
  return _PaneIn(parent, name, "MenuPane", list);
}

XyWidget *XyPopupMenu_New(XyWidget *parent, const char *name, XyArg *args, uint32_t count)
{
  // The shadow is fixed at 1 and a caller's thickness is dropped. UserData0 has to be on the list,
  // as XyPopupMenu_RNew stores the root node in it. At most ten of the caller's entries are taken.
  std::vector<XyArg> list = _Filtered(
      {{XyN(PositionX), 0},
       {XyN(PositionY), 0},
       {XyN(Orientation), XYMENU_VERTICAL},
       {XyN(Type), XYMENU_PULLDOWN},
       {XyN(ShadowThickness), 1},
       {XyN(MarginSizeY), 0}},
      args, count,
      {XyN(BackgroundColor), XyN(BackgroundColorPtr), XyN(CastShadowWidth), XyN(RadioBehavior),
       XyN(RadioAlwaysOne), XyN(UserData0), XyN(UserData1)},
      10);
  return _PaneIn(parent, name, "PopupMenuPane", list);
}

XyMenuBar *XyPopupMenu_RNew(XyWidget *parent, uint32_t flags, XyFontList *fonts)
{
  if (!parent)
    return nullptr;
  XyMenuBar *root;
  XyMenuBarState *state = _NewState(fonts, 0, &root);
  if (!state)
    return nullptr;
  // The root is its own first top-level menu, so _Link appends the menus made under it behind it,
  // and _XyMenuBar_FindNode starts its walk with it.
  state->FirstTopLevel = root;
  _RegisterOnce(parent);
  std::vector<XyArg> args;
  _MenuColors(args);
  args.push_back({XyN(CastShadowWidth), 0});
  args.push_back({XyN(UserData0), _XyArgWord(root)});
  if (flags & XYPOPUP_RADIO)
    args.push_back({XyN(RadioBehavior), 1});
  root->Pane = XyPopupMenu_New(parent, "Popup", args.data(), (uint32_t)args.size());
  // A pop-up has no bar buttons to receive the events, so the pane itself gets the translations
  // that a bar's tree puts on its top-level buttons.
  if (root->Pane && _XyMenu_Translations)
    XyOverrideTranslations(root->Pane, _XyMenu_Translations);
  return root;
}

XyWidget *XyMenu_PushButtonNew(XyMenuBar *node, const char *label, char mnemonic,
                               const char *accelerator, const char *acceleratorText,
                               int optionsButton, XyCallbackProc activate, void *closure)
{
  if (!node || !node->State)
    return nullptr;
  // A null label becomes an empty text. The string is handed to texts at once, which frees it on
  // return, after the widget has been created with it.
  XyString *text = XyString_NewVa(0, XYSTRING_FONT, XyFontDEFAULT, XYSTRING_TEXT,
                                  label ? label : "", XYSTRING_END);
  _ItemTexts texts;
  texts.Made.push_back(text);
  std::vector<XyArg> args = {{XyN(LabelString), _XyArgWord(text)}};
  texts.Add(args, mnemonic, accelerator, acceleratorText);
  args.push_back({XyN(FontList), _XyArgWord(node->State->FontList)});
  _MenuColors(args);
  args.push_back({XyN(ArmColorPtr), _XyArgWord(&XyMenu_ButtonArmRGBAiColor)});
  for (XyArg a : std::initializer_list<XyArg>{{XyN(MarginSizeX), 4},
                                              {XyN(MarginSizeY), 2},
                                              {XyN(ShadowThickness), 2},
                                              {XyN(HighlightThickness), 0}})
    args.push_back(a);
  if (optionsButton)
    args.push_back({XyN(CreateOptionsButton), 1});
  // The widget's name is empty because the text comes from LabelString.
  XyWidget *w = _Managed("", XyPushButton_class, node->Pane, args);
  _Callback(w, XyN(ActivateCallback), activate, closure);
  return w;
}

XyWidget *XyMenu_ToggleButtonNew(XyMenuBar *node, const char *name, int state, char mnemonic,
                                 const char *accelerator, const char *acceleratorText,
                                 int subButtonType, XyCallbackProc valueChanged, void *closure)
{
  if (!node || !node->State)
    return nullptr;
  _ItemTexts texts;
  std::vector<XyArg> args;
  texts.Add(args, mnemonic, accelerator, acceleratorText);
  args.push_back({XyN(FontList), _XyArgWord(node->State->FontList)});
  _MenuColors(args);
  args.push_back({XyN(ArmColorPtr), _XyArgWord(&XyMenu_ButtonArmRGBAiColor)});
  // Any non-zero state is stored as 1.
  args.push_back({XyN(Set), (uint64_t)(state != 0)});
  for (XyArg a : std::initializer_list<XyArg>{
           {XyN(MarginSizeX), 4}, {XyN(MarginSizeY), 4}, {XyN(HighlightThickness), 0}})
    args.push_back(a);
  args.push_back({XyN(SelectColorPtr), _XyArgWord(&Xy_HighlightRGBAiColor)});
  if (subButtonType)
    args.push_back({XyN(SubButtonType), (uint64_t)subButtonType});
  XyWidget *w = _Managed(name ? name : "", XyToggleButton_class, node->Pane, args);
  // Added after the pane's own radio callback, which _InsertChild attaches while the toggle is
  // being created.
  _Callback(w, XyN(ValueChangedCallback), valueChanged, closure);
  return w;
}

XyWidget *XyMenu_LabelNew(XyMenuBar *node, const char *text)
{
  if (!node || !node->State)
    return nullptr;
  std::vector<XyArg> args;
  _MenuColors(args);
  args.push_back({XyN(FontList), _XyArgWord(node->State->FontList)});
  args.push_back({XyN(MarginTop), 2});
  args.push_back({XyN(MarginBottom), 2});
  return _Managed(text ? text : "", XyLabelWidget_class, node->Pane, args);
}

XyWidget *XyMenu_SeparatorNew(XyMenuBar *node)
{
  // A separator has no text and needs no font, so the node's state isn't required here as it is
  // for the other items.
  if (!node)
    return nullptr;
  std::vector<XyArg> args;
  _MenuColors(args);
  args.push_back({XyN(ShadowThickness), 2});
  return _Managed("", XySeparatorWidget_class, node->Pane, args);
}

XyWidget *XyMenuBar_SeparatorNew(XyMenuBar *root)
{
  if (!root)
    return nullptr;
  // Foreground and background both point to the menu background colour; the separators in panes
  // use the menu foreground instead.
  std::vector<XyArg> args = {{XyN(BackgroundColorPtr), _XyArgWord(&XyMenu_BackgroundRGBAiColor)},
                             {XyN(ForegroundColorPtr), _XyArgWord(&XyMenu_BackgroundRGBAiColor)},
                             {XyN(ShadowThickness), 2}};
  return _Managed("", XySeparatorWidget_class, root->Pane, args);
}

namespace {

XyWidget *_BarPushButton(XyMenuBar *root, const char *name, char mnemonic,
                         const char *accelerator, const char *acceleratorText,
                         XyCallbackProc activate, void *closure, std::vector<XyArg> extra)
{
  if (!root || !root->State)
    return nullptr;
  _ItemTexts texts;
  std::vector<XyArg> args;
  texts.Add(args, mnemonic, accelerator, acceleratorText);
  args.push_back({XyN(FontList), _XyArgWord(root->State->FontList)});
  // The caller's extra arguments carry the colours and the shadow, the two things in which the
  // public functions for bar buttons differ.
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back({XyN(HighlightThickness), 0});
  XyWidget *w = _Managed(name ? name : "", XyPushButton_class, root->Pane, args);
  _Callback(w, XyN(ActivateCallback), activate, closure);
  return w;
}

} // namespace

XyWidget *XyMenuBar_PushButtonNew(XyMenuBar *root, const char *name, char mnemonic,
                                  const char *accelerator, const char *acceleratorText,
                                  XyCallbackProc activate, void *closure)
{
  std::vector<XyArg> extra;
  _MenuColors(extra);
  extra.push_back({XyN(ShadowThickness), 2});
  return _BarPushButton(root, name, mnemonic, accelerator, acceleratorText, activate, closure,
                        extra);
}

XyWidget *Xy_BarPushButtonNewVa(XyMenuBar *root, const char *name, char mnemonic,
                                const char *accelerator, const char *acceleratorText,
                                XyCallbackProc activate, void *closure, ...)
{
  va_list list;
  va_start(list, closure);
  std::vector<XyArg> pairs = _Pairs(list);
  va_end(list);
  std::vector<XyArg> extra;
  // The shadow is 2 unless the list names another, of which the low 32 bits are kept. Apart from
  // it just the two background names are passed on; without them the button gets no colour
  // arguments, unlike one from XyMenuBar_PushButtonNew.
  uint64_t shadow = 2;
  for (const XyArg &a : pairs) {
    if (a.Name == XyN(ShadowThickness))
      shadow = (uint64_t)(uint32_t)a.Value;
    else if (a.Name == XyN(BackgroundColorPtr) || a.Name == XyN(BackgroundColor))
      extra.push_back(a);
  }
  extra.push_back({XyN(ShadowThickness), shadow});
  return _BarPushButton(root, name, mnemonic, accelerator, acceleratorText, activate, closure,
                        extra);
}

XyWidget *XyMenuBar_ToggleButtonNew(XyMenuBarState *state, XyWidget *parent, const char *name,
                                    int set, char mnemonic, const char *accelerator,
                                    const char *acceleratorText, XyCallbackProc valueChanged,
                                    void *closure)
{
  // Takes the state for its font alone and the parent as a plain widget, so the toggle can also
  // sit in a container that is no menu. The radio callback applies just inside a menu.
  if (!state || !parent)
    return nullptr;
  _ItemTexts texts;
  std::vector<XyArg> args;
  texts.Add(args, mnemonic, accelerator, acceleratorText);
  args.push_back({XyN(FontList), _XyArgWord(state->FontList)});
  _MenuColors(args);
  args.push_back({XyN(Set), (uint64_t)(set != 0)});
  for (XyArg a : std::initializer_list<XyArg>{{XyN(ShadowThickness), 0},
                                              {XyN(HighlightThickness), 0},
                                              {XyN(IndicatorSize), 14},
                                              {XyN(MarginTop), 2},
                                              {XyN(MarginBottom), 2}})
    args.push_back(a);
  args.push_back({XyN(SelectColorPtr), _XyArgWord(&Xy_HighlightRGBAiColor)});
  XyWidget *w = _Managed(name ? name : "", XyToggleButton_class, parent, args);
  _Callback(w, XyN(ValueChangedCallback), valueChanged, closure);
  return w;
}

XyWidget *Xy_RealizeCachedMenuItem(XyMenuBar *node, XyDWidget *item, XyWidget *before)
{
  if (!node || !item)
    return nullptr;
  // Names longer than 255 characters are cut.
  char name[256];
  snprintf(name, sizeof name, "%s", item->Name ? item->Name : "");
  XyWidget *w = nullptr;
  // The item itself is the closure of the button's callback, so it has to live as long as the
  // widget can call back. An item of none of the three classes gives null and leaves its Widget
  // field as it was.
  if (_IsClass(item->Class, &XyDPushButton_class)) {
    auto *push = (XyDPushButton *)item;
    w = XyMenu_PushButtonNew(node, name, (char)push->Mnemonic, push->Accelerator,
                             push->AcceleratorText, push->OptionsButton, _XyCB_PushButton, item);
  } else if (_IsClass(item->Class, &XyDToggleButton_class)) {
    auto *toggle = (XyDToggleButton *)item;
    w = XyMenu_ToggleButtonNew(node, name, toggle->State, (char)toggle->Mnemonic, nullptr,
                               nullptr, 0, _XyCB_ToggleButton, item);
  } else if (_IsClass(item->Class, &XyDSeparator_class)) {
    w = XyMenu_SeparatorNew(node);
  }
  if (!w)
    return nullptr;
  item->Widget = w;
  XyCompositePart *children = node->Pane ? _XyChildrenOf(node->Pane) : nullptr;
  // Creation puts the new widget at the end, and the move below relies on that, hence the check of
  // the last child. If `before` isn't among the children, the widget stays last.
  if (before && children && children->NumChildren >= 2 &&
      children->Children[children->NumChildren - 1] == w) {
    for (int64_t i = 0; i < children->NumChildren - 1; i++)
      if (children->Children[i] == before) {
        // Shifts `before` and what follows it by one slot, over the new widget's old place. For A,
        // B, C, W with B as `before`, i is 1 and two pointers move, which gives A, W, B, C.
        memmove(&children->Children[i + 1], &children->Children[i],
                (size_t)(children->NumChildren - 1 - i) * sizeof(XyWidget *));
        children->Children[i] = w;
        // The managed list has an order of its own and is what the layout walks, so it is rebuilt
        // from the new one. The pane is laid out again when it is next posted.
        XyManager_GetManagedChildren(node->Pane);
        break;
      }
  }
  return w;
}

void XyMenus_Free(void)
{
  // Resetting the pointer lets the next root parse the table anew. The actions given to the
  // applications stay registered.
  if (_XyMenu_Translations)
    XyTranslations_Free(_XyMenu_Translations);
  _XyMenu_Translations = nullptr;
}
