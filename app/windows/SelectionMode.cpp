// The application's selection mode.
#include "yapp/SelectionMode.h"

int32_t Y3dp_SelectionMode = 0;

void Y3dp_SetSelectionMode(int32_t mode) { Y3dp_SelectionMode = mode; }
