// The scene library's start and stop: the shared defaults every scene relies
// on (the default and plaster materials, the not-found texture image, the
// icon of 3D files), the built-in classes registered at start, and the
// release of every registry in a fixed order at the end.
#include "y3d/Library.h"

#include "y3d/Animation.h"
#include "y3d/Basics.h"
#include "y3d/Camera.h"
#include "y3d/IO.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "y3d/TextureMapper.h"
#include "yrender/Renderer.h"

#include "ycore/Memory.h"
#include "ycore/ScriptFunction.h"
#include "ycore/Undo.h"
#include "yimage/Copy.h"
#include "yimage/PixelBuffer.h"

#include <stdlib.h>

YpImage *_Image_File3D = nullptr;
Y3dMaterial *Y3d_DefaultMaterial = nullptr;
Y3dMaterial *Y3d_PlasterMaterial = nullptr;
Y3dImage *Y3d_NotFound2DTextureImage = nullptr;
char *Y3d_LaunchPath = nullptr;
int32_t Y3d_Verbosity = 0;

namespace {

// A Phong material of the name, updated for display, unless one exists.
void _MaterialCreate(Y3dMaterial **global, const char *name)
{
  if (*global)
    return;
  Y3dMaterial *material = Y3dMaterial_New(Y3dPhongShader_class);
  if (!material)
    return;
  material->Header.RefCnt++;
  YObject_SetName(&material->Header, YStrDup(name), 0);
  *global = material;
  Y3dMaterial_UpdateForDisplay(material, nullptr, 0x7FFFFFFF, 31);
}

// Clears the global before the release, so nothing finds a dying object.
template <class T> void _Release(T *&global)
{
  if (T *object = global) {
    global = nullptr;
    _Y_Delete((YObject *)object);
  }
}

void _NotFoundImageCreate()
{
  _Release(Y3d_NotFound2DTextureImage);
  Y3dImage *image = (Y3dImage *)YObject_New(&Y3dImage_class);
  if (!image)
    return;
  image->Image.Header.RefCnt++;
  Y3d_NotFound2DTextureImage = image;
  YpImage_Resize(&image->Image, Image_NoTexture.Width, Image_NoTexture.Height, 0);
  // An RGB buffer of four 8-bit channels that reads the built-in pixels.
  YpImage_SetPixels(&image->Image, YpPIXEL_RGB, 4, YRESTYPE_UINT8, Image_NoTexture.Pixels, 1);
}

} // namespace

void Y3d_Init(void)
{
  if (!_Image_File3D)
    if (YpImage *icon = (YpImage *)YObject_New(&YpImage_class)) {
      icon->Header.RefCnt++;
      _Image_File3D = icon;
      icon->Width = Image_File3D.Width;
      icon->Height = Image_File3D.Height;
      YpImage_SetPixels(icon, YpPIXEL_RGBA, 0, YRESTYPE_UINT8, Image_File3D.Pixels, 1);
    }
  Y3d_AddBuiltInShaders();
  Y3d_AddBuiltInAnimationClasses();
  _MaterialCreate(&Y3d_DefaultMaterial, "Default");
  _MaterialCreate(&Y3d_PlasterMaterial, "Plaster");
  _NotFoundImageCreate();

  Y3dAimConstraintNodeComponent_class =
      Y3dNodeComponent_ClassRegister(&Y3dAimConstraintNodeComponent_classdesc);
  Y3dNodeComponentClass joint = Y3dJointNodeComponent_classdesc;
  Y3dJointNodeInfo_class = Y3dNodeComponent_ClassRegister(&joint);
  Y3dNodeComponentClass background = Y3dBackgroundImageNodeComponent_classdesc;
  Y3dBackgroundImageNodeComponent_class = Y3dNodeComponent_ClassRegister(&background);
  Y3dObjectComponentClass vector = Y3dVectorObjectComponent_classdesc;
  Y3d_VectorObjectComponentClass = Y3dObjectComponent_ClassRegister(&vector);
  Y3dOptics_ClassesInit();
}

void Y3d_Free(void)
{
  _Release(_Image_File3D);
  Y3dObjectComponent_ClassesFree();
  Y3dNodeComponent_ClassesFree();
  _Release(Y3d_DefaultMaterial);
  _Release(Y3d_PlasterMaterial);

  Y3dAnimation_ClassesFree();
  YOperator_ClassesFree();
  Y3dOptics_ClassesFree();
  Y3dPolyGroupComponent_ClassesFree();
  Y3dFeatures_Free();
  Y3dRenderer_ClassesFree();
  Y3dShader_ClassesFree();
  Y3d2DTextureShader_ClassesFree();
  Y3dTextureMapper_ClassesFree();
  Y3dIOModules_Free();

  free(Y3d_LaunchPath);
  Y3d_LaunchPath = nullptr;
  _Release(Y3d_NotFound2DTextureImage);

  for (int64_t i = 0; i < Y3d_SceneFunctions_Count; i++)
    YScriptFunction_Free(Y3d_SceneFunctions[i]);
  free(Y3d_SceneFunctions);
  Y3d_SceneFunctions = nullptr;
  Y3d_SceneFunctions_Count = Y3d_SceneFunctions_CountAllocated = 0;

  Y3d_SamplingTilesFree();
}
