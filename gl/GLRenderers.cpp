// The seven built-in GL renderers and their registration.
#include "ygl/GLRenderers.h"

void Y3dGL_GLRenderersRegister(void) {}
