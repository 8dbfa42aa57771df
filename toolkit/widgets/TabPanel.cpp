// Tab panels: a folder-tab matrix whose toggle children are tabs bound to
// folder widgets. Choosing a tab manages its folder and unmanages the
// others', colours the tab like its folder and the other tabs like the
// trough, and raises the folder and then the tab, so the current tab
// overlaps the folder's top edge.
#include <vector>

#include "xy/Matrix.h"
#include "xy/TabPanel.h"
#include "xy/ToggleButton.h"
#include "../Private.h"

namespace {

XyWidget *_FolderOf(XyWidget *w)
{
  return XyIsSubclass(w, XyToggleButton_class) ? ((XyToggleButtonWidget *)w)->Toggle.FolderWidget
                                               : nullptr;
}

// Run on every state change of a tab: the matrix's radio behaviour has
// already cleared the other tabs (or set this one again).
void _CB_TabButton(XyWidget *tab, void *, void *)
{
  XyTabPanel_SetCurrentTab(tab);
}

} // namespace

void XyStdSetFolderButtonArgs(int32_t left, int32_t right, int32_t top, int32_t bottom,
                              XyArg *args, uint32_t *count)
{
  if (!args || !count)
    return;
  const XyArg face[] = {{XyN(IndicatorOn), 0},
                        {XyN(HighlightThickness), 0},
                        {XyN(ShadowType), 7}, // the folder-tab bevel
                        {XyN(ShadowThickness), 1},
                        {XyN(MarginLeft), (uint64_t)(int64_t)left},
                        {XyN(MarginRight), (uint64_t)(int64_t)right},
                        {XyN(MarginTop), (uint64_t)(int64_t)top},
                        {XyN(MarginBottom), (uint64_t)(int64_t)bottom},
                        {XyN(MarginSizeX), 0},
                        {XyN(MarginSizeY), 0}};
  for (const XyArg &a : face)
    args[(*count)++] = a;
}

XyWidget *XyTabPanel_New(XyWidget *parent, int orientation)
{
  if (!parent)
    return nullptr;
  std::vector<XyArg> args = {
      {XyN(MarginTop), 2},
      {XyN(SpacingX), (uint64_t)(int64_t)-6},
      {XyN(SpacingY), (uint64_t)(int64_t)-2},
      {XyN(Orientation), (uint64_t)(uint16_t)(orientation | 4)},
      {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&Xy_TroughRGBAiColor},
      {XyN(RadioBehavior), 1},
      {XyN(RadioAlwaysOne), 1},
  };
  if (XyIsSubclass(parent, XyMatrixWidget_class))
    args.push_back({XyN(ResizableY), 0});
  return XyWidget_ManagedNew("TabPanelMatrixW", XyMatrixWidget_class, parent, args.data(),
                             (uint32_t)args.size());
}

XyWidget *XyTabPanel_AddTab(const char *name, XyWidget *tabPanel, XyWidget *folder)
{
  if (!tabPanel)
    return nullptr;
  // Room for the ten face resources and the three of a tab.
  XyArg args[13];
  uint32_t count = 0;
  XyStdSetFolderButtonArgs(10, 10, 3, 1, args, &count);
  args[count++] = {XyN(ButtonType), XYTOGGLE_NO_FACE};
  args[count++] = {XyN(ActivateOnArm), 1};
  args[count++] = {XyN(Set), (uint64_t)(folder && XyIsRectObj(folder) && folder->Managed)};
  XyWidget *tab = XyWidget_ManagedNew(name, XyToggleButton_class, tabPanel, args, count);
  if (!tab)
    return nullptr;
  XyAddCallback(tab, XyN(ValueChangedCallback), _CB_TabButton, tabPanel);
  XyArg bind = {XyN(FolderWidget), (uint64_t)(uintptr_t)folder};
  Xy_SetValues(tab, &bind, 1);
  return tab;
}

void XyTabPanel_SetCurrentTab(XyWidget *tab)
{
  if (!tab || !tab->Parent || !XyIsSubclass(tab, XyToggleButton_class))
    return;
  XyWidget *panel = tab->Parent;
  XyWidget *folder = _FolderOf(tab);
  // Copied: unmanaging and managing may change the list.
  XyCompositePart *list = _XyChildrenOf(panel);
  const std::vector<XyWidget *> children(list->Children, list->Children + list->NumChildren);
  for (XyWidget *child : children)
    if (child != tab)
      if (XyWidget *other = _FolderOf(child))
        XyWidget_Unmanage(other);
  for (XyWidget *child : children)
    if (child != tab && child->Managed && _XyClassOf(child) == XyToggleButton_class) {
      XyArg trough = {XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)&Xy_TroughRGBAiColor};
      Xy_SetValues(child, &trough, 1);
    }
  if (folder) {
    // The tab takes the folder's colour: the shared one it follows, else
    // its value (inherited when the folder has none of its own).
    XyColor *background = &folder->BackgroundColor;
    XyArg colour =
        background->SharedPtr
            ? XyArg{XyN(BackgroundColorPtr), (uint64_t)(uintptr_t)background->SharedPtr}
            : XyArg{XyN(BackgroundColor),
                    (uint64_t)(uintptr_t)(background->Set ? &background->Value
                                                          : Xy_InheritBackgroundColor(folder))};
    Xy_SetValues(tab, &colour, 1);
    XyWidget_Manage(folder);
    _XyX_MapRaised(folder);
  }
  // A tab without a folder still comes to the top of the row.
  _XyX_MapRaised(tab);
}
