// Stand-ins with the least behaviour for the OpenGL display's services that
// the scene library calls, for programs and tests without the display.
#include "y3d/Node.h"
#include "y3d/PolyGroup.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "ygl/GLTexture.h"
#include "y3d/SLNormalMaps.h"
#include "ycore/ObjectList.h"
#include "yrender/RayTrace.h"
#include "yrender/Rendering.h"

#include <initializer_list>
#include <stdlib.h>

// Without a display the 3D windows' normal draw context is plain data that
// the rendering defaults fill.
Y3dDrawContext Y3dp_NormalDrawContext = {};

// Without a display there is no GL material block to fill.
void Y3dMaterial_GLConvert(Y3dMaterial *) {}

// Without a display no GL texture was made from the image: the references a
// texture holds (shared by a copy) are dropped, and its GL mip levels with them.
void Y3dGL_TextureFreeGLTextures(Y3d2DTexture *texture)
{
  if (!texture || (!texture->GLTexture2D && !texture->GLTextureCube))
    return;
  for (YObject **field : {&texture->GLTexture2D, &texture->GLTextureCube})
    if (YObject *object = *field) {
      *field = nullptr;
      _Y_Delete(object);
    }
  YLst_ObjectsFree((YObject ***)&texture->GLMipMaps, &texture->GLMipMaps_Count);
  texture->GLMipMaps_CountAllocated = 0;
}

// Without a display the built-in shader classes draw nothing.
void Y3dGL_DrawUnlit(void) {}
void Y3dGL_DrawLambert(void) {}
void Y3dGL_DrawPhong(void) {}

// Without a display a poly group's display data holds only what the scene
// library put there: the attribute visualisation list and plain arrays.
void Y3dPolyGroup_FreeVertexArrays(Y3dPolyGroup *group)
{
  Y3dPolyGroupDisplayData &d = group->Display;
  free(d.VertexArray);
  free(d.PolyGroupVertexTriangleVertexIndices.Indices);
  free(d.MeshVertexTriangleVertexIndices.Indices);
  d.VertexArray = nullptr;
  d.Bytes = d.BytesAllocated = 0;
  d.PolyGroupVertexTriangleVertexIndices = d.MeshVertexTriangleVertexIndices = {};
}

void Y3dPolyGroup_GLFreeRenderData(Y3dPolyGroup *group)
{
  Y3dPolyGroup_FreeVertexArrays(group);
  Y3dVertexAttributeVisualization_Free(&group->Display.VertexAttributeVisualizations, 1);
}

// Without a display there are no polygon centres to draw.
void Y3dGL_MeshPolyGroupRefreshPolyVertices(Y3dVertexGeometry *, Y3dPolyGroup *) {}

// Without a display there is no vertex array to build.
int Y3dPolyGroup_GLCreateVertexArray(Y3dPolyGroup *group, const void *, int64_t, int32_t)
{
  return group ? 0 : -10;
}

// Without a display a GL texture record only holds what it would upload.
namespace {
int _GLTexture_Free(YObject *object)
{
  YpGLTexture *t = (YpGLTexture *)object;
  for (YObject **field : {(YObject **)&t->Image, (YObject **)&t->PixelBuffer, &t->Reserved})
    if (YObject *held = *field) {
      *field = nullptr;
      _Y_Delete(held);
    }
  return 0;
}
void _GLTexture_Init(YObject *object)
{
  YpGLTexture *t = (YpGLTexture *)object;
  t->Image = nullptr, t->PixelBuffer = nullptr, t->Reserved = nullptr;
  t->CurrentName = 0, t->Names[0] = t->Names[1] = 0, t->Uploaded = t->FilteringValid = 0;
}
} // namespace

YClass YpGLTexture_class = {(char *)"YpGLTexture", sizeof(YpGLTexture), nullptr, nullptr, 0,
                            nullptr, 0, 0, 0, nullptr, 0, 0, _GLTexture_Init, nullptr,
                            _GLTexture_Free};

// Without a display the record is made to hold the texture's image; nothing
// is uploaded.
int Y3dScene_TextureUpdateGLImage(void *, Y3d2DTexture *texture, void *, void *)
{
  if (!texture || !texture->Image)
    return 0;
  if (!texture->GLTexture2D) {
    YObject *record = YObject_New(&YpGLTexture_class);
    if (!record)
      return 0;
    record->RefCnt++;
    texture->GLTexture2D = record;
  }
  YpGLTexture *gl = (YpGLTexture *)texture->GLTexture2D;
  if (gl->Image != &texture->Image->Image) {
    texture->Image->Image.Header.RefCnt++;
    if (gl->Image)
      _Y_Delete(&gl->Image->Header);
    gl->Image = &texture->Image->Image;
  }
  return 1;
}
