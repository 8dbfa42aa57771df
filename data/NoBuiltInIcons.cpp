// The data generator's stand-in for the built-in schematics icons: the
// generator makes them, so it holds none (size 0) and never draws them.
#include <stdint.h>

extern "C" const uint8_t Icons_3D_YSchemSpline_ylv[1] = {0};
extern "C" const int64_t Icons_3D_YSchemSpline_ylv_size = 0;
extern "C" const uint8_t Icons_3D_YSchemSplineH_ylv[1] = {0};
extern "C" const int64_t Icons_3D_YSchemSplineH_ylv_size = 0;
extern "C" const uint8_t Icons_3D_YSchemLight_ylv[1] = {0};
extern "C" const int64_t Icons_3D_YSchemLight_ylv_size = 0;
extern "C" const uint8_t Icons_3D_YSchemLightH_ylv[1] = {0};
extern "C" const int64_t Icons_3D_YSchemLightH_ylv_size = 0;
