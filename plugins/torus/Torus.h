// The "Torus" component: a mesh rebuilt from two radii, two section
// counts and the shading switches.
#pragma once

#include "y3d/Component.h"

#include <stdint.h>

typedef struct TorusComponent {
  Y3dObjectComponent Head;
  float MainRadius;               /* centre of the torus to centre of the tube; 1 */
  float CircleRadius;             /* radius of the tube; 0.35 */
  int32_t MainSections;           /* around the main circle; 24 */
  int32_t CircleSections;         /* around the tube; 12 */
  uint8_t SmoothU;                /* smooth shading ("Smooth"); 1 */
  uint8_t SmoothV;                /* smooth shading too, no widget; 1 */
  uint8_t Triangles;              /* two triangles per section instead of a quad; 0 */
} TorusComponent;

/* The most vertices a torus is built with: section counts read from a file
   whose product is larger are refused. */
#define TORUS_MAX_VERTICES ((int64_t)1 << 22)

/* The plug-in's icon pictures (TorusIcons.cpp), exported. */
#include "yimage/Convert.h"
extern "C" {
__attribute__((visibility("default"))) extern const YpCImage Image_Torus, Image_Torus_Active,
    Image_Torus_Armed;
}
