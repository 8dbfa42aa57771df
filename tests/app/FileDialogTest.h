// The frame of the file dialogs' tests: widgets found by name or kind under
// a shell, the dialogs under a parent, their map state, the file field
// typed into, buttons and menu entries activated, and the option menu's
// shown entry.
#ifndef TESTS_APP_FILEDIALOGTEST_H
#define TESTS_APP_FILEDIALOGTEST_H

#include "toolkit/GuiFixture.h"
#include "toolkit/Private.h"
#include "xy/FileSelectionBox.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/TextField.h"
#include "xy/ToggleButton.h"

#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace filedialogtest {

// Depth first through children and pop-ups: the first widget that passes.
inline XyWidget *Find(XyWidget *root, const std::function<bool(XyWidget *)> &test)
{
  if (!root)
    return nullptr;
  if (test(root))
    return root;
  if (XyCompositePart *c = _XyChildrenOf(root))
    for (int64_t i = 0; i < c->NumChildren; i++)
      if (XyWidget *w = Find(c->Children[i], test))
        return w;
  for (uint32_t i = 0; i < root->NumPopups; i++)
    if (XyWidget *w = Find(root->Popups[i], test))
      return w;
  return nullptr;
}

inline XyWidget *Named(XyWidget *root, const char *name)
{
  return Find(root, [name](XyWidget *w) { return w->Object.Name && !strcmp(w->Object.Name, name); });
}

// The dialog shells under a parent (its shell children and pop-ups),
// oldest first.
inline std::vector<XyWidget *> Dialogs(XyWidget *parent)
{
  std::vector<XyWidget *> out;
  if (XyCompositePart *c = parent ? _XyChildrenOf(parent) : nullptr)
    for (int64_t i = 0; i < c->NumChildren; i++)
      if (XyIsShell(c->Children[i]))
        out.push_back(c->Children[i]);
  for (uint32_t i = 0; parent && i < parent->NumPopups; i++)
    out.push_back(parent->Popups[i]);
  return out;
}

// The file selection dialogs among them.
inline std::vector<XyWidget *> FileDialogs(XyWidget *parent)
{
  std::vector<XyWidget *> out;
  for (XyWidget *shell : Dialogs(parent))
    if (XyWMShellExtensionByClass(shell, XyFileSelectionBox_class))
      out.push_back(shell);
  return out;
}

// The shell's map state on the server, after the toolkit's requests.
inline int MapState(XyDisplay *xy, XyWidget *shell)
{
  XSync(xy->XDisplay, False);
  XWindowAttributes a{};
  XGetWindowAttributes(xy->XDisplay, XyX_Window(shell), &a);
  return a.map_state;
}

inline std::string Title(XyWidget *shell)
{
  const char *title = nullptr;
  Xy_GetValuesVa(shell, XyN(Title), &title, nullptr);
  return title ? title : "";
}

inline std::string File(XyWidget *dialog)
{
  char *name = XyFSBox_GetFile(dialog);
  std::string out = name ? name : "";
  free(name);
  return out;
}

// Types into the file field: the field's change reaches the box's list.
inline void TypeFile(XyWidget *dialog, const char *text)
{
  XyTextField_SetStringUTF8(XyFSBox_GetChild(dialog, XYFSBOX_FILE_FIELD), text, 1);
}

inline void Activate(XyWidget *button)
{
  XyPushButtonCallbackData data = {};
  data.Reason = 10;
  XtCallCallbacks(button, XyN(ActivateCallback), &data);
}

inline void PressOk(XyWidget *dialog) { Activate(Named(dialog, "Ok")); }

// The format menu in the dialog's custom area, its choices, and the one
// it shows.
inline XyWidget *FormatMenu(XyWidget *dialog)
{
  return Find(XyFSBox_GetChild(dialog, XYFSBOX_CUSTOM_MATRIX),
              [](XyWidget *w) { return XyOptionMenu_GetPane(w) != nullptr; });
}

inline std::vector<XyWidget *> Choices(XyWidget *dialog)
{
  std::vector<XyWidget *> out;
  XyWidget *pane = XyOptionMenu_GetPane(FormatMenu(dialog));
  XyCompositePart *c = pane ? _XyChildrenOf(pane) : nullptr;
  for (int64_t i = 0; c && i < c->NumChildren; i++)
    if (XyIsSubclass(c->Children[i], XyPushButton_class))
      out.push_back(c->Children[i]);
  return out;
}

inline std::vector<std::string> ChoiceNames(XyWidget *dialog)
{
  std::vector<std::string> out;
  for (XyWidget *w : Choices(dialog))
    out.push_back(w->Object.Name);
  return out;
}

inline std::string ShownFormat(XyWidget *dialog)
{
  XyWidget *pane = XyOptionMenu_GetPane(FormatMenu(dialog));
  XyWidget *current = pane ? _XyMenu_Part(pane)->MenuHistory : nullptr;
  return current ? current->Object.Name : "";
}

inline void Choose(XyWidget *dialog, const char *name)
{
  for (XyWidget *w : Choices(dialog))
    if (!strcmp(w->Object.Name, name))
      Activate(w);
}

inline XyWidget *FromExtension(XyWidget *dialog) { return Named(dialog, "From extension"); }

inline bool IsSet(XyWidget *toggle) { return XyToggleButton_GetState(toggle) != 0; }

} // namespace filedialogtest

#endif
