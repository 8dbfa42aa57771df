// The images of a scene's textures: loading on demand, frame numbers in the
// names of image sequences, the scene file's folder as fallback for relative
// names, one image shared by every texture naming the same file, and the
// not-found image when nothing can be read. Also gathers the materials of
// geometry into the scene.
#include "y3d/SceneImages.h"

#include "MaterialSlots.h"
#include "SceneWalk.h"
#include "y3d/Face.h"
#include "y3d/Library.h"
#include "y3d/Mesh.h"
#include "y3d/PolyGroup.h"

#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Path.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelLookup.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// The widest zero padding a frame directive may ask for.
constexpr int _MaxFrameWidth = 32;

// The progress line of one load, printed at the end when verbose.
struct _Progress {
  // Stays empty on returns that come before a read or a reuse, which keeps the destructor silent.
  std::string Line;

  void Reading(const char *path, bool colourPath)
  {
    char buf[1040];
    if (colourPath)
      snprintf(buf, sizeof buf, "%sReading image: %s%s ", YCodeGreen, path, YCodeNormal);
    else
      snprintf(buf, sizeof buf, "%sReading image: %s ", YCodeNormal, path);
    Line = buf;
  }
  void Reusing(const YpImage *image)
  {
    char buf[1040];
    snprintf(buf, sizeof buf, " Reusing image:   %s (%lldx%lld)", image->FileName,
             (long long)image->Width, (long long)image->Height);
    Line = buf;
  }
  // Appends to the text set by Reading, so Reading has to come first; the size is known only after
  // the load.
  void Loaded(const YpImage *image)
  {
    char buf[64];
    snprintf(buf, sizeof buf, "Size: %lldx%lld ", (long long)image->Width,
             (long long)image->Height);
    Line += buf;
  }
  void Failed(int result)
  {
    if (!(Y3d_Verbosity & 1))
      return;
    while (Line.size() < 96)
      Line += ' ';
    printf("%s%sERROR%s: %s\n", Line.c_str(), YCodeRed, YCodeNormal, YResult_ToString(result));
  }
  // Runs at every return of a function that holds a _Progress, so the loaders need no print call
  // on their success paths.
  ~_Progress()
  {
    if ((Y3d_Verbosity & 1) && !Line.empty()) {
      printf("%s\n", Line.c_str());
      fflush(stdout);
    }
  }
};

// True only when the joined path and its terminator fit: snprintf returns the length the full text
// needs, so Y3D_IMAGE_PATH_MAX characters pass and one more fails. A folder that already ends in
// '/' gives a double slash, which POSIX path lookup treats as one.
bool _Join(char (&out)[Y3D_IMAGE_PATH_MAX + 1], const char *a, const char *b)
{
  return snprintf(out, sizeof out, "%s/%s", a, b) < (int)sizeof out;
}

bool _Relative(const char *path) { return path && path[0] != '/'; }

// The scene file's folder with its '/', or empty.
std::string _SceneDirectory(const Y3dScene *scene)
{
  if (!scene || !scene->FileName)
    return {};
  char buf[Y3D_IMAGE_PATH_MAX + 1];
  const char *dir = YStr_GetPathName(scene->FileName, buf, sizeof buf);
  return dir ? dir : "";
}

// Loads the path into the image; on "no such file" or "can not open" a
// relative name is tried again in the scene file's folder.
int _LoadWithFallback(const Y3dScene *scene, const char *path, const char *relativeName,
                      YpImage *image)
{
  int result = YpImage_LoadFromFile(path, nullptr, nullptr, image);
  // Any other result, success or a different error, is final. When no second attempt is possible
  // the first error is returned; otherwise the result of the second attempt replaces it.
  if (result != YRES_NO_SUCH_FILE && result != YRES_CANNOT_OPEN_FILE)
    return result;
  const std::string dir = _SceneDirectory(scene);
  char fallback[Y3D_IMAGE_PATH_MAX + 1];
  if (dir.empty() || !_Relative(relativeName) || !_Join(fallback, dir.c_str(), relativeName))
    return result;
  return YpImage_LoadFromFile(fallback, nullptr, nullptr, image);
}

// Y3dScene_TextureImageLoad compares against this same image, so a texture that shows it is tried
// again on the next call even without force.
void _SetNotFound(Y3d2DTexture *texture)
{
  Y3d2DTexture_SetImage(texture, Y3d_NotFound2DTextureImage);
}

// A "Files" texture loads its current frame image.
int _LoadFilesFrame(Y3dScene *scene, Y3d2DTexture *texture, int force, _Progress &progress)
{
  if (texture->CurrentFrame < 0 || texture->CurrentFrame >= texture->Frames_Count)
    return YRES_NOTHING_TO_DO;
  YpImage *frame = texture->Frames[texture->CurrentFrame];
  if (!frame || (frame->PixelBuffers_Count > 0 && !force))
    return YRES_NOTHING_TO_DO;
  // A copy, because the load works on the very image that owns the name and may replace it.
  std::string path = frame->FileName ? frame->FileName : "";
  progress.Reading(path.c_str(), true);
  const int result = _LoadWithFallback(scene, path.c_str(), path.c_str(), frame);
  if (result == YRES_SUCCESS) {
    YpImage_CorrectPixelValues(frame);
    Y3d2DTexture_SetImage(texture, (Y3dImage *)frame);
    progress.Loaded(frame);
  } else {
    progress.Failed(result);
    _SetNotFound(texture);
  }
  return result;
}

bool _IsFilesTexture(const Y3d2DTexture *texture)
{
  if (texture->Frames_Count <= 0 || !texture->TextureShader)
    return false;
  const Y3d2DTextureShaderClass *files = Y3d2DTextureShader_ClassByName("Files");
  // A texture shader begins with its class.
  return files && *(Y3d2DTextureShaderClass *const *)texture->TextureShader == files;
}

// The path to load for the texture (step 3), or an error; a frame directive
// whose frame differs from the texture's sets force.
int _TexturePath(const Y3d2DTexture *texture, const char *directory, double frameTime,
                 char (&path)[Y3D_IMAGE_PATH_MAX + 1], int *force)
{
  // An empty path with YRES_SUCCESS means the texture has no name; the caller first lets an image
  // already set stand and only then turns this into the not-found image.
  path[0] = 0;
  if (!texture->FileName)
    return YRES_SUCCESS;
  const char *name = YStr_GetFileName(texture->FileName);
  if (!name)
    return YRES_NO_FILE_NAME;
  const bool withDirectory = directory && *directory;
  if (!strchr(name, '%')) {
    if (withDirectory)
      return _Join(path, directory, name) ? YRES_SUCCESS : YRES_OVERFLOW;
    return snprintf(path, sizeof path, "%s", texture->FileName) < (int)sizeof path ? YRES_SUCCESS
                                                                                 : YRES_OVERFLOW;
  }
  // Compares the full times, not the frame numbers: with an ImageTime of 3.2, a frameTime of 3.7
  // still forces a read although both give frame 3.
  if (frameTime != texture->ImageTime)
    *force = 1;
  const int64_t frame = (int64_t)frameTime;
  if (!withDirectory)
    return _StrInsertInt(path, sizeof path, texture->FileName, frame);
  char expanded[Y3D_IMAGE_PATH_MAX + 1];
  if (int result = _StrInsertInt(expanded, sizeof expanded, name, frame))
    return result;
  return _Join(path, directory, expanded) ? YRES_SUCCESS : YRES_OVERFLOW;
}

} // namespace

// Copies the pattern and replaces its first frame directive by the number, padded with zeros:
// "img.%04d.png" with 7 gives "img.0007.png". A pattern without '%' is copied unchanged. The text
// is built aside and written at the end, so an error leaves destination untouched.
int _StrInsertInt(char *destination, size_t size, const char *pattern, int64_t number)
{
  if (!destination || !pattern || size == 0)
    return YRES_OVERFLOW;
  std::string out;
  const char *p = pattern;
  bool open = false, done = false;
  int width = 0;
  for (; *p && !done; p++) {
    if (!open) {
      if (*p == '%')
        open = true, width = 0;
      else
        out += *p;
    } else if (*p == '0' && width == 0) {
      // the zero flag: padding is always with zeros
    } else if (*p >= '0' && *p <= '9') {
      // Builds the width digit by digit: "%12d" gives 1, then 12. The clamp at each step keeps a
      // long row of digits from overflowing the int and keeps the padded number within the digits
      // buffer.
      width = width * 10 + (*p - '0');
      if (width > _MaxFrameWidth)
        width = _MaxFrameWidth;
    } else if (*p == 'd') {
      char digits[_MaxFrameWidth + 24];
      snprintf(digits, sizeof digits, "%0*" PRId64, width, number);
      out += digits;
      out += p + 1;
      done = true;
    } else {
      out += *p;
    }
    if (out.size() >= size)
      return YRES_OVERFLOW;
  }
  if (out.size() >= size)
    return YRES_OVERFLOW;
  memcpy(destination, out.c_str(), out.size() + 1);
  return YRES_SUCCESS;
}

// A "Files" texture goes its own way. For others the path is made, an image already set is kept,
// an image of the same path is borrowed from another texture, and only then is the file read.
// Without a scene there is neither sharing nor a fallback folder. out receives an image only if it
// is shared with another texture, with no reference added for the caller; after a fresh load it
// stays null.
int Y3dScene_TextureImageLoad(Y3dScene *scene, Y3d2DTexture *texture, const char *directory,
                              int force, Y3dImage **out, double frameTime)
{
  if (out)
    *out = nullptr;
  if (!texture)
    return YRES_NO_DESTINATION;
  _Progress progress;
  if (_IsFilesTexture(texture))
    return _LoadFilesFrame(scene, texture, force, progress);

  char path[Y3D_IMAGE_PATH_MAX + 1];
  const bool sequence = texture->FileName && strchr(texture->FileName, '%');
  // Has to run before the next test, because a changed frame time raises force here and so gets
  // past it.
  if (int result = _TexturePath(texture, directory, frameTime, path, &force))
    return result;
  if (texture->Image && texture->Image != Y3d_NotFound2DTextureImage && !force)
    return YRES_SUCCESS;
  if (!path[0]) {
    _SetNotFound(texture);
    return YRES_NO_FILE_NAME;
  }

  // Sharing: the last other texture of the scene with an image of this path.
  Y3dImage *reused = nullptr;
  for (int64_t i = 0; scene && i < scene->Textures_Count; i++) {
    Y3d2DTexture *other = scene->Textures[i];
    if (!other || other == texture || !other->Image ||
        !YStr_Equal(other->Image->Image.FileName, path))
      continue;
    reused = other->Image;
    // Taking over another texture's image clears force, as that file has been read already. If the
    // texture holds the shared image itself, force stays set and the file is read again below; the
    // texture's GL textures are freed first.
    if (texture->Image != reused) {
      Y3d2DTexture_SetImage(texture, reused);
      force = 0;
    } else if (force) {
      Y3dGL_TextureFreeGLTextures(texture);
    }
  }
  if (reused && !force) {
    progress.Reusing(&reused->Image);
    texture->PendingUpdates = 31;
    if (out)
      *out = reused;
    return YRES_SUCCESS;
  }

  // With force the file is read into the shared image itself, so the other textures that hold it
  // get the new pixels too.
  Y3dImage *image = reused;
  if (!image) {
    image = (Y3dImage *)YObject_New(&Y3dImage_class);
    if (!image)
      return YRES_NO_MEMORY;
    image->Image.Header.RefCnt = 1; // the creator's reference
  }
  progress.Reading(path, true);
  const int result = _LoadWithFallback(scene, path, texture->FileName, &image->Image);
  if (result == YRES_SUCCESS) {
    YpImage_CorrectPixelValues(&image->Image);
    Y3d2DTexture_SetImage(texture, image);
    progress.Loaded(&image->Image);
    // Stored only after a successful read, so later calls with the same time can keep the image
    // while other times force a read.
    if (sequence)
      texture->ImageTime = frameTime;
  } else {
    progress.Failed(result);
    _SetNotFound(texture);
  }
  if (reused) {
    texture->PendingUpdates = 31;
    if (out)
      *out = reused;
  } else {
    _Y_Delete(&image->Image.Header); // the texture keeps its own reference
  }
  return result;
}

// The image handed out carries a reference that the caller must release. Without out that
// reference is dropped at once, and the result just tells whether the file could be read.
int Y3dScene_ImageLoad(Y3dScene *scene, const char *path, Y3dImage **out)
{
  if (out)
    *out = nullptr;
  if (!path)
    return YRES_NO_FILE_NAME;
  _Progress progress;
  Y3dImage *found = nullptr;
  for (int64_t i = 0; scene && i < scene->Textures_Count; i++) {
    const Y3d2DTexture *t = scene->Textures[i];
    if (t && t->Image && YStr_Equal(t->Image->Image.FileName, path))
      found = t->Image;
  }
  if (found) {
    progress.Reusing(&found->Image);
    found->Image.Header.RefCnt++;
    if (out)
      *out = found;
    else
      _Y_Delete(&found->Image.Header);
    return YRES_SUCCESS;
  }
  Y3dImage *image = (Y3dImage *)YObject_New(&Y3dImage_class);
  if (!image)
    return YRES_NO_MEMORY;
  image->Image.Header.RefCnt = 1;
  progress.Reading(path, false);
  const int result = _LoadWithFallback(scene, path, path, &image->Image);
  if (result != YRES_SUCCESS) {
    progress.Failed(result);
    _Y_Delete(&image->Image.Header);
    return result;
  }
  progress.Loaded(&image->Image);
  if (out)
    *out = image;
  else
    _Y_Delete(&image->Image.Header);
  return YRES_SUCCESS;
}

namespace {

// Every poly group with a material of every mesh of every model from the
// root on, in depth-first order.
template <typename Visit> void _ForEachMeshMaterial(Y3dNode *root, Visit visit)
{
  // A material is visited once for each group that uses it, so visitors have to cope with repeats.
  y3d_scene::ForEachNodeFrom(root, [&](Y3dNode *node) {
    if (!y3d_scene::IsModel(node))
      return;
    const Y3dModel *model = (const Y3dModel *)node;
    for (int64_t i = 0; i < model->Objects_Count; i++) {
      const Y3dObject *object = model->Objects[i];
      if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dMesh_class.Core))
        continue;
      const Y3dMesh *mesh = (const Y3dMesh *)object;
      for (int64_t g = 0; g < mesh->PolyGroups_Count; g++)
        if (mesh->PolyGroups[g] && mesh->PolyGroups[g]->Material)
          visit(mesh->PolyGroups[g]->Material);
    }
  });
}

} // namespace

int64_t Y3dScene_NodeHrcReadTextures(Y3dScene *scene, Y3dNode *root, const char *directory,
                                     double frameTime)
{
  if (!root)
    return 0;
  Y3d2DTexture **textures = nullptr;
  int64_t count = 0, allocated = 0;
  // Gathers the textures first, each pointer once, so a texture used by several materials is
  // loaded a single time.
  _ForEachMeshMaterial(root, [&](Y3dMaterial *material) {
    for (int64_t t = 0; t < material->Textures_Count; t++)
      YLst_PointerAddAChk((void ***)&textures, &count, &allocated, 16, material->Textures[t]);
  });
  int64_t loaded = 0;
  for (int64_t i = 0; i < count; i++) {
    // Added before its load, so that the sharing search over the scene's textures can find it for
    // the ones that follow: two textures naming a.png can share one read, and both count as
    // loaded.
    if (scene)
      Y3dScene_TextureAdd(scene, textures[i]);
    // Zero also comes from a texture that already had its image, so the return value is not the
    // number of files read.
    if (Y3dScene_TextureImageLoad(scene, textures[i], directory, 0, nullptr, frameTime) == 0)
      loaded++;
  }
  free(textures);
  return loaded;
}

void Y3dMaterial_UpdateTextureImages(Y3dScene *scene, Y3dMaterial *material,
                                     const char *directory, double frameTime)
{
  if (!material)
    return;
  // All loads are done before the first display update. Their results are ignored: a texture whose
  // read failed goes on with the not-found image.
  for (int64_t t = 0; t < material->Textures_Count; t++)
    Y3dScene_TextureImageLoad(scene, material->Textures[t], directory, 0, nullptr, frameTime);
  for (int64_t t = 0; t < material->Textures_Count; t++)
    Y3d2DTexture_UpdateForDisplay(material, material->Textures[t], 1, 1, 5, 31);
}

int Y3dScene_NodeHrcHasTextures(Y3dNode *root)
{
  bool found = false;
  _ForEachMeshMaterial(root, [&](Y3dMaterial *material) {
    found = found || material->Textures_Count > 0;
  });
  return found ? 1 : 0;
}

int64_t Y3dScene_MaterialsAddFromObject(Y3dScene *scene, Y3dObject *object)
{
  if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
    return 0;
  int64_t added = 0;
  auto add = [&](Y3dMaterial *material) {
    if (material && Y3dScene_MaterialAdd(scene, material) > 0)
      added++;
  };
  const Y3dGeometry *geometry = (const Y3dGeometry *)object;
  // Level -1 stands for the object itself and 0 upwards for its LODs: with two LODs the loop runs
  // over -1, 0 and 1, without LODs just over -1.
  for (int64_t level = -1; level < geometry->LODs_Count; level++) {
    const YObject *g = level < 0 ? &object->Header : (const YObject *)geometry->LODs[level];
    y3d_materials::ForEachMaterialSlot(g, [&](y3d_materials::Slot, Y3dMaterial *material) {
      add(material);
    });
  }
  return added;
}

int64_t Y3dScene_MaterialsAddFromNodeHrc(Y3dScene *scene, Y3dNode *node)
{
  if (!node)
    return 0;
  int64_t added = 0;
  y3d_scene::ForEachBranchNode(node, [&](Y3dNode *n) {
    if (!y3d_scene::IsModel(n))
      return;
    const Y3dModel *model = (const Y3dModel *)n;
    for (int64_t i = 0; i < model->Objects_Count; i++)
      added += Y3dScene_MaterialsAddFromObject(scene, model->Objects[i]);
  });
  return added;
}
