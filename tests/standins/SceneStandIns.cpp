// Stand-ins for the application's services that the scene and renderer
// libraries call, with the answers the tests set and the calls they read.
#include "standins/SceneStandIns.h"

#include "y3d/TextureMapper.h"
#include "yrender/Accelerator.h"
#include "yrender/Rendering.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <math.h>

SceneStandInsState SceneStandIns;

void SceneStandIns_Reset() { SceneStandIns = SceneStandInsState{}; }

