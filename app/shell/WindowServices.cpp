// The 3D windows' services in their least form until the windows exist: no
// panel entry is an application window with settings.
#include "yapp/WindowServices.h"

const YResource *Y3dpWindow_SettingsList(YObject *) { return nullptr; }
