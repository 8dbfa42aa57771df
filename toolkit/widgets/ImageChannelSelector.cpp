// The image channel selector: an option menu without items of its own to
// which the eight channel entries are added as push buttons; updating it
// shows only the entries the image's channels allow.
#include "xy/ImageChannelSelector.h"

#include <vector>

#include "xy/Color.h"
#include "xy/Font.h"
#include "xy/Menu.h"
#include "xy/PushButton.h"
#include "xy/Shell.h"
#include "ycore/Resource.h"
#include "../Private.h"

namespace {

// Builds a menu of channel choices and later narrows it to what a picture offers. The channel mask
// is the link between the two steps: YpImageChannelSelector_Create stores it in the entry as its
// button value, and YpImageChannelSelector_Update reads it back, lets _Shown decide, and manages
// or unmanages the entries together. Hidden entries continue to exist, so a later update can show
// them again.
const struct {
  const char *Label;
  uint32_t Mask;
} _Entries[] = {
    {"R", YPCHANNELS_R},     {"G", YPCHANNELS_G},     {"B", YPCHANNELS_B},
    {"A", YPCHANNELS_A},     {"RG", YPCHANNELS_RG},   {"RGB", YPCHANNELS_RGB},
    {"RGBA", YPCHANNELS_RGBA}, {"I", YPCHANNELS_INTENSITY},
};

// Intensity is always there; other entries need every channel of their
// mask, and float pictures offer no combined entries.
bool _Shown(uint32_t mask, uint32_t available, uint16_t componentType)
{
  if (mask == YPCHANNELS_INTENSITY)
    return true;
  if (componentType == YRESTYPE_FLOAT32 &&
      (mask == YPCHANNELS_RG || mask == YPCHANNELS_RGB || mask == YPCHANNELS_RGBA))
    return false;
  // Any mask bit missing from the available set hides the entry: with R alone available, RG still
  // has its G bit left over.
  return (mask & ~available) == 0;
}

} // namespace

XyWidget *YpImageChannelSelector_Create(XyWidget *parent, void *ownerWord,
                                        XyCallbackProc callback, void *clientData)
{
  XyArg args[] = {{XyN(BackgroundColorPtr), _XyArgWord(&Xy_BackgroundRGBAiColor)},
                  {XyN(ButtonColorPtr), _XyArgWord(&Xy_ButtonRGBAiColor)},
                  {XyN(ForegroundColorPtr), _XyArgWord(&Xy_ForegroundRGBAiColor)},
                  {XyN(MenuPaneBackgroundColor), _XyArgWord(&XyOptionMenu_RGBAiColor)},
                  {XyN(CascadeButtonMarginSizeY), 0},
                  {XyN(ResizableX), 0},
                  {XyN(AlignmentX), 0}};
  XyWidget *pane = nullptr;
  XyWidget *menu = XyOptionMenu_CreateAndInitManaged(parent, &pane, nullptr, 0, 0, "", nullptr,
                                                     nullptr, args, sizeof args / sizeof args[0]);
  // A menu without a pane is returned as it is, without entries; the result may also be null.
  if (!menu || !pane)
    return menu;
  for (const auto &e : _Entries) {
    XyWidget *entry = XyWidget_ManagedNewVa(
        e.Label, XyPushButton_class, pane, XyN(MarginSizeY), 2, XyN(FontList),
        _XyArgWord(XyMenu_FontList), XyN(BackgroundColorPtr), _XyArgWord(&XyOptionMenu_RGBAiColor),
        XyN(ForegroundColorPtr), _XyArgWord(&Xy_ForegroundRGBAiColor), XyN(ArmColorPtr),
        _XyArgWord(&XyMenu_ButtonArmRGBAiColor), XyN(UserData0), _XyArgWord(ownerWord),
        XyOptionMenu_ButtonValueResource, (uint64_t)e.Mask, nullptr);
    // Without a callback the entries are still made, and clientData goes unused.
    if (entry && callback)
      XyAddCallback(entry, XyN(ActivateCallback), callback, clientData);
  }
  // The menu was created empty, so its button is measured again now that the entries exist.
  if (XyMenuPart *m = _XyMenu_Part(menu))
    XyOptionMenuCascadeButton_RecomputeSize(m->OptionButton);
  return menu;
}

void YpImageChannelSelector_Update(XyWidget *optionMenu, uint32_t availableChannels,
                                   uint16_t componentType, uint32_t selected)
{
  XyWidget *pane = XyOptionMenu_GetPane(optionMenu);
  XyCompositePart *children = pane ? _XyChildrenOf(pane) : nullptr;
  if (!children || children->NumChildren <= 0)
    return;
  // Collected first and changed in one call, so the loop does not alter the managed state of
  // children while walking them.
  std::vector<XyChangeManageItem> items;
  for (int64_t i = 0; i < children->NumChildren; i++) {
    XyWidget *entry = children->Children[i];
    // The pane may hold other children, which have no channel mask and keep their state.
    if (!XyIsSubclass(entry, XyPushButton_class))
      continue;
    // The value is fetched as a pointer-sized word, then narrowed to the 32-bit mask.
    void *mask = nullptr;
    Xy_GetValuesVa(entry, XyOptionMenu_ButtonValueResource, &mask, nullptr);
    items.push_back(
        {entry, (uint8_t)_Shown((uint32_t)(uintptr_t)mask, availableChannels, componentType)});
  }
  if (items.empty())
    return;
  XyWidgets_ChangeManage(items.data(), (uint32_t)items.size());
  // Selected after the entries have been shown or hidden, so the choice is applied to the updated
  // menu.
  XyOptionMenu_SetOptionByValue(optionMenu, selected, 0);
}
