// Typed transform values and the reset buttons of the transform panel.
#include "yapp/TransformPanel.h"
