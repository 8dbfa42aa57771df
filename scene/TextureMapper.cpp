// Texture mappers: the class record and its registry, the base record's
// Init, Copy, Free and Update, creating, converting and copying mappers and
// the mapper references of poly groups, and the matrices every mapper keeps.
#include "y3d/TextureMapper.h"

#include "y3d/Texture.h"
#include "ycore/ClassRegistry.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/ObjectList.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"
#include "ycore/Memory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "ComponentList.h"
#include "TextureMapperInternal.h"

using y3d_component::ClassByName;
using y3d_component::IsRegistered;

// Registry of classes added at run time, as an array of owned records plus its count.
// ClassRegister is the way in, ClassDeactivate empties a record's hooks, and ClassesFree releases
// the records and the array. The built-in classes sit in a separate null-terminated list that
// these functions only read.
Y3dTextureMapperClass **Y3d_TextureMapperClasses = nullptr;
int32_t Y3d_TextureMapperClasses_Count = 0;
// Owned by this global; ClassesFree clears and deletes it before it frees the class records.
Y3dTextureMapper *Y3d_FallbackTextureMapper = nullptr;

namespace {

// Core has to stay the first member of the class record: ClassRegister casts a YClass back to the
// full record, and ClassesFree passes the Core pointer to free().
YClass *_Core(Y3dTextureMapperClass *cls) { return &cls->Core; }

// Resets pointer and count along with the free, so freeing the same cache twice is harmless.
void _FreeBlock(Y3dTextureMapperViewCache &cache)
{
  free(cache.Data);
  cache.Data = nullptr;
  cache.Count = 0;
}

// The base fields a copy or a conversion carries over.
void _CopyCarried(const Y3dTextureMapper *s, Y3dTextureMapper *d)
{
  // Only settings are carried. Tiling modes and the Alternate flags are left to the callers that
  // want them, matrices go through _CopyMatrices, and owned blocks such as DisplayGeometry,
  // Distribution and the view caches must not be added here, since two mappers would then free the
  // same memory.
  d->Value = s->Value;
  memcpy(d->Pair, s->Pair, sizeof d->Pair);
  d->Rotation = s->Rotation;
  d->Word1 = s->Word1;
  d->MapSOffset = s->MapSOffset;
  d->MapTOffset = s->MapTOffset;
  d->SScaling = s->SScaling;
  d->TScaling = s->TScaling;
  d->SOffset = s->SOffset;
  d->TOffset = s->TOffset;
  d->SCount = s->SCount;
  d->TCount = s->TCount;
  memcpy(d->Scaling, s->Scaling, sizeof d->Scaling);
  memcpy(d->Translation, s->Translation, sizeof d->Translation);
  d->Value3 = s->Value3;
  d->Word64 = s->Word64;
  d->Word2 = s->Word2;
}

void _CopyMatrices(const Y3dTextureMapper *s, Y3dTextureMapper *d)
{
  // Copies six matrices in one go starting at MapperFrame, so it relies on them lying back to back
  // in the record. Putting another field between them or reordering them breaks this copy without
  // a compile error.
  memcpy(d->MapperFrame, s->MapperFrame, 6 * sizeof(Y3dMatrix));
}

} // namespace

// ---- The base record ----

void _Y3dTextureMapper_BaseInit(YObject *object)
{
  Y3dTextureMapper *m = (Y3dTextureMapper *)object;
  // The whole instance after the header starts cleared: classes without an
  // Init of their own find their fields zero.
  const size_t head = sizeof(YObject);
  // StructSize covers the fields a derived class adds. The larger of it and the base size is used,
  // so a missing class or a small StructSize still clears the whole base record.
  const int64_t size = object->Class ? object->Class->StructSize : (int64_t)sizeof *m;
  // The header is skipped because its name, reference count and class are already in use. Owned
  // pointers are overwritten without being freed, so a mapper that holds blocks must go through
  // Free first.
  memset((char *)m + head, 0, (size_t)(size > (int64_t)sizeof *m ? size : (int64_t)sizeof *m) - head);
  m->FrontBack = Y3DMAPPER_FRONT | Y3DMAPPER_BACK;
  m->Pair[0] = m->Pair[1] = 1;
  m->Value = 1;
  m->Rotation.Order = Y3DROTATION_ZYX;
  // Scalings start at 1 rather than 0 because Y3dTextureMapperPlanar_GetMatrix divides by them.
  m->SScaling = m->TScaling = 1;
  m->SCount = m->TCount = 1;
  m->Scaling[0] = m->Scaling[1] = m->Scaling[2] = 1;
  // Agrees with the counts of 1 set above, for which Y3dTextureMapper_SetTiling also gives SINGLE.
  m->TilingS = m->TilingT = Y3DTILING_SINGLE;
  m->Value3 = 3;
  for (float *matrix : {m->MapperFrame, m->ObjectToMapper, m->WorldToMapper,
                        m->WorldToMapperNormal, m->MapperToWorld, m->MapperToWorldNormal})
    Y3dMatrix_LoadIdentity(matrix);
}

namespace {

void _BaseCopy(YObject *source, YObject *destination)
{
  const Y3dTextureMapper *s = (const Y3dTextureMapper *)source;
  Y3dTextureMapper *d = (Y3dTextureMapper *)destination;
  // Starting from a cleared record leaves the copy with null block pointers and empty caches, so
  // source and copy never share memory that both would free. Fields beyond the base record are
  // cleared too and not copied here.
  _Y3dTextureMapper_BaseInit(destination);
  _CopyCarried(s, d);
  d->AlternateS = s->AlternateS;
  d->AlternateT = s->AlternateT;
  d->TilingS = s->TilingS;
  d->TilingT = s->TilingT;
  _CopyMatrices(s, d);
}

int _BaseFree(YObject *object)
{
  Y3dTextureMapper *m = (Y3dTextureMapper *)object;
  if (m->DisplayGeometry) {
    YObject *geometry = m->DisplayGeometry;
    // The field is emptied before the delete, so code reached from the delete cannot find the
    // geometry through this mapper.
    m->DisplayGeometry = nullptr;
    _Y_Delete(geometry);
  }
  free(m->Distribution);
  m->Distribution = nullptr;
  m->Distribution_Count = 0;
  free(m->WorkBlock2);
  m->WorkBlock2 = nullptr;
  // The entries go before the array that holds them; resetting the count afterwards makes a
  // repeated Free skip this loop.
  for (int64_t i = 0; i < m->WorkList_Count; i++)
    free(m->WorkList[i]);
  free(m->WorkList);
  m->WorkList = nullptr;
  m->WorkList_Count = 0;
  _FreeBlock(m->ViewCache1);
  m->ViewCache1_Word = 0;
  _FreeBlock(m->ViewCache2);
  _FreeBlock(m->ViewCache3);
  _FreeBlock(m->ViewCache4);
  // The blocks behind these bits are gone, and a bit left set would declare a freed cache usable.
  m->ViewFlags &= (uint8_t)~(Y3DMAPPERVIEW_CACHE2_VALID | Y3DMAPPERVIEW_CACHE4_VALID);
  return 0;
}

int _BaseUpdate(Y3dTextureMapper *m, const void *, int64_t, int32_t, Y3dPolyGroup *)
{
  // Marks caches 2 and 4 as stale but keeps their blocks allocated; only _BaseFree releases them.
  m->ViewFlags &= (uint8_t)~(Y3DMAPPERVIEW_CACHE2_VALID | Y3DMAPPERVIEW_CACHE4_VALID);
  return 0;
}

} // namespace

// Root of the mapper classes. ClassRegister makes it the SuperClass of a class that names none,
// which is how Y3dTextureMapper_CallUpdate reaches _BaseUpdate for such classes. It has no point
// mapping functions, so these pointers need a check before use.
Y3dTextureMapperClass Y3dTextureMapper_class = {
  .Core = {(char *)"Y3dTextureMapper", sizeof(Y3dTextureMapper), nullptr, nullptr, 0, nullptr,
           0, YCLASS_ACTIVE, 0, nullptr, 0, 0, _Y3dTextureMapper_BaseInit, _BaseCopy, _BaseFree},
  .Reserved1 = nullptr,
  .Update = _BaseUpdate,
  .MapPoint = nullptr,
  .InvMapPoint = nullptr,
  .Reserved2 = nullptr,
};

void _Y3dTextureMapper_ClearViewFlags(YObject *mapper, uint8_t bits)
{
  // Clears just the given bits and keeps the rest: flags 7 with bits 2 leave 5.
  if (mapper)
    ((Y3dTextureMapper *)mapper)->ViewFlags &= (uint8_t)~bits;
}

// ---- Registry ----

Y3dTextureMapperClass *Y3dTextureMapper_ClassRegister(const Y3dTextureMapperClass *templ)
{
  if (!templ || !templ->Core.Name)
    return nullptr;
  // Only the registry is searched here, so a built-in class is never taken as the existing record.
  Y3dTextureMapperClass *existing =
      ClassByName(Y3d_TextureMapperClasses, Y3d_TextureMapperClasses_Count, templ->Core.Name);
  // The shared helper counts in 64 bits while the registry's count has 32, hence the local
  // variable. It is written back before the failure check so that array and count stay in step.
  int64_t count = Y3d_TextureMapperClasses_Count;
  YClass *core = _YCoreClass_Enter(&templ->Core, existing ? &existing->Core : nullptr,
                                   sizeof(Y3dTextureMapperClass),
                                   (void ***)&Y3d_TextureMapperClasses, &count, nullptr, 0);
  Y3d_TextureMapperClasses_Count = (int32_t)count;
  if (!core)
    return nullptr;
  Y3dTextureMapperClass *cls = (Y3dTextureMapperClass *)core;
  core->Flags |= YCLASS_FAMILY | YCLASS_ACTIVE;
  core->ResFlags |= YCLASS_RES_FROM_DEFINITION;
  // A superclass that is already set is kept; only an empty one falls back to the base class.
  if (!core->SuperClass)
    core->SuperClass = &Y3dTextureMapper_class.Core;
  // Hooks are taken from the template exactly as given. A null there overwrites as well, so
  // registering a name again must supply every hook the class still needs.
  core->Init = templ->Core.Init;
  core->Copy = templ->Core.Copy;
  core->Free = templ->Core.Free;
  cls->Reserved1 = templ->Reserved1;
  cls->Update = templ->Update;
  cls->MapPoint = templ->MapPoint;
  cls->InvMapPoint = templ->InvMapPoint;
  cls->Reserved2 = templ->Reserved2;
  return cls;
}

Y3dTextureMapperClass *Y3dTextureMapper_ClassByName(const char *name)
{
  // Built-in classes are tried first and therefore win over a registered class of the same name.
  for (Y3dTextureMapperClass **c = Y3d_BuiltInTextureMapperClasses; *c; c++)
    if (YStr_Equal((*c)->Core.Name, name))
      return *c;
  return ClassByName(Y3d_TextureMapperClasses, Y3d_TextureMapperClasses_Count, name);
}

void Y3dTextureMapper_ClassDeactivate(Y3dTextureMapperClass *cls)
{
  // Classes outside the registry, and null, are left alone.
  if (!cls || !IsRegistered(Y3d_TextureMapperClasses, Y3d_TextureMapperClasses_Count, cls))
    return;
  _YCoreClass_Deactivate(_Core(cls));
  cls->Reserved1 = nullptr;
  // Y3dTextureMapper_CallUpdate tests this pointer, so mappers that still use the class simply
  // skip its own update.
  cls->Update = nullptr;
  cls->MapPoint = nullptr;
  cls->InvMapPoint = nullptr;
  cls->Reserved2 = nullptr;
}

void Y3dTextureMapper_ClassesFree(void)
{
  // The fallback goes while the class records still exist, since its class may be one of those
  // freed below.
  if (Y3d_FallbackTextureMapper) {
    YObject *fallback = &Y3d_FallbackTextureMapper->Header;
    Y3d_FallbackTextureMapper = nullptr;
    _Y_Delete(fallback);
  }
  for (int32_t i = 0; i < Y3d_TextureMapperClasses_Count; i++) {
    YClass *c = _Core(Y3d_TextureMapperClasses[i]);
    // The record itself is freed last because its object list, flags and name are still read after
    // the release. A name is freed only when the class is flagged as owning it.
    _YCoreClass_Release(c);
    free(c->Objects);
    if (c->Flags & YCLASS_NAME_OWNED)
      free(c->Name);
    free(c);
  }
  // Resetting pointer and count leaves an empty registry, so a second call does nothing.
  free(Y3d_TextureMapperClasses);
  Y3d_TextureMapperClasses = nullptr;
  Y3d_TextureMapperClasses_Count = 0;
}

// ---- Mapper objects ----

Y3dTextureMapper *Y3dTextureMapper_New(Y3dTextureMapperClass *cls)
{
  // A null class means a free-hand mapper.
  return (Y3dTextureMapper *)YObject_New(_Core(cls ? cls : &Y3dTextureMapperFreehand_class));
}

void Y3dTextureMapper_Init(Y3dTextureMapper *m)
{
  if (!m)
    return;
  m->Header.Name = nullptr;
  m->Header.RefCnt = m->Header.SelfRefCnt = 0;
  m->Header.Flags = (uint8_t)((m->Header.Flags & 0xF8) | YOBJECT_STATIC);
  // The class must be set before _Y3dTextureMapper_BaseInit, which reads StructSize from it. With
  // the base class, exactly one base record is cleared, which suits storage the caller provides. A
  // previous name is dropped without being freed.
  m->Header.Class = _Core(&Y3dTextureMapper_class);
  m->Header.Private = nullptr;
  _Y3dTextureMapper_BaseInit(&m->Header);
}

int Y3dTextureMapper_CallUpdate(Y3dTextureMapper *m, const void *vertices, int64_t count,
                                int32_t vertexSize, Y3dPolyGroup *group)
{
  if (!m)
    return YRES_NO_DATA;
  Y3dTextureMapperClass *cls = _Y3dTextureMapper_Class(m);
  // The superclass runs first, so a class's own update starts with the base's stale marks already
  // made. Only the direct superclass is called, and its result is ignored; the return value comes
  // from the class's own Update, or is 0 without one.
  Y3dTextureMapperClass *super = (Y3dTextureMapperClass *)cls->Core.SuperClass;
  if (super && super->Update)
    super->Update(m, vertices, count, vertexSize, group);
  // The comparison keeps an update from running twice should a class be its own superclass.
  return cls != super && cls->Update ? cls->Update(m, vertices, count, vertexSize, group) : 0;
}

void Y3dTextureMapper_SetTiling(Y3dTextureMapper *m)
{
  auto mode = [](int32_t count, uint8_t alternate) {
    // The count decides before the alternate flag: count 1 with the flag set is still SINGLE,
    // count 3 gives ALTERNATE with it and REPEAT without. The modes are derived values, so call
    // this again after changing SCount, TCount or the Alternate flags.
    return (uint8_t)(count < 2 ? Y3DTILING_SINGLE : alternate ? Y3DTILING_ALTERNATE : Y3DTILING_REPEAT);
  };
  m->TilingS = mode(m->SCount, m->AlternateS);
  m->TilingT = mode(m->TCount, m->AlternateT);
}

Y3dTextureMapper *Y3dTextureMapper_Convert(Y3dTextureMapper *source, Y3dTextureMapperClass *cls)
{
  Y3dTextureMapper *m = Y3dTextureMapper_New(cls);
  // Without a source the result is a plain new mapper. The source is neither changed nor released.
  if (!m || !source)
    return m;
  if (source->Header.Name)
    YObject_SetName(&m->Header, YStrDup(source->Header.Name), 0);
  _CopyCarried(source, m);
  _CopyMatrices(source, m);
  return m;
}

void Y3dTextureMappers_UpdateWorldToMapperMatrix(Y3dTextureMapper **mappers, int64_t count,
                                                 const float *world)
{
  Y3dMatrix inverse;
  if (world) {
    Y3dMatrix_Invert3x4(world, inverse);
    // The matrices are stored by columns, so these four elements are the bottom row. Setting it to
    // 0 0 0 1 completes the 3x4 inverse for the 4x4 product below.
    inverse[3] = inverse[7] = inverse[11] = 0;
    inverse[15] = 1;
  }
  for (int64_t i = 0; mappers && i < count; i++) {
    Y3dTextureMapper *m = mappers[i];
    if (!m)
      continue;
    // Without a world matrix, object space counts as world space and ObjectToMapper is used
    // unchanged.
    if (world)
      Y3dMatrix_Mult4x4_3(inverse, m->ObjectToMapper, m->WorldToMapper);
    else
      Y3dMatrix_Copy(m->ObjectToMapper, m->WorldToMapper);
    // The order matters, as each matrix is built from one written just before. The transposed
    // adjoint equals the inverse transpose times the determinant, so normals keep their direction
    // under uneven scaling but not their length: a scale of (2, 1, 1) gives (1, 2, 2) instead of
    // (0.5, 1, 1).
    Y3dMatrix_TransposeAdjoint3x3(m->WorldToMapper, m->WorldToMapperNormal);
    Y3dMatrix_Invert3x4(m->WorldToMapper, m->MapperToWorld);
    Y3dMatrix_TransposeAdjoint3x3(m->MapperToWorld, m->MapperToWorldNormal);
  }
}

// ---- Copying the mappers of a holder ----

namespace {

// Copies of the source's mappers, each with one reference; false when
// memory runs out (the entries made so far are kept).
template <typename Convert>
void _CopyList(YObject *const *source, int64_t count, YObject ***list, int64_t *listCount,
               Convert &&convert)
{
  // The old list goes first, so an empty source leaves an empty destination. Source and
  // destination must be different lists, because the source is read after this free.
  YLst_ObjectsFree(list, listCount);
  if (count <= 0 || !source)
    return;
  *list = (YObject **)calloc((size_t)count, sizeof(YObject *));
  if (!*list)
    return;
  *listCount = count;
  for (int64_t i = 0; i < count; i++) {
    // A null source entry, or a copy that fails, leaves null at the same index. Positions must
    // match the source because _Y3dPolyGroup_TextureMapperRefsCopy translates references by index.
    YObject *copy = source[i] ? convert((Y3dTextureMapper *)source[i]) : nullptr;
    if (copy)
      copy->RefCnt++;
    (*list)[i] = copy;
  }
}

YObject *_Copy(Y3dTextureMapper *m) { return Y_Copy(&m->Header); }

// Classes whose coordinates a free-hand copy cannot keep.
bool _KeepsOwnClass(const Y3dTextureMapper *m)
{
  // Compares the exact class, so a class derived from one of these is not kept.
  const YClass *c = m->Header.Class;
  for (Y3dTextureMapperClass *kept :
       {&Y3dTextureMapperEnvMap_class, &Y3dTextureMapperFishEye_class,
        &Y3dTextureMapperCubeMapRefraction_class, &Y3dTextureMapperCubeMapReflection_class,
        &Y3dTextureMapperFreehand_class, &Y3dTextureMapperCubeMap_class})
    if (c == &kept->Core)
      return true;
  return false;
}

YObject *_CopyToFreehand(Y3dTextureMapper *m)
{
  if (_KeepsOwnClass(m))
    return _Copy(m);
  Y3dTextureMapper *f = Y3dTextureMapper_New(&Y3dTextureMapperFreehand_class);
  if (!f)
    return nullptr;
  // Settings and tiling are taken over, but unlike Y3dTextureMapper_Convert neither the name nor
  // the matrices are.
  _CopyCarried(m, f);
  f->AlternateS = m->AlternateS;
  f->AlternateT = m->AlternateT;
  f->TilingS = m->TilingS;
  f->TilingT = m->TilingT;
  return &f->Header;
}

} // namespace

void Y3dVertexGeometry_TextureMappersCopy(const Y3dVertexGeometry *s, Y3dVertexGeometry *d)
{
  if (!s || !d)
    return;
  // Run this before copying the poly groups: their references to mesh mappers are looked up by
  // index in the destination mesh's list.
  _CopyList(s->TextureMappers, s->TextureMappers_Count, &d->TextureMappers,
            &d->TextureMappers_Count, _Copy);
}

namespace {

template <typename Convert>
void _CopyGroup(const Y3dPolyGroup *s, Y3dPolyGroup *d, Convert &&convert)
{
  if (!s || !d)
    return;
  _CopyList(s->Base.TextureMappers, s->Base.TextureMappers_Count, &d->Base.TextureMappers,
            &d->Base.TextureMappers_Count, convert);
  // Has to follow the list copy, because the references are pointed at the mappers just created in
  // the destination.
  _Y3dPolyGroup_TextureMapperRefsCopy(s, d);
}

} // namespace

void Y3dPolyGroup_TextureMappersCopy(const Y3dPolyGroup *s, Y3dPolyGroup *d)
{
  _CopyGroup(s, d, _Copy);
}

void Y3dPolyGroup_TextureMappersCopyToFreehand(const Y3dPolyGroup *s, Y3dPolyGroup *d)
{
  _CopyGroup(s, d, _CopyToFreehand);
}

void _Y3dPolyGroup_TextureMapperRefsCopy(const Y3dPolyGroup *s, Y3dPolyGroup *d)
{
  if (!s || !d)
    return;
  YLst_ObjectsFree(&d->TextureMapperRefs, &d->TextureMapperRefs_Count);
  Y3dMaterial *material = _Y3dPolyGroup_Material(s);
  if (!material || material->Textures_Count <= 0)
    return;
  // The reference list runs parallel to the source material's textures, one entry each; with no
  // material or no textures it stays empty.
  const int64_t n = material->Textures_Count;
  d->TextureMapperRefs = (YObject **)calloc((size_t)n, sizeof(YObject *));
  if (!d->TextureMapperRefs)
    return;
  d->TextureMapperRefs_Count = n;
  for (int64_t i = 0; i < n; i++) {
    // The source list may be shorter than the texture count; the remaining entries stay null.
    YObject *r = i < s->TextureMapperRefs_Count ? s->TextureMapperRefs[i] : nullptr;
    if (!r)
      continue;
    YObject *entry = nullptr;
    // References are translated by position: if the source entry is its group's mapper 2, the new
    // entry is the destination group's mapper 2. The bounds check below covers a destination list
    // that could not be allocated.
    const int64_t k = _Y3dTextureMapper_IndexOf(s->Base.TextureMappers, s->Base.TextureMappers_Count, r);
    if (k >= 0) {
      entry = k < d->Base.TextureMappers_Count ? d->Base.TextureMappers[k] : nullptr;
    } else {
      printf("%sIMPLEMENT ME%s\n", YCodeYellow, YCodeNormal);
      if (s->Mesh && d->Mesh) {
        const int64_t j = _Y3dTextureMapper_IndexOf(s->Mesh->TextureMappers, s->Mesh->TextureMappers_Count, r);
        if (j >= 0)
          entry = j < d->Mesh->TextureMappers_Count ? d->Mesh->TextureMappers[j] : nullptr;
        else
          printf("<<%s%s%s>> LSrcMapper is Not on PSrcPolyGroup or on the PVertexGeometry\n",
                 YCodeCyan, s->Base.Header.Name ? s->Base.Header.Name : "", YCodeNormal);
      } else {
        printf("%sLSrcVertexGeometry%s %p,  %sLDstVertexGeometry%s %p\n", YCodeCyan, YCodeNormal,
               (void *)s->Mesh, YCodeCyan, YCodeNormal, (void *)d->Mesh);
      }
    }
    // Each entry holds a reference of its own, besides the one held by the mapper list.
    if (entry)
      entry->RefCnt++;
    d->TextureMapperRefs[i] = entry;
  }
}

// ---- The planar texture matrix ----

void _Y3dPlanar_BaseRotations(const Y3dTextureMapper *m, Y3dMatrix P, float extraX, float extraY)
{
  // XZ and YZ mappers get a quarter turn first; every other class starts unturned.
  const YClass *c = m->Header.Class;
  if (c == &Y3dTextureMapperXZ_class.Core)
    Y3dMatrix_RotateDeg(P, 'x', -90);
  else if (c == &Y3dTextureMapperYZ_class.Core)
    Y3dMatrix_RotateDeg(P, 'y', 90);
  // Angles are in degrees and negated after the extra is added: X 30 with extraX 10 turns by -40.
  // The sequence is fixed as x, y, z, and Rotation.Order is not consulted.
  Y3dMatrix_RotateDeg(P, 'x', -(m->Rotation.X + extraX));
  Y3dMatrix_RotateDeg(P, 'y', -(m->Rotation.Y + extraY));
  Y3dMatrix_RotateDeg(P, 'z', -m->Rotation.Z);
}

void Y3dTextureMapperPlanar_GetMatrix(Y3dTextureMapper *m, const Y3d2DTexture *texture,
                                      Y3dMatrix out)
{
  const Y3dTextureMapperPlanar *p = (const Y3dTextureMapperPlanar *)m;
  float w = 0, h = 0;
  if (texture) {
    // The crop rectangle includes its last pixel, hence the + 1: 0 to 255 is 256 wide. Without a
    // texture the size is 1.
    w = (float)(texture->CropRect[2] - texture->CropRect[0] + 1);
    h = (float)(texture->CropRect[3] - texture->CropRect[1] + 1);
  } else {
    w = h = 1;
  }
  // The mapper must be a planar one with its bounds already filled in; both extents are divisors
  // below and must not be zero.
  const float ws = p->PlanarBoundsMax[0] - p->PlanarBoundsMin[0];
  const float hs = p->PlanarBoundsMax[1] - p->PlanarBoundsMin[1];
  Y3dMatrix_LoadIdentity(out);
  Y3dMatrix_Scale(out, 1, -1, 1);
  Y3dMatrix_Translate(out, 0, -1, 0);
  // Texture units per unit of length: width 256, SCount 2, SScaling 0.5 and an extent of 4 give 2
  // * 256 / 0.5 / 4 = 256.
  Y3dMatrix_Scale(out, (float)m->SCount * w / m->SScaling / ws,
                  (float)m->TCount * h / m->TScaling / hs, 1);
  // With TScaling 1 and MapTOffset 0 this shifts by just the lower bound. With bounds 0 to 4 and
  // TScaling 0.5 it shifts by -(0 + 4 * 0.5) = -2.
  Y3dMatrix_Translate(out, 0, -(p->PlanarBoundsMin[1] + hs * (1 - m->TScaling - m->MapTOffset)), 0);
  _Y3dPlanar_BaseRotations(m, out, 0, 0);
}
