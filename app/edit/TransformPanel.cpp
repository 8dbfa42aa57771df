// The transform panel: its construction, refresh, row and axis switches,
// keyboard twins and target and mode buttons.
#include "yapp/TransformPanel.h"
