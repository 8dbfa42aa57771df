// The class dictionary (DICT): every class the file's records are made of,
// with its superclass's position and the names and types of its own
// resources, from which the reader recovers what the nameless resource
// images hold.
#include "NativeIO.h"

#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "y3d/Face.h"
#include "y3d/Shader.h"
#include "y3d/Spline.h"
#include "y3d/Texture.h"
#include "y3d/TextureMapper.h"
#include "y3d/Transform.h"
#include "ycore/Color.h"
#include "ycore/List.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrCompare.h"

#include <stdlib.h>

#include <vector>

namespace {

// Climbs to the topmost ancestor; a null class gives null. The steps are capped at
// YCLASS_MAX_DEPTH, so a superclass chain that loops still ends.
const YClass *_Root(const YClass *cls)
{
  for (int depth = 0; cls && cls->SuperClass && depth < YCLASS_MAX_DEPTH; depth++)
    cls = cls->SuperClass;
  return cls;
}

// A missing class or a missing name compares as an empty string, because strcmp must not be given
// null.
int _NameCmp(const YClass *a, const YClass *b)
{
  return strcmp(a && a->Name ? a->Name : "", b && b->Name ? b->Name : "");
}

// The class a stored name stands for, looked up family by family; null
// when this program has none of that name.
YClass *_ClassByName(const char *name, const YClass *super)
{
  // The first match wins, so for an equal name these classes take precedence over what the family
  // lookups below would find.
  YClass *const builtIn[] = {
      &Y3dObject_class.Core, &Y3dCamera_class.Core,   &Y3dLight_class.Core, &Y3dGeometry_class.Core,
      &Y3dMesh_class.Core,   &Y3dPolyGroupBase_class, &Y3dPolyGroup_class,  &Y3dPointSet_class.Core,
      &Y3dSpline_class.Core, &Y3dFace_class.Core,     &Y3dNode_class,       &Y3dModel_class};
  for (YClass *cls : builtIn)
    if (YStr_Equal(cls->Name, name))
      return cls;
  if (Y3dShaderClass *cls = Y3dShader_ClassByName(name))
    return &cls->Core;
  if (Y3d2DTextureShaderClass *cls = Y3d2DTextureShader_ClassByName(name))
    return &cls->Core;
  if (Y3dNodeComponentClass *cls = Y3dNodeComponent_ClassByName(name))
    return (YClass *)cls;
  if (Y3dObjectComponentClass *cls = Y3dObjectComponent_ClassByName(name))
    return (YClass *)cls;
  if (Y3dPolyGroupComponentClass *cls = Y3dPolyGroupComponent_ClassByName(name))
    return (YClass *)cls;
  if (YStr_Equal(Y3dOptics_class.Name, name))
    return &Y3dOptics_class;
  // This lookup runs only when the superclass was already resolved to Y3dOptics_class, so the
  // caller has to know the superclass before it asks for the name.
  if (super == &Y3dOptics_class)
    if (YClass *cls = Y3dOptics_ClassByName(name))
      return cls;
  if (YStr_Equal(Y3dAnimStack_class.Name, name))
    return &Y3dAnimStack_class;
  if (Y3dAnimationClass *cls = Y3dAnimation_ClassByName(name))
    return &cls->Core;
  YClass *const named[] = {&Y3dAnimationChannel_class,
                           &Y3dTranslate_class.Core,
                           &Y3dRotate_class.Core,
                           &Y3dScale_class.Core,
                           &Y3dAnimation_class.Core,
                           &Y3dTransform_class.Core,
                           &Y3dShader_class,
                           (YClass *)&Y3dNodeComponent_class,
                           (YClass *)&Y3dObjectComponent_class,
                           (YClass *)&Y3dPolyGroupComponent_class,
                           &Y3dMaterial_class,
                           &Y3d2DTexture_class,
                           &YcColor_class,
                           &Y3dTextureMapper_class.Core};
  for (YClass *cls : named)
    if (YStr_Equal(cls->Name, name))
      return cls;
  if (super == &Y3dTextureMapper_class.Core)
    if (Y3dTextureMapperClass *cls = Y3dTextureMapper_ClassByName(name))
      return &cls->Core;
  if (YStr_Equal(Y3dConstraintNodeComponent_class.Name, name))
    return (YClass *)&Y3dConstraintNodeComponent_class;
  return nullptr;
}

} // namespace

// A qsort comparator over pointers to entries, hence the double indirection. Of two related
// classes the ancestor compares lower, whatever their names are.
int _ClassCmp(const void *a, const void *b)
{
  const YClass *ca = (*(YResClassEntry *const *)a)->Class;
  const YClass *cb = (*(YResClassEntry *const *)b)->Class;
  if (ca == cb)
    return 0;
  if (_Y_IsSubClass(cb, ca))
    return -1;
  if (_Y_IsSubClass(ca, cb))
    return 1;
  // Unrelated classes under different roots compare by the names of the roots, those under one
  // root by their own names.
  const YClass *ra = _Root(ca), *rb = _Root(cb);
  return ra != rb ? _NameCmp(ra, rb) : _NameCmp(ca, cb);
}

// Reorders context->Classes in place and sets each entry's Super, so positions taken before this
// call no longer hold after it.
int _DictionarySave(YResContext *context, NWriter *out)
{
  // Every class's ancestors join the table (the table grows as it is walked).
  for (int64_t i = 0; i < context->Classes_Count; i++) {
    // The cap ends a chain that loops. An entry known by name only has no Class and adds no
    // ancestors.
    int depth = 0;
    for (YClass *s = context->Classes[i]->Class ? context->Classes[i]->Class->SuperClass : nullptr;
         s && depth < YCLASS_MAX_DEPTH; s = s->SuperClass, depth++)
      if (YResContext_ClassAddAChk(context, s) < 0)
        return YRES_NO_MEMORY;
  }
  // Counted only after the walk, which may have added entries. The count is stored in 16 bits, so
  // 65536 classes or more fail here, before anything is written.
  const int64_t n = context->Classes_Count;
  if (n > 0xFFFF)
    return YRES_OVERFLOW;
  // Super points to an entry and not to a slot, so it stays valid through the sort below, which
  // moves only the pointers in the table.
  for (int64_t i = 0; i < n; i++) {
    YResClassEntry *e = context->Classes[i];
    e->Super = e->Class && e->Class->SuperClass
                   ? YLst_ClassEntryFind(context->Classes, n, e->Class->SuperClass)
                   : nullptr;
  }
  if (n > 1)
    qsort(context->Classes, (size_t)n, sizeof *context->Classes, _ClassCmp);

  out->U16((uint16_t)n);
  for (int64_t i = 0; i < n; i++) {
    const YResClassEntry *e = context->Classes[i];
    out->Text(e->Class ? e->Class->Name : e->Name);
    // The stored index is the position after sorting, which is the order the entries are written
    // in. 0xFFFF stands for no superclass; the loader recognises it by its top bit.
    const int64_t super =
        e->Super ? YLst_PointerGetIndex((void *const *)context->Classes, n, e->Super) : -1;
    out->U16(super >= 0 ? (uint16_t)super : 0xFFFF);
    // Only the class's own resources are stored; inherited ones stand in the superclass's entry,
    // and the loader joins them again. An entry without a Class stores an empty list.
    const YResourceList own = {e->Class ? e->Class->Resources : nullptr,
                               e->Class ? e->Class->NumOfResources : 0};
    uint8_t *at = nullptr;
    const int64_t size = YRes_ResourceListDefinitionToBinaryImage(context, &own, &at);
    // A dictionary without all its classes cannot be read: the save fails.
    if (size < 0)
      return (int)size;
    out->Bytes(context->Buffer, size);
  }
  return 0;
}

// The cursor is taken by value, so the caller's position does not move. When the load fails,
// entries already added stay in the context's table, which the next load frees first.
int _DictionaryLoad(YResContext *context, NCursor p)
{
  YResContext_ClassesFree(context);
  const int64_t n = p.U16();
  // An entry takes at least a NUL, its super index and a 4-byte definition block.
  if (!p.Fits(n, 7))
    return YRES_CORRUPT_DATA;
  // The raw indices are kept because a superclass may stand later in the file; the links are made
  // once all entries exist.
  std::vector<uint16_t> supers((size_t)n);
  for (int64_t i = 0; i < n; i++) {
    const char *name = p.Text();
    const uint16_t s = p.U16();
    if (p.Bad)
      return YRES_CORRUPT_DATA;
    supers[(size_t)i] = s;
    const YClass *super = nullptr;
    if (!(s & 0x8000)) {
      // Only an earlier entry has a class to offer here. A forward index is reported and the name
      // is looked up without a superclass, but the load goes on.
      if (s < i)
        super = context->Classes[s]->Class;
      else
        _Y_Diag("_DictionaryLoad", NATIVEIO_LOAD_SOURCE, __LINE__, YCodeYellow,
                "SuperClass not in list yet");
    }
    YResClassEntry *entry = (YResClassEntry *)calloc(1, sizeof *entry);
    if (!entry)
      return YRES_NO_MEMORY;
    entry->Name = strdup(name);
    // A name this program does not know leaves Class null. The entry is kept all the same, since
    // superclass indices count positions in this table.
    entry->Class = _ClassByName(name, super);
    if (!entry->Name ||
        YLst_PointerAddA((void ***)&context->Classes, &context->Classes_Count,
                         &context->Classes_CountAllocated, 16, entry) != YRES_SUCCESS) {
      // The entry is not in the table yet, so it must be freed here; once added it belongs to the
      // table.
      YResClassEntry_Free(entry);
      return YRES_NO_MEMORY;
    }
    const int64_t used = YRes_ResourceListDefinitionFromBinaryImage(context, p.At, p.Left(), entry);
    if (used == YRES_NO_MEMORY)
      return YRES_NO_MEMORY;
    if (used < 0 || !p.Skip(used))
      return YRES_CORRUPT_DATA;
  }

  // An index beyond the table gives no superclass. An entry naming itself, say entry 3 with index
  // 3, gets a loop here that the chain check below rejects.
  for (int64_t i = 0; i < n; i++)
    context->Classes[i]->Super = !(supers[(size_t)i] & 0x8000) && supers[(size_t)i] < n
                                     ? context->Classes[supers[(size_t)i]]
                                     : nullptr;

  // Each entry's definitions over its chain, root first; a chain longer
  // than a class chain can be (a cycle among the super indices) is corrupt.
  std::vector<const YResClassEntry *> chain;
  for (int64_t i = 0; i < n; i++) {
    YResClassEntry *e = context->Classes[i];
    chain.clear();
    int64_t total = 0;
    for (const YResClassEntry *s = e; s; s = s->Super) {
      if ((int64_t)chain.size() >= NATIVEIO_MAX_CHAIN)
        return YRES_CORRUPT_DATA;
      chain.push_back(s);
      total += s->NumOfDefinitions;
    }
    if (total <= 0)
      continue;
    // The extra zeroed element ends the list, so total definitions are followed by an empty one.
    e->AllDefinitions = (YResource *)calloc((size_t)total + 1, sizeof(YResource));
    if (!e->AllDefinitions)
      return YRES_NO_MEMORY;
    YResource *to = e->AllDefinitions;
    // The chain was gathered from the class upwards, so it is copied backwards: C, B, A gives A's
    // definitions, then B's, then C's. The elements are plain copies and share their pointers with
    // Definitions.
    for (size_t k = chain.size(); k-- > 0;)
      for (int64_t d = 0; d < chain[k]->NumOfDefinitions; d++)
        *to++ = chain[k]->Definitions[d];
    e->NumOfAllDefinitions = total;
  }
  // Looked up anew in the finished table, because the entries of an earlier table were freed at
  // the start.
  context->ColorClassEntry =
      YLst_ClassEntryFind(context->Classes, context->Classes_Count, &YcColor_class);
  return 0;
}
