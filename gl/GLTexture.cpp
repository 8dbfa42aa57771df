// GL textures: a scene's 2D textures become GL texture records (one for the
// 2D target, one for the cube-map target), shared between textures that show
// the same image with the same crop; cube maps are cut from one image in one
// of three tilings; mip levels are made the first time filtering is set.
#include "ygl/GLTexture.h"

#include "gl/GLHeaders.h"
#include <stdio.h>
#include <string.h>

#include <vector>

#include "gl/GLTextureFormat.h"
#include "y3d/Library.h"
#include "y3d/Scene.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/StrNumber.h"
#include "ycore/Time.h"
#include "ygl/GPU.h"
#include "yimage/Scale.h"

// Turns a texture's image into GL texture objects and sets the fixed-function state to draw with
// them. Y3dTexture_GLSetup is the drawing entry: it picks the target by the mapper's class, has
// Y3dScene_TextureUpdateGLImage prepare a record that is missing or holds no image, then uploads
// and filters where the record's flags say this is due. Upload and filtering call each other,
// because building mip levels requires another upload. The mip chain belongs to the texture, not
// to a record, so both targets use the same one. Upload and filter calls act on the bound GL
// texture, so a current context and the right binding must come first.
int Y3dGL_MaxTextureSize = 0;

namespace {

// The powers of two up to GL_MAX_TEXTURE_SIZE, zero-terminated.
int64_t _GL_2DTextureSizes[21];

enum { _CROPPED = 0x10 }; // DisplayFlags: the crop rectangle is in use

void _Release(YObject **field)
{
  // The field is cleared before the delete, so code that runs during the deletion no longer finds
  // the object through it.
  if (YObject *object = *field) {
    *field = nullptr;
    _Y_Delete(object);
  }
}

// Makes *field hold object (one reference), releasing what it held.
template <class T> void _Hold(T **field, T *object)
{
  // Holding the same object again must not change its count.
  if (*field == object)
    return;
  // The new reference is taken before the old one is dropped, so an object kept alive only by the
  // old one survives the exchange.
  if (object)
    ((YObject *)object)->RefCnt++;
  T *old = *field;
  *field = object;
  if (old)
    _Y_Delete((YObject *)old);
}

void _GLTexture_Init(YObject *object)
{
  YpGLTexture *t = (YpGLTexture *)object;
  // Only the part behind the YObject header is cleared; the header already belongs to the object
  // system when this runs.
  memset((char *)t + sizeof(YObject), 0, sizeof *t - sizeof(YObject));
}

int _GLTexture_Free(YObject *object)
{
  YpGLTexture *t = (YpGLTexture *)object;
  // Needs the GL context that owns the names. Each name and field is zeroed as it goes, so a
  // second run finds nothing left to delete.
  t->CurrentName = 0;
  for (uint32_t &name : t->Names)
    if (name) {
      glDeleteTextures(1, &name);
      name = 0;
    }
  _Release((YObject **)&t->Image);
  _Release(&t->Reserved);
  _Release((YObject **)&t->PixelBuffer);
  t->Uploaded = 0;
  return 0;
}

void _FreeMipMaps(Y3d2DTexture *texture)
{
  YLst_ObjectsFree((YObject ***)&texture->GLMipMaps, &texture->GLMipMaps_Count);
  // The list call is given the pointer and the count but not the capacity, which is therefore
  // reset by hand before another chain is built.
  texture->GLMipMaps_CountAllocated = 0;
}

bool _IsCubeMapper(const YObject *mapper)
{
  // Classes are compared by address, so a class merely derived from one of these three counts as a
  // 2D mapper, as does a null mapper.
  const YClass *c = mapper ? mapper->Class : nullptr;
  return c && (c == &Y3dTextureMapperCubeMap_class.Core ||
               c == &Y3dTextureMapperCubeMapReflection_class.Core ||
               c == &Y3dTextureMapperCubeMapRefraction_class.Core);
}

bool _GLVerbose() { return Y3d_Verbosity & 0x8; }

void _ReportGLError(const char *what)
{
  // Without the verbose bit the error is not even read: it stays pending in GL until something
  // else calls glGetError.
  if (!_GLVerbose())
    return;
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    YDiag(YCodeRed, "GL error 0x%04x after %s", e, what);
}

YpGLTexture *_Record(Y3d2DTexture *texture, bool cube)
{
  return (YpGLTexture *)(cube ? texture->GLTextureCube : texture->GLTexture2D);
}

YObject **_RecordField(Y3d2DTexture *texture, bool cube)
{
  return cube ? &texture->GLTextureCube : &texture->GLTexture2D;
}

YpGLTexture *_NewRecord()
{
  YObject *record = YObject_New(&YpGLTexture_class);
  // Counts the reference of the field the caller stores the record in directly, without going
  // through _Hold.
  if (record)
    record->RefCnt++;
  return (YpGLTexture *)record;
}

void _FillTextureSizes()
{
  // Starts at 0 so that a query that writes nothing leaves the table empty; the next update then
  // sees a zero first entry and asks again.
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  Y3dGL_MaxTextureSize = max;
  _GLTexture_FillSizes(max, _GL_2DTextureSizes);
}

bool _SameCrop(const Y3d2DTexture *a, const Y3d2DTexture *b)
{
  // The rectangles are compared byte by byte, whether or not the textures have the crop flag set.
  return !memcmp(a->CropRect, b->CropRect, sizeof a->CropRect);
}

// A record of another texture of the scene that shows the same image with the
// same crop and holds an image of that size, or null.
YpGLTexture *_SharedRecord(Y3dScene *scene, Y3d2DTexture *texture, YpImage *image, bool cube,
                           int64_t width, int64_t height)
{
  // Without a scene there is no list of textures to search, so the caller falls back to a record
  // of its own.
  if (!scene)
    return nullptr;
  for (int64_t i = 0; i < scene->Textures_Count; i++) {
    Y3d2DTexture *other = scene->Textures[i];
    // Images match by address, not by content: two separately loaded copies of one picture get
    // separate records.
    if (!other || other == texture || !other->Image || &other->Image->Image != image ||
        !_SameCrop(other, texture))
      continue;
    // The size test matters for cube maps, whose record may hold a scaled copy: a record left
    // without an image, or with one of another size, is passed over.
    YpGLTexture *record = _Record(other, cube);
    if (record && record->Image && record->Image->Width == width &&
        record->Image->Height == height)
      return record;
  }
  return nullptr;
}

// The cube record's image: the source itself at the target size, else a
// copy scaled to it (none when scaling fails).
void _SetCubeImage(Y3d2DTexture *texture, YpGLTexture *record, YpImage *image, int64_t width,
                   int64_t height)
{
  if (image->Width == width && image->Height == height) {
    // No copy is made here; the record just takes another reference to the source image.
    _Hold(&record->Image, image);
    return;
  }
  printf("%s() %s:%d   Scaling LGLImage_CUBE '%s': %lld x %lld -> %lld x %lld\n",
         "_GL_SceneTextureGetGLImage", Y_FILE_NAME, __LINE__,
         texture->FileName ? texture->FileName : "", (long long)image->Width,
         (long long)image->Height, (long long)width, (long long)height);
  fflush(stdout);
  YpImage *scaled = (YpImage *)YObject_New(&YpImage_class);
  // The arguments scale to the target size; a failed result is deleted here because no field holds
  // it yet.
  if (scaled && !YpImage_Scale(image, scaled, width, height, 8, 1, 0.5, nullptr, nullptr)) {
    _Y_Delete(&scaled->Header);
    scaled = nullptr;
  }
  // The old image goes even if scaling failed. The record then has no image, and
  // Y3dTexture_GLSetImage leaves without uploading.
  _Hold(&record->Image, (YpImage *)nullptr);
  if (scaled)
    _Hold(&record->Image, scaled);
}

// Calls the procedural texture shader's image slot, which may replace the
// image.
typedef void (*_ImageSlot)(void *scene, Y3d2DTexture *texture, void *mapper, void *, void *,
                           void *, void *, YpImage **image);
void _ProceduralImage(void *scene, Y3d2DTexture *texture, void *mapper, YpImage **image)
{
  if (!texture->TextureShader)
    return;
  // The shader object begins with a pointer to its class, and slot 2 of that class's Family table
  // is the image slot. On entry *image may be null, when the texture has no image of its own, and
  // the slot can supply one.
  const Y3d2DTextureShaderClass *cls = *(Y3d2DTextureShaderClass *const *)texture->TextureShader;
  if (cls && cls->Family[2])
    ((_ImageSlot)cls->Family[2])(scene, texture, mapper, nullptr, nullptr, nullptr, nullptr, image);
}

void _TexImage(GLenum target, int level, const _GLTextureFormat &f, int64_t w, int64_t h,
               const void *data)
{
  glTexImage2D(target, level, f.Internal, (GLsizei)w, (GLsizei)h, 0, f.Format, f.Type, data);
  // The error is read right after the upload so that the printed size and formats belong to the
  // call that failed, unless an older error was still pending.
  if (_GLVerbose())
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
      printf("%s() %s:%d  %d  LInternalFormat 0x%04x  %lld x %lld  LFormat 0x%04x  LType 0x%04x  "
             "LBuffer %p\n",
             __func__, Y_FILE_NAME, __LINE__, (int)e, (unsigned)f.Internal, (long long)w,
             (long long)h, (unsigned)f.Format, (unsigned)f.Type, data);
      fflush(stdout);
    }
}

void _SetPixelStore(GLint rowLength)
{
  // Row length 0 means that rows are as wide as the uploaded picture; a larger value lets GL step
  // over the neighbouring tiles. Alignment 1 is needed because rows are packed: a 5-pixel row of
  // one-byte gray takes 5 bytes, while GL's default of 4 would step 8.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  _ReportGLError("GL_UNPACK_ROW_LENGTH");
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
  _ReportGLError("GL_UNPACK_IMAGE_HEIGHT");
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  _ReportGLError("GL_UNPACK_ALIGNMENT");
}

YpImage *_Level(Y3d2DTexture *texture, YpGLTexture *record, int64_t level)
{
  // Level 0 is the record's own image and is not in the mip list, so GLMipMaps[0] is GL level 1.
  // The level must not exceed GLMipMaps_Count.
  return level == 0 ? record->Image : texture->GLMipMaps[level - 1];
}

void _Upload2D(Y3d2DTexture *texture, YpGLTexture *record)
{
  _SetPixelStore(0);
  // The bound is inclusive because level 0 comes on top of the chain: with three mip images,
  // levels 0 to 3 are uploaded.
  for (int64_t level = 0; level <= texture->GLMipMaps_Count; level++) {
    YpImage *image = _Level(texture, record, level);
    _GLTextureFormat f{};
    if (!image || !_GetGLFormat(image, texture->ColorSpace, &f))
      continue;
    _TexImage(GL_TEXTURE_2D, (int)level, f, image->Width, image->Height, f.Data);
  }
  // Set even when a level was skipped for lack of a format, so the next setup does not try the
  // same upload again.
  record->Uploaded = 1;
}

const GLenum _PX = GL_TEXTURE_CUBE_MAP_POSITIVE_X, _NX = GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
             _PY = GL_TEXTURE_CUBE_MAP_POSITIVE_Y, _NY = GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
             _PZ = GL_TEXTURE_CUBE_MAP_POSITIVE_Z, _NZ = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;

// The face whose top-left tile is (column, row) of an image of row length
// rowPixels, uploaded through the row length set before.
void _UploadTile(GLenum face, int level, const _GLTextureFormat &f, int64_t rowPixels,
                 int64_t column, int64_t row, int64_t size)
{
  // Whole tile rows are skipped first, then tiles within the row. For a 300 x 400 RGBA byte image
  // with 100-pixel faces, tile (1, 1) starts at (1 * 100 * 300 + 1 * 100) * 4 = byte 120400.
  const uint8_t *p = f.Data + (row * size * rowPixels + column * size) * f.BytesPerPixel;
  _TexImage(face, level, f, size, size, p);
}

// A face of the vertical cross, turned by 180 degrees: its pixels in reverse
// order.
void _UploadTurnedTile(GLenum face, int level, const _GLTextureFormat &f, int64_t rowPixels,
                       int64_t row, int64_t size)
{
  const int64_t bpp = f.BytesPerPixel;
  std::vector<uint8_t> turned((size_t)(size * size * bpp));
  // The added size skips one tile: the turned faces all lie in the middle column of the cross.
  const uint8_t *tile = f.Data + (row * size * rowPixels + size) * bpp;
  for (int64_t y = 0; y < size; y++) {
    // Rows are read bottom up and pixels right to left. With size 2, the target pixel (0, 0) comes
    // from (1, 1) of the tile and (1, 0) from (0, 1).
    const uint8_t *src = tile + (size - 1 - y) * rowPixels * bpp;
    uint8_t *dst = turned.data() + y * size * bpp;
    for (int64_t x = 0; x < size; x++)
      memcpy(dst + x * bpp, src + (size - 1 - x) * bpp, (size_t)bpp);
  }
  // The turned copy is packed without gaps, so the caller must have put the row length back to 0.
  _TexImage(face, level, f, size, size, turned.data());
}

void _UploadCubeLevel(Y3d2DTexture *texture, YpGLTexture *record, int level, YpImage *image)
{
  _GLTextureFormat f{};
  if (!image || !_GetGLFormat(image, texture->ColorSpace, &f))
    return;
  // A third of the width is the face size for the cross and the 3 x 2 layout; in the strip a face
  // is as wide as the image.
  const int64_t w = image->Width, h = image->Height, face = w / 3;
  // The tiling is worked out from this level's own size, so each mip image has to keep the
  // proportions of the layout.
  switch (_GLTexture_CubeTiling(w, h)) {
  case _CUBE_CROSS:
    // With 100-pixel faces in a 300-pixel image, GL reads 100 pixels and then moves on 300 to
    // reach the next row of the same face.
    _SetPixelStore((GLint)w);
    _UploadTile(_PX, level, f, w, 0, 1, face);
    _UploadTile(_NZ, level, f, w, 1, 1, face);
    _UploadTile(_NX, level, f, w, 2, 1, face);
    // The remaining faces come from packed copies; the full image width as row length would make
    // GL read past their end.
    _SetPixelStore(0);
    _UploadTurnedTile(_PY, level, f, w, 0, face);
    _UploadTurnedTile(_NY, level, f, w, 2, face);
    _UploadTurnedTile(_PZ, level, f, w, 3, face);
    break;
  case _CUBE_3X2: {
    _SetPixelStore((GLint)w);
    // Indexed by tile row, then column: the negative faces fill the upper row and the positive
    // ones the lower.
    const GLenum faces[2][3] = {{_NX, _NY, _NZ}, {_PX, _PY, _PZ}};
    for (int row = 0; row < 2; row++)
      for (int column = 0; column < 3; column++)
        _UploadTile(faces[row][column], level, f, w, column, row, face);
    break;
  }
  case _CUBE_STRIP: {
    // Here a tile row is a whole image row, so no pixels need skipping between rows.
    _SetPixelStore(0);
    const GLenum faces[6] = {_NX, _PX, _NY, _PY, _NZ, _PZ};
    for (int i = 0; i < 6; i++)
      _UploadTile(faces[i], level, f, w, 0, i, w);
    break;
  }
  default: {
    printf("%s() %s:%d  MIP %d %sCould not identify cube-map tiling%s %s%s%s %lldx%lld\n",
           "Y3dTexture_GLSetImage", Y_FILE_NAME, __LINE__, level, YCodeYellow, YCodeNormal,
           YCodeCyan, texture->FileName ? texture->FileName : "", YCodeNormal,
           (long long)record->Image->Width, (long long)record->Image->Height);
    fflush(stdout);
    // An image that cannot be cut shows the placeholder on all six faces; without a placeholder,
    // or a format for it, this level is not uploaded.
    YpImage *missing = Y3d_NotFound2DTextureImage ? &Y3d_NotFound2DTextureImage->Image : nullptr;
    _GLTextureFormat m{};
    if (!missing || !_GetGLFormat(missing, texture->ColorSpace, &m))
      break;
    _SetPixelStore(0);
    for (GLenum face : {_PX, _NX, _PY, _NY, _PZ, _NZ})
      _TexImage(face, level, m, missing->Width, missing->Height, m.Data);
  }
  }
  _ReportGLError("cube-map level");
}

void _UploadCube(Y3d2DTexture *texture, YpGLTexture *record)
{
  // Uploaded stays 0 on this path, which Y3dTexture_GLSetImage takes as the sign to set no
  // cube-map filtering.
  if (!(Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)) {
    YDiag(YCodeRed, "No cubemap support");
    return;
  }
  for (int64_t level = 0; level <= texture->GLMipMaps_Count; level++)
    _UploadCubeLevel(texture, record, (int)level, _Level(texture, record, level));
  record->Uploaded = 1;
}

// Both records' uploaded flags, the two low GPU flags and the mip levels go.
void _ResetImageState(Y3d2DTexture *texture)
{
  // The GL names and the held images are kept, so a later upload can reuse them. A record shared
  // with other textures is marked for upload for them as well.
  for (bool cube : {false, true})
    if (YpGLTexture *record = _Record(texture, cube))
      record->Uploaded = 0;
  texture->GPUFlags &= (uint8_t)~0x3;
  _FreeMipMaps(texture);
}

// Builds the mip chain of the record's image; false when none was made.
bool _MakeMipMaps(Y3d2DTexture *texture, YpGLTexture *record, bool cube)
{
  YpImage *image = record->Image;
  if (!image)
    return false;
  // The grid of faces is handed to the mip builder. 768 x 512 gives 256 on both sides of the first
  // test, so 3 across and 2 down; 256 x 1536 passes the second, so 1 across and 6 down.
  int64_t across = 1, down = 1;
  if (cube) {
    if (image->Width / 3 == image->Height / 2)
      across = 3, down = 2;
    else if (6 * image->Width == image->Height)
      across = 1, down = 6;
    else
      return false; // a vertical cross gets no mip levels
  }
  Y3d_CreateMIPMaps(image, &YpImage_class, &texture->GLMipMaps, &texture->GLMipMaps_Count,
                    &texture->GLMipMaps_CountAllocated, across, down);
  return texture->GLMipMaps_Count > 0;
}

void _SetTexGen(GLenum mode, bool s, bool t, bool r)
{
  // Three modes suffice for four switches: Q is always off, so the index never reaches a fourth
  // entry.
  const GLenum coords[3] = {GL_S, GL_T, GL_R};
  const GLenum caps[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                          GL_TEXTURE_GEN_Q};
  const bool on[4] = {s, t, r, false};
  for (int i = 0; i < 4; i++) {
    if (on[i]) {
      glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, (GLint)mode);
      glEnable(caps[i]);
    } else {
      glDisable(caps[i]);
    }
  }
}

void _SetWrap(GLenum target, GLint s, GLint t)
{
  glTexParameteri(target, GL_TEXTURE_WRAP_S, s);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, t);
}

void _EnableTarget2D()
{
  // In fixed-function GL an enabled cube map or rectangle target takes precedence over 2D, so one
  // left on by an earlier draw would hide this texture.
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_RECTANGLE);
  // GL reports an error for the cube-map switch where the extension is absent, hence the test.
  if (Yp_GPUInfo.CapsB & YPGPU_B_CUBE_MAP)
    glDisable(GL_TEXTURE_CUBE_MAP);
}

// Binds the record of the target, preparing it when it is missing or holds no
// image; null when none could be made.
YpGLTexture *_PrepareAndBind(Y3d2DTexture *texture, Y3dTextureMapper *mapper, Y3dScene *scene,
                             bool cube)
{
  YpGLTexture *record = _Record(texture, cube);
  if (!record || !record->Image) {
    Y3dScene_TextureUpdateGLImage(scene, texture, mapper, nullptr);
    // Read again because the update may have created the record or replaced it with one shared
    // from another texture.
    record = _Record(texture, cube);
  }
  if (!record)
    return nullptr;
  glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, record->Names[record->CurrentName]);
  return record;
}

} // namespace

// --- the format table and the size rules ---------------------------------

namespace {
// One pixel layout an image can hold, with the GL arguments that upload it. BytesPerPixel has to
// agree with Format and Type, because the cube tile offsets are computed from it.
struct _FormatRow {
  int32_t PixelType, Channels, ComponentType;
  GLint Internal, FloatInternal; // FloatInternal: with float textures; 0: as Internal
  GLenum Format, Type;
  int32_t BytesPerPixel;
};
enum { _SRGB_CHOICE = -1 }; // GL_SRGB8_ALPHA8 with colour space 2, else GL_RGBA
// The order is the order of preference, since the first row with a matching buffer wins. Plain
// numbers 1 to 4 as Internal are GL's old component counts, which leave the stored precision to
// the driver.
const _FormatRow _FormatTable[] = {
    {YpPIXEL_RGBA, 4, 11, 4, GL_RGBA16F, GL_RGBA, GL_FLOAT, 16},
    {YpPIXEL_RGBA, 4, 5, GL_RGBA, 0, GL_RGBA, GL_UNSIGNED_SHORT, 8},
    {YpPIXEL_RGBA, 4, 4, GL_RGBA, 0, GL_RGBA, GL_SHORT, 8},
    {YpPIXEL_RGBA, 4, 3, _SRGB_CHOICE, 0, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {YpPIXEL_RGB, 3, 11, 3, GL_RGB16F, GL_RGB, GL_FLOAT, 12},
    {YpPIXEL_RGB, 3, 5, 4, 0, GL_RGB, GL_UNSIGNED_SHORT, 6},
    {YpPIXEL_RGB, 3, 4, 4, 0, GL_RGB, GL_SHORT, 6},
    {YpPIXEL_RGB, 4, 3, _SRGB_CHOICE, 0, GL_RGBA, GL_UNSIGNED_BYTE, 4},
    {YpPIXEL_RG, 2, 3, GL_RG, 0, GL_RG, GL_UNSIGNED_BYTE, 2},
    {YpPIXEL_GRAYA, 2, 5, 2, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, 4},
    {YpPIXEL_GRAYA, 2, 4, 2, 0, GL_LUMINANCE_ALPHA, GL_SHORT, 4},
    {YpPIXEL_GRAYA, 2, 3, 2, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
    {YpPIXEL_GRAY, 1, 5, 1, 0, GL_LUMINANCE, GL_UNSIGNED_SHORT, 2},
    {YpPIXEL_GRAY, 1, 4, 1, 0, GL_LUMINANCE, GL_SHORT, 2},
    {YpPIXEL_GRAY, 1, 3, 1, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
};

YpPixelBuffer *_Buffer(YpImage *image, const _FormatRow &row)
{
  for (int64_t i = 0; i < image->PixelBuffers_Count; i++) {
    YpPixelBuffer *b = image->PixelBuffers[i];
    // Type, channel count and component type must all match, and a buffer without pixels is passed
    // over as if it were absent.
    if (b && b->Data && b->Format.PixelType == row.PixelType &&
        b->Format.Channels == row.Channels && b->Format.ComponentType == row.ComponentType)
      return b;
  }
  return nullptr;
}
} // namespace

const uint8_t *_GetGLFormat(YpImage *image, int colorSpace, _GLTextureFormat *out)
{
  *out = {};
  if (!image)
    return nullptr;
  // The table is the outer loop, so its order decides, not the order of the image's buffers: an
  // image with a byte RGBA buffer first and a float RGBA buffer second is uploaded from the float
  // one.
  for (const _FormatRow &row : _FormatTable) {
    YpPixelBuffer *buffer = _Buffer(image, row);
    if (!buffer)
      continue;
    GLint internal = row.Internal;
    if (internal == _SRGB_CHOICE)
      internal = colorSpace == 2 ? GL_SRGB8_ALPHA8 : GL_RGBA;
    else if (row.FloatInternal && (Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_FLOAT))
      internal = row.FloatInternal;
    *out = {buffer->Data, internal, row.Format, row.Type, row.BytesPerPixel};
    return out->Data;
  }
  // Room for 48 characters for each of 16 formats plus 64; an image with more buffers prints an
  // empty list instead.
  char formats[48 * 16 + 64];
  printf("%s() %s:%d  %sIMPLEMENT ME%s  [%s]\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
         YCodeNormal,
         image->PixelBuffers_Count <= 16 ? YpImage_PixelFormatsToString(image, formats) : "");
  fflush(stdout);
  return nullptr;
}

void _GLTexture_FillSizes(int64_t maxSize, int64_t sizes[21])
{
  int n = 0;
  // Stopping at 20 entries keeps the last slot for the terminating zero. A maximum of 3000 gives 1
  // to 2048, twelve entries, and a zero in sizes[12]; a maximum of 0 gives an empty table.
  for (int64_t size = 1; n < 20 && size <= maxSize; size <<= 1)
    sizes[n++] = size;
  sizes[n] = 0;
}

int64_t _GLTexture_SnapSize(const int64_t *sizes, int64_t value)
{
  // An empty table imposes no sizes, so the value passes through unchanged.
  if (!sizes[0])
    return value;
  if (value < sizes[0])
    return sizes[0];
  // With a table up to 2048, 1000 becomes 1024, 5000 becomes 2048, and 768, which is 256 away from
  // both 512 and 1024, becomes 512.
  int64_t best = sizes[0], distance = INT64_MAX;
  for (const int64_t *s = sizes; *s; s++) {
    if (*s == value)
      return value;
    const int64_t d = *s > value ? *s - value : value - *s;
    if (d < distance)
      best = *s, distance = d; // the first entry of a tie, the smaller, stays
  }
  return best;
}

void _GLTexture_CubeSize(const int64_t *sizes, int64_t width, int64_t height, int64_t size[2])
{
  // The face is snapped, not the whole width, since three faces side by side are not a power of
  // two. 1200 x 800 has a face of 400, which snaps to 512, giving 1536 x 1024.
  const int64_t face = width / 3;
  if (face == height / 4 || face == height / 2) {
    const int64_t snapped = _GLTexture_SnapSize(sizes, face);
    size[0] = 3 * snapped;
    size[1] = (face == height / 4 ? 4 : 2) * snapped;
    return;
  }
  // Everything else is treated as a strip of six, even an image of no known tiling. The smaller of
  // the two snapped sides is used so that faces come out square: 100 x 600 becomes 128 x 768.
  const int64_t a = _GLTexture_SnapSize(sizes, width), b = _GLTexture_SnapSize(sizes, height / 6);
  size[0] = a < b ? a : b;
  size[1] = 6 * size[0];
}

int _GLTexture_CubeTiling(int64_t width, int64_t height)
{
  const int64_t face = width / 3;
  // Without the lower bound a tiny image would match on zero: 1 x 3 gives 1 / 3 == 3 / 4, both 0.
  // Because the divisions round down, a slightly uneven 301 x 400 still counts as a cross.
  if (width >= 3 && face == height / 4)
    return _CUBE_CROSS;
  if (width >= 3 && face == height / 2)
    return _CUBE_3X2;
  if (width != 0 && width == height / 6)
    return _CUBE_STRIP;
  return _CUBE_NONE;
}

// --- the record class and the exported calls -----------------------------

YClass YpGLTexture_class = {(char *)"YpGLTexture", sizeof(YpGLTexture), nullptr, nullptr, 0,
                            nullptr, 0, 0, 0, nullptr, 0, 0, _GLTexture_Init, nullptr,
                            _GLTexture_Free};

uint32_t Y3dTextureMapper_GetGLTarget(const Y3dTextureMapper *mapper)
{
  return _IsCubeMapper((const YObject *)mapper) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

int Y3dScene_TextureUpdateGLImage(void *sceneData, Y3d2DTexture *texture, void *mapperData, void *)
{
  // Returns 1 once a record is bound and handed to filtering and upload, and 0 when there is no
  // texture, no image with content or no new record.
  if (!texture)
    return 0;
  Y3dScene *scene = (Y3dScene *)sceneData;
  const bool cube = _IsCubeMapper((const YObject *)mapperData);
  YpImage *image = texture->Image ? &texture->Image->Image : nullptr;
  // Runs before the test for content because a procedural texture may get its image only here.
  _ProceduralImage(scene, texture, mapperData, &image);
  if (!image || !YpImage_HasContent(image))
    return 0;
  // Filled on first use, as the limit can be asked only with a current GL context.
  if (!_GL_2DTextureSizes[0])
    _FillTextureSizes();

  // Entries 2 and 3 are the last column and row inside the crop, hence the + 1: columns 10 to 19
  // are 10 pixels wide.
  const int32_t *crop = texture->CropRect;
  if ((texture->DisplayFlags & _CROPPED) && crop[2] > 0 && crop[3] > 0) {
    printf("Cropped\n");
    Y3d2DTexture_Print(texture, 1);
    printf("CropSize: %d-%d, %d-%d %dx%d\n", crop[0], crop[2] + 1, crop[1], crop[3] + 1,
           crop[2] + 1 - crop[0], crop[3] + 1 - crop[1]);
    fflush(stdout);
  }

  // 2D images keep their own size; only cube maps are brought to a snapped one.
  int64_t size[2] = {image->Width, image->Height};
  if (cube)
    _GLTexture_CubeSize(_GL_2DTextureSizes, image->Width, image->Height, size);
  YObject **field = _RecordField(texture, cube);
  YpGLTexture *record = _SharedRecord(scene, texture, image, cube, size[0], size[1]);
  if (record) {
    _Hold((YpGLTexture **)field, record);
    // The old chain may have been made from another image; an empty one makes the filtering call
    // below build it anew.
    _FreeMipMaps(texture);
  } else {
    if (!*field && !(*field = (YObject *)_NewRecord()))
      return 0;
    record = (YpGLTexture *)*field;
    _FreeMipMaps(texture);
    if (cube)
      _SetCubeImage(texture, record, image, size[0], size[1]);
    else
      _Hold(&record->Image, image);
  }

  // A reference, so that the new name lands in the record. A shared record normally brings its
  // name along and no further GL texture is made.
  uint32_t &name = record->Names[record->CurrentName];
  if (!name) {
    glGenTextures(1, &name);
    if (_GLVerbose()) {
      printf("%s() %s:%d  %lldx%lld Added to OpenGL as: %d\n", __func__, Y_FILE_NAME, __LINE__,
             (long long)size[0], (long long)size[1], (int)name);
      fflush(stdout);
    }
  }
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glBindTexture(target, name);
  // Filtering goes first because it builds missing mip levels, so that the upload after it covers
  // the whole chain.
  Y3dTexture_GLSetFiltering(texture, record, target, (Y3dTextureMapper *)mapperData);
  Y3dTexture_GLSetImage(texture, (Y3dTextureMapper *)mapperData);
  return 1;
}

void Y3dTexture_GLSetImage(Y3d2DTexture *texture, Y3dTextureMapper *mapper)
{
  // The caller must have bound this record's GL texture to the target, since the uploads below do
  // not bind anything.
  if (!texture)
    return;
  if (!mapper) {
    _ResetImageState(texture);
    return;
  }
  const bool cube = _IsCubeMapper(&mapper->Header);
  YpGLTexture *record = _Record(texture, cube);
  if (!record || !record->Image)
    return;
  if (cube) {
    _UploadCube(texture, record);
    if (!record->Uploaded)
      return;
  } else {
    _Upload2D(texture, record);
  }
  // Repeated after the upload because the minifying filter and the LOD limit depend on how many
  // levels there are now.
  Y3dTexture_GLSetFiltering(texture, record, cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, mapper);
}

void Y3dTexture_GLSetFiltering(Y3d2DTexture *texture, YpGLTexture *record, uint32_t target,
                               Y3dTextureMapper *mapper)
{
  // With name 0 the calls below would change GL's default texture instead of this one.
  if (!texture || !record || !record->Names[record->CurrentName])
    return;
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, texture->MagFilter == 1 ? GL_LINEAR : GL_NEAREST);
  // New levels have to be uploaded, and that upload calls back here. By then the count is above 0,
  // so the inner call builds nothing and the nesting ends after one round.
  if (texture->UseMipmaps && texture->GLMipMaps_Count == 0 &&
      _MakeMipMaps(texture, record, target == GL_TEXTURE_CUBE_MAP))
    Y3dTexture_GLSetImage(texture, mapper);
  if (texture->GLMipMaps_Count == 0) {
    // A mipmap filter on a texture without its levels would make it incomplete, and GL would then
    // draw as if it were not there.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  } else {
    glTexParameterf(target, GL_TEXTURE_MIN_LOD, 0.0f);
    // The count is also the number of the last level: three mip images give a range of 0 to 3.
    glTexParameterf(target, GL_TEXTURE_MAX_LOD, (float)texture->GLMipMaps_Count);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (Yp_GPUInfo.CapsB & YPGPU_B_ANISOTROPIC) {
      // At most 3 even when the hardware offers more: a limit of 16 gives 3, a limit of 2 stays 2.
      // A value of 1 turns anisotropic filtering off.
      const float most = Yp_GPUInfo.MaxAnisotropy < 3.0f ? Yp_GPUInfo.MaxAnisotropy : 3.0f;
      glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      texture->AnisotropicFiltering ? most : 1.0f);
    }
  }
  const GLfloat white[4] = {1, 1, 1, 1};
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, white);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Y3dTexture_GLSetup skips the filtering while this is set; Y3dTexture_GLFilteringInvalidate
  // clears it.
  record->FilteringValid = 1;
}

YpGLTexture *Y3dTexture_GLFilteringInvalidate(Y3d2DTexture *texture)
{
  if (!texture)
    return nullptr;
  // Makes no GL call: the parameters are set again at the next setup. The result is the cube
  // record, which may be null even if the 2D one exists.
  for (bool cube : {false, true})
    if (YpGLTexture *record = _Record(texture, cube))
      record->FilteringValid = 0;
  return _Record(texture, true);
}

void Y3dTexture_GLImagesFree(Y3d2DTexture *texture)
{
  if (!texture)
    return;
  for (bool cube : {false, true})
    if (YpGLTexture *record = _Record(texture, cube)) {
      // Only the image is dropped; the GL names stay. The next setup sees a record without an
      // image and prepares it again, also for textures that share the record.
      _Release((YObject **)&record->Image);
      record->Uploaded = 0;
    }
}

void Y3dGL_TextureFreeGLTextures(Y3d2DTexture *texture)
{
  if (!texture)
    return;
  // Gives up the records themselves, not just their images, so the next setup has to find a shared
  // record or make a new one.
  for (bool cube : {false, true})
    _Release(_RecordField(texture, cube));
  _FreeMipMaps(texture);
}

void Y3dGL_BindTextureToUnit(int32_t unit, uint32_t name)
{
  const GLenum target = YpGPUFrameBuffer_TextureTarget();
  // The unit stays active afterwards, so later texture calls act on it until another is selected.
  glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
  glEnable(target);
  glBindTexture(target, name);
  // GL's default minifying filter expects mip levels; linear lets a texture with just one level be
  // sampled.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

YpGLTexture *Y3dTexture_GLSetup(Y3d2DTexture *texture, Y3dTextureMapper *mapper, Y3dScene *scene)
{
  if (!texture)
    return nullptr;
  const int64_t start = Y_GetMicroseconds();
  const YClass *c = mapper ? mapper->Header.Class : nullptr;
  YpGLTexture *record = nullptr;

  // The cube path returns by itself, so the 2D wrap modes and the timing report below never apply
  // to it.
  if (_IsCubeMapper((const YObject *)mapper)) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE);
    glEnable(GL_TEXTURE_CUBE_MAP);
    if (!(record = _PrepareAndBind(texture, mapper, scene, true)))
      return nullptr;
    // Usually already done when the record was just prepared; this catches records whose flag was
    // cleared since.
    if (!record->Uploaded)
      Y3dTexture_GLSetImage(texture, mapper);
    // Plain and refraction cube mappers both look up by the normal; only the reflection mapper
    // uses the reflected view direction.
    const GLenum mode = c == &Y3dTextureMapperCubeMapReflection_class.Core ? GL_REFLECTION_MAP
                                                                           : GL_NORMAL_MAP;
    // A cube map is addressed by a direction, so all three coordinates are generated.
    _SetTexGen(mode, true, true, true);
    _SetWrap(GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    if (!record->FilteringValid)
      Y3dTexture_GLSetFiltering(texture, record, GL_TEXTURE_CUBE_MAP, mapper);
    return record;
  }

  _EnableTarget2D();
  if (!(record = _PrepareAndBind(texture, mapper, scene, false)))
    return nullptr;
  if (!record->Uploaded)
    Y3dTexture_GLSetImage(texture, mapper); // without a mapper: the GL image state is reset
  if (!mapper) {
    _SetTexGen(0, false, false, false);
    _SetWrap(GL_TEXTURE_2D, GL_REPEAT, GL_REPEAT);
  } else if (c == &Y3dTextureMapperEnvMap_class.Core) {
    // A sphere map is a flat picture, so only S and T are generated.
    _SetTexGen(GL_SPHERE_MAP, true, true, false);
    _SetWrap(GL_TEXTURE_2D, GL_CLAMP, GL_CLAMP);
  } else {
    _SetTexGen(0, false, false, false);
    const GLfloat clear[4] = {0, 0, 0, 0};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, clear);
    // Repeating is enabled per axis only for a count above 1; otherwise the edge pixels continue
    // outward.
    _SetWrap(GL_TEXTURE_2D, mapper->SCount > 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE,
             mapper->TCount > 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  }
  if (!record->FilteringValid)
    Y3dTexture_GLSetFiltering(texture, record, GL_TEXTURE_2D, mapper);
  if (mapper && c != &Y3dTextureMapperEnvMap_class.Core) {
    const int64_t took = Y_GetMicroseconds() - start;
    // Reports setups that took more than 100000 microseconds, a tenth of a second.
    if (took > 100000) {
      char text[64];
      YpImage *image = texture->Image ? &texture->Image->Image : nullptr;
      printf("%s() %s:%d  %s[%s] took %s%s\n", __func__, Y_FILE_NAME, __LINE__, YCodeYellow,
             image && image->FileName ? image->FileName : "",
             YStr_MicrosecondsToString(took, text, 0), YCodeNormal);
      fflush(stdout);
    }
  }
  return record;
}
