// The transform panel's object list and its find field.
#include "yapp/TransformPanel.h"
