// The options panels of the 3D-file modules in a save dialog: the selected
// module's panel is built or refreshed and shown, every other module's
// panel hidden, all in one layout pass, and the format menu follows.
#include "yapp/SceneFiles.h"

#include <vector>

#include "xy/Menu.h"
#include "xy/Shell.h"
#include "y3d/IO.h"

void Y3dp_IOModuleShowGUI(Y3dIOModule *selected, Y3dpIOModulePanel *entries, int64_t count,
                          XyWidget *optionMenu)
{
  if (!entries || count <= 0)
    return;
  std::vector<XyChangeManageItem> changes;
  int32_t position = 0, selectedPosition = -1;
  for (int64_t i = 0; i < count; i++) {
    Y3dpIOModulePanel *entry = &entries[i];
    Y3dIOModule *module = entry->Module;
    if (!module)
      continue;
    if (module->GUI && entry->Panel) {
      changes.push_back({entry->Panel, (uint8_t)(module == selected)});
      if (module == selected)
        module->GUI(module, entry->Panel, 2, optionMenu ? nullptr : selected,
                    optionMenu ? nullptr : entry);
    }
    if (module->Save) {
      if (module == selected)
        selectedPosition = position;
      position++;
    }
  }
  XyWidgets_ChangeManage(changes.data(), (uint32_t)changes.size());
  if (optionMenu && selectedPosition >= 0)
    XyOptionMenu_SetOptionByNumber(optionMenu, selectedPosition, 1);
}
