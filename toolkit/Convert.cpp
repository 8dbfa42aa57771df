// Type conversion: registering converters in converter tables, calling them
// through an application's table or directly, and the process-wide cache of
// their results with reference counts for results that own resources.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "ycore/Log.h"
#include "Private.h"

// Registers converters in tables of hash chains keyed by a pair of type quarks, runs them, and
// remembers outcomes in the table declared here. _XyConvert finds a registration by its types and
// computes its arguments; XyCallConverter finds it by function address. Both end in
// _CallConverter, which searches the cache, calls the converter on a miss and enters the outcome.
// A record leaves the cache through a flush or the last release of a counted reference. The
// process lock guards tables and cache; where the app lock is needed too, it is taken first.
XyCacheRec *CacheHashTable[256];

namespace {

// The permanent quarks of the representations the toolkit itself converts.
XrmQuark _QBool, _QBoolean, _QRGBAiColorPtr, _QDimension, _QWindowGravity, _QInt, _QPosition,
    _QString;

void _Warn(XyApp *app, const char *name, const char *type, const char *function, int line,
           const char *text, std::initializer_list<const char *> params = {})
{
  XyApp_Message(app, XY_MESSAGE_WARNING, name, type, function, "Resources", line, text,
                (const char **)params.begin(), (int)params.size());
}

// The factor 2 makes the chain depend on direction: from 3 to 10 gives 16, from 10 to 3 gives 23.
// The mask keeps the index within 0 to 255.
unsigned _Chain(uint32_t from, uint32_t to)
{
  return (to + 2 * from) & 0xFF;
}

// The extension lies directly behind the record in the same allocation. It exists only when a
// destructor must run or holders are counted, so callers test for null.
XyCacheRecExt *_Ext(XyCacheRec *record)
{
  return record->Flags & XYCACHE_EXTENSION ? (XyCacheRecExt *)(record + 1) : nullptr;
}

// The argument copies follow the extension if there is one, so the extension bit must be set in
// Flags before this is called.
XrmValue *_Args(XyCacheRec *record)
{
  char *behind = (char *)(record + 1);
  if (record->Flags & XYCACHE_EXTENSION)
    behind += sizeof(XyCacheRecExt);
  return (XrmValue *)behind;
}

// The bytes of a stored value: inline in the word up to 8 bytes.
const void *_Bytes(const uint64_t &word, uint32_t size)
{
  // The word is taken by reference because the pointer returned for a small value points into it,
  // and is good only as long as the record lives.
  return size <= 8 ? (const void *)&word : (const void *)word;
}

// Stores size bytes inline or as a copy; false when the copy can't be made.
bool _Keep(uint64_t *word, const void *bytes, uint32_t size)
{
  *word = 0;
  if (size <= 8) {
    if (size)
      memcpy(word, bytes, size);
    return true;
  }
  void *copy = malloc(size);
  if (!copy)
    return false;
  memcpy(copy, bytes, size);
  *word = (uint64_t)copy;
  return true;
}

// Only the size and the first two bytes of the source enter the hash, as signed numbers: a
// one-byte source of 0xFF adds 1 for its size and -1 for its byte. Texts of equal length that
// differ from the third byte on get the same hash, so _Matches still has to compare the full
// source.
int32_t _Hash(XyTypeConverterProc converter, const XrmValue *from)
{
  uint32_t hash = (uint32_t)((uintptr_t)converter >> 2) + from->size;
  const int8_t *bytes = (const int8_t *)from->addr;
  if (bytes && from->size >= 1)
    hash += (uint32_t)(int32_t)bytes[0];
  if (bytes && from->size >= 2)
    hash += (uint32_t)(int32_t)bytes[1];
  return (int32_t)hash;
}

bool _SameBytes(const void *a, const void *b, uint32_t size)
{
  return size == 0 || (a && b && memcmp(a, b, size) == 0);
}

// The converter's address is the key, not the type pair, so two pairs registered with one
// converter share results. Arguments are compared by content, since the record owns copies at
// other addresses.
bool _Matches(XyCacheRec *r, int32_t hash, XyTypeConverterProc converter, const XrmValue *from,
              const XrmValue *args, uint32_t numArgs)
{
  if (r->Hash != hash || r->Converter != converter || r->FromSize != from->size ||
      !_SameBytes(_Bytes(r->From, r->FromSize), from->addr, from->size) || r->ArgCount != numArgs)
    return false;
  XrmValue *kept = _Args(r);
  for (uint32_t i = numArgs; i-- > 0;)
    if (kept[i].size != args[i].size || !_SameBytes(kept[i].addr, args[i].addr, args[i].size))
      return false;
  return true;
}

// The next record's link now is the one that pointed at `record`.
void _Relink(XyCacheRec **link, XyCacheRec *record)
{
  *link = record->Next;
  if (record->Next)
    if (XyCacheRecExt *next = _Ext(record->Next))
      next->Prev = link;
}

// Runs the destructor and frees the copies and the record; it is already
// out of its chain.
void _Destroy(XyApp *app, XyCacheRec *record)
{
  XyCacheRecExt *ext = _Ext(record);
  XrmValue *args = _Args(record);
  // The destructor runs first, as it is handed the stored result and the argument copies that are
  // freed below. It gets the count through a pointer, so a local copy keeps ArgCount intact for
  // the loop that follows.
  if (ext && ext->Destructor) {
    XrmValue to = {record->ToSize, (void *)_Bytes(record->To, record->ToSize)};
    uint32_t count = record->ArgCount;
    ext->Destructor(app, &to, ext->Closure, count ? args : nullptr, &count);
  }
  if (record->FromSize > 8)
    free((void *)record->From);
  for (uint32_t i = record->ArgCount; i-- > 0;)
    free(args[i].addr);
  if (record->ToSize > 8)
    free((void *)record->To);
  free(record);
}

XyTypeConverter *_Find(XyConverterTable table, XrmQuark from, XrmQuark to)
{
  for (XyTypeConverter *c = table ? table[_Chain((uint32_t)from, (uint32_t)to)] : nullptr; c; c = c->Next)
    if (c->From == (uint32_t)from && c->To == (uint32_t)to)
      return c;
  return nullptr;
}

// Walks the chains in order, as a function address does not tell the pair's chain. If several
// pairs use the converter, the first one met decides cache kind and destructor.
XyTypeConverter *_FindProc(XyConverterTable table, XyTypeConverterProc converter)
{
  for (int i = 0; table && i < XY_CONVERTER_CHAINS; i++)
    for (XyTypeConverter *c = table[i]; c; c = c->Next)
      if (c->Converter == converter)
        return c;
  return nullptr;
}

XyConverterTable _NewTable()
{
  return (XyConverterTable)calloc(XY_CONVERTER_CHAINS, sizeof(XyTypeConverter *));
}

// One value per descriptor, by its address mode.
void _ComputeArgs(XyWidget *widget, XyConvertArg *descriptors, XrmValue *values, uint32_t count)
{
  // The ancestor is looked up once per call; the separate flag is needed because the lookup can
  // itself give null.
  XyWidget *windowed = nullptr;
  bool windowedFound = false;
  for (uint32_t i = 0; i < count; i++) {
    XyConvertArg *d = &descriptors[i];
    values[i] = {d->Size, nullptr};
    switch (d->AddressMode) {
    case XyAddress:
      values[i].addr = (void *)d->AddressId;
      break;
    case XyBaseOffset:
      values[i].addr = widget ? (char *)widget + d->AddressId : nullptr;
      break;
    case XyImmediate:
      // The value points at the descriptor's own field, so it holds only while the registration
      // exists; _Enter copies the bytes for the cache.
      values[i].addr = &d->AddressId;
      break;
    case XyResourceString:
      d->AddressMode = XyResourceQuark;
      d->AddressId = (uintptr_t)(uint32_t)_XyStringToQuark((const char *)d->AddressId);
      [[fallthrough]];
    case XyResourceQuark:
      _Y_Diag("_ComputeArgs", "Resources", __LINE__, YCodeYellow, "IMPLEMENT ME");
      break;
    case XyWidgetBaseOffset:
      if (!windowedFound) {
        windowed = _XyWindowedSelfOrAncestor(widget);
        windowedFound = true;
      }
      values[i].addr = windowed ? (char *)windowed + d->AddressId : nullptr;
      break;
    case XyProcedureArg:
      ((XyConvertArgProc)d->AddressId)(widget, &d->Size, &values[i]);
      break;
    default:
      _Warn(widget ? widget->App : nullptr, "invalidAddressMode", "computeArgs", "_ComputeArgs",
            __LINE__, "Conversion arguments for Widget '%s' contain an unsupported address mode",
            {widget && widget->Object.Name ? widget->Object.Name : ""});
      values[i] = {0, nullptr};
      break;
    }
  }
}

// A new record at the head of the hash chain (never for a conversion that
// only lacked space).
XyCacheRec *_Enter(int32_t hash, XyTypeConverterProc converter, const XrmValue *from,
                   const XrmValue *to, const XrmValue *args, uint32_t numArgs, bool ok,
                   bool extension, XyTypeConverter *c, void *closure, bool counted)
{
  size_t size = sizeof(XyCacheRec) + (extension ? sizeof(XyCacheRecExt) : 0) +
                numArgs * sizeof(XrmValue);
  XyCacheRec *r = (XyCacheRec *)calloc(1, size);
  if (!r)
    return nullptr;
  r->Hash = hash;
  r->Converter = converter;
  r->ArgCount = (uint16_t)numArgs;
  // A failed conversion is entered too, without the success bit, so where the cache is searched
  // the same bad input later fails without running the converter again.
  r->Flags = (uint8_t)(XYCACHE_FREE | (extension ? XYCACHE_EXTENSION : 0) |
                       (ok && to->addr ? XYCACHE_SUCCEEDED : 0) | (counted ? XYCACHE_REFCOUNT : 0));
  r->FromSize = from->size;
  bool kept = _Keep(&r->From, from->addr, from->size);
  if (r->Flags & XYCACHE_SUCCEEDED) {
    r->ToSize = to->size;
    kept = _Keep(&r->To, to->addr, to->size) && kept;
  }
  if (r->FromSize <= 8)
    r->Flags |= XYCACHE_FROM_INLINE;
  if (r->ToSize <= 8)
    r->Flags |= XYCACHE_TO_INLINE;
  XrmValue *copies = _Args(r);
  for (uint32_t i = 0; i < numArgs; i++) {
    copies[i].size = args[i].size;
    if (args[i].size && (copies[i].addr = malloc(args[i].size)))
      memcpy(copies[i].addr, args[i].addr, args[i].size);
    else if (args[i].size)
      kept = false;
  }
  if (!kept) {
    // The record is not chained yet and its extension is still zero, so this frees memory but runs
    // no destructor on the result, which the caller still gets.
    _Destroy(nullptr, r);
    return nullptr;
  }
  XyCacheRec **head = &CacheHashTable[(uint32_t)hash & 0xFF];
  if (extension) {
    XyCacheRecExt *ext = _Ext(r);
    // Only holders count: a record kept for its destructor alone has none.
    *ext = {head, ok ? c->Destructor : nullptr, closure, counted ? 1 : 0};
  }
  r->Next = *head;
  // The old head's back link has to name the new record's Next field; otherwise unlinking the old
  // head would write to the bucket and drop the new record.
  if (r->Next)
    if (XyCacheRecExt *next = _Ext(r->Next))
      next->Prev = &r->Next;
  *head = r;
  return r;
}

uint8_t _CallConverter(XyDisplay *display, XyTypeConverterProc converter, XrmValue *args,
                       uint32_t numArgs, XrmValue *from, XrmValue *to, XyCacheRec **cacheRef,
                       XyTypeConverter *c)
{
  void *closure = nullptr;
  if (cacheRef)
    *cacheRef = nullptr;
  if (!c || (c->CacheKind == XyCacheNone && !c->Destructor))
    return converter(display, args, &numArgs, from, to, &closure);
  bool counted = c->Flags & XYCONVERTER_REFCOUNT;
  // _XyConvert and XyCallConverter already hold this lock, so it has to nest.
  XyProcessLock();
  int32_t hash = _Hash(converter, from);
  // A converter with XyCacheNone and a destructor skips the search but still gets a new record
  // below, which carries the destructor.
  if (c->CacheKind != XyCacheNone) {
    for (XyCacheRec *r = CacheHashTable[(uint32_t)hash & 0xFF]; r; r = r->Next) {
      if (!_Matches(r, hash, converter, from, args, numArgs))
        continue;
      uint8_t ok = r->Flags & XYCACHE_SUCCEEDED;
      if (ok) {
        const void *bytes = _Bytes(r->To, r->ToSize);
        // Without a destination the caller gets a pointer into the record, good until the record
        // is destroyed.
        if (!to->addr) {
          to->addr = (void *)bytes;
          to->size = r->ToSize;
        } else if (to->size < r->ToSize) {
          // The needed size goes back to the caller: a 2-byte destination for a 4-byte result
          // yields size 4 and failure.
          to->size = r->ToSize;
          ok = 0;
        } else {
          memcpy(to->addr, bytes, r->ToSize);
          to->size = r->ToSize;
        }
      }
      if (r->Flags & XYCACHE_REFCOUNT) {
        if (cacheRef) {
          _Ext(r)->RefCount++;
          *cacheRef = r;
        } else {
          // This user will give no release, so the count no longer tells when the record is free.
          // Dropping the flag keeps it cached until a flush, and later hits get no reference
          // either.
          r->Flags &= (uint8_t)~XYCACHE_REFCOUNT;
        }
      }
      XyProcessUnlock();
      return ok;
    }
  }
  // Saved because the converter may overwrite to->size with the size it needs. A 2-byte
  // destination that comes back as 4 with failure marks a lack of space, not bad input.
  uint32_t capacity = to->size;
  bool hadDestination = to->addr;
  uint8_t ok = converter(display, args, &numArgs, from, to, &closure);
  // Only lacking space is no result to remember.
  if (!ok && hadDestination && to->size > capacity) {
    XyProcessUnlock();
    return 0;
  }
  bool refcounted = cacheRef && counted;
  XyCacheRec *r = _Enter(hash, converter, from, to, args, numArgs, ok,
                         (ok && c->Destructor) || refcounted, c, closure, refcounted);
  if (cacheRef && r && (r->Flags & XYCACHE_REFCOUNT))
    *cacheRef = r;
  XyProcessUnlock();
  return ok;
}

} // namespace

void _XyConvertInitialize(void)
{
  _QBool = _XyPermStringToQuark("Bool");
  _QBoolean = _XyPermStringToQuark("Boolean");
  _XyPermStringToQuark("Color");
  _QRGBAiColorPtr = _XyPermStringToQuark("RGBAiColorPtr");
  _QDimension = _XyPermStringToQuark("Dimension");
  _QWindowGravity = _XyPermStringToQuark("WindowGravity");
  _QInt = _XyPermStringToQuark("Int");
  _QPosition = _XyPermStringToQuark("Position");
  _QString = _XyPermStringToQuark("String");
}

// Takes no lock itself; the callers hold the process lock. The arguments are copied behind the
// registration, so the caller's array need not outlive the call.
void _XyTable_AddConverter(XyConverterTable table, XrmQuark from, XrmQuark to,
                           XyTypeConverterProc converter, const XyConvertArg *args,
                           uint32_t numArgs, uint8_t newStyle, int cacheKind,
                           XyDestructorProc destructor, uint8_t global)
{
  if (!table)
    return;
  uint8_t kind = (uint8_t)(cacheKind & 0xFF);
  bool counted = cacheKind & XyCacheRefCount;
  if (!destructor && kind == 0) {
    kind = XyCacheNone;
    counted = false;
  }
  auto *c = (XyTypeConverter *)malloc(sizeof(XyTypeConverter) + numArgs * sizeof(XyConvertArg));
  if (!c) {
    _XyAllocError("converter registration");
    return;
  }
  *c = {nullptr, (uint32_t)from, (uint32_t)to, converter, destructor, (uint16_t)numArgs,
        (uint8_t)((newStyle ? XYCONVERTER_NEW_STYLE : 0) | (counted ? XYCONVERTER_REFCOUNT : 0) |
                  (global ? XYCONVERTER_GLOBAL : 0)),
        kind};
  if (numArgs)
    memcpy(c->Args, args, numArgs * sizeof(XyConvertArg));
  // A pair occurs once per table: a new registration takes the old one's place.
  XyTypeConverter **link = &table[_Chain((uint32_t)from, (uint32_t)to)];
  while (*link && !((*link)->From == c->From && (*link)->To == c->To))
    link = &(*link)->Next;
  if (*link) {
    c->Next = (*link)->Next;
    // Cached results survive this, as each record with a destructor keeps its own copy of that
    // pointer and the closure.
    free(*link);
  }
  *link = c;
}

void XyApp_SetTypeConverter(XyApp *app, const char *fromType, const char *toType,
                            XyTypeConverterProc converter, const XyConvertArg *args,
                            uint32_t numArgs, int cacheKind, XyDestructorProc destructor)
{
  if (!app || !fromType || !toType || !converter)
    return;
  XyAppLock(app);
  XyProcessLock();
  _XyTable_AddConverter((XyConverterTable)app->ConverterTable, _XyStringToQuark(fromType),
                        _XyStringToQuark(toType), converter, args, numArgs, 1, cacheKind,
                        destructor, 0);
  XyProcessUnlock();
  XyAppUnlock(app);
}

// Registers for the applications that exist and, through the global table, for those whose table
// is made later. It also replaces what an application had set for the same pair.
void XySetTypeConverter(const char *fromType, const char *toType, XyTypeConverterProc converter,
                        const XyConvertArg *args, uint32_t numArgs, int cacheKind,
                        XyDestructorProc destructor)
{
  if (!fromType || !toType || !converter)
    return;
  XrmQuark from = _XyStringToQuark(fromType), to = _XyStringToQuark(toType);
  XyProcessLock();
  if (!_Xy_Process.GlobalConverterTable)
    _Xy_Process.GlobalConverterTable = _NewTable();
  _XyTable_AddConverter(_Xy_Process.GlobalConverterTable, from, to, converter, args, numArgs, 1,
                        cacheKind, destructor, 1);
  for (int64_t i = 0; i < _Xy_Process.Apps_Count; i++)
    _XyTable_AddConverter((XyConverterTable)_Xy_Process.Apps[i]->ConverterTable, from, to,
                          converter, args, numArgs, 1, cacheKind, destructor, 1);
  XyProcessUnlock();
}

void _XySetDefaultConverterTable(XyConverterTable *field)
{
  XyProcessLock();
  XyConverterTable table = *field = _NewTable();
  if (table) {
    // Defaults go in first so that a global registration of the same pair replaces the default.
    _XyAddDefaultConverters(table);
    XyConverterTable global = _Xy_Process.GlobalConverterTable;
    for (int i = 0; global && i < XY_CONVERTER_CHAINS; i++)
      for (XyTypeConverter *c = global[i]; c; c = c->Next)
        _XyTable_AddConverter(table, (XrmQuark)c->From, (XrmQuark)c->To, c->Converter, c->Args,
                              c->ArgCount, c->Flags & XYCONVERTER_NEW_STYLE,
                              c->CacheKind | (c->Flags & XYCONVERTER_REFCOUNT ? XyCacheRefCount : 0),
                              c->Destructor, 1);
  }
  XyProcessUnlock();
}

// Cached results stay, as they do not refer to the table.
void _XyConverterTable_Free(XyConverterTable table)
{
  for (int i = 0; table && i < XY_CONVERTER_CHAINS; i++)
    for (XyTypeConverter *c = table[i], *next; c; c = next) {
      next = c->Next;
      free(c);
    }
  free(table);
}

uint8_t _XyConvert(XyWidget *widget, XrmQuark from, XrmValue *fromValue, XrmQuark to,
                   XrmValue *toValue, XyCacheRec **cacheRef)
{
  if (cacheRef)
    *cacheRef = nullptr;
  XyApp *app = widget ? widget->App : nullptr;
  // Held until the converter has returned, because another thread registering the same pair would
  // free c.
  XyProcessLock();
  XyTypeConverter *c = _Find(app ? (XyConverterTable)app->ConverterTable : nullptr, from, to);
  if (!c) {
    XyProcessUnlock();
    _Warn(app, "typeConversionError", "noConverter", "_XyConvert", __LINE__,
          "No type converter registered for '%s' PTo '%s' conversion.",
          {_XyQuarkToString(from), _XyQuarkToString(to)});
    return 0;
  }
  _XyScratch<8 * sizeof(XrmValue)> scratch;
  XrmValue *values = nullptr;
  if (c->ArgCount) {
    static bool told;
    if (!told) {
      told = true;
      _Y_Diag("_ComputeArgs", "Resources", __LINE__, YCodeYellow, "IMPLEMENT ME");
    }
    values = (XrmValue *)scratch.Take(c->ArgCount * sizeof(XrmValue));
    if (!values) {
      XyProcessUnlock();
      return 0;
    }
    _ComputeArgs(widget, c->Args, values, c->ArgCount);
  }
  if (!(c->Flags & XYCONVERTER_NEW_STYLE)) {
    XyProcessUnlock();
    _Y_Diag("_XyConvert", "Resources", __LINE__, YCodeYellow, "OBSOLETE");
    return 0;
  }
  // The widget can't be null here: without one no table is searched, and the function has returned
  // above.
  uint8_t ok = _CallConverter(widget->Display, c->Converter, values, c->ArgCount, fromValue,
                              toValue, cacheRef, c);
  XyProcessUnlock();
  return ok;
}

uint8_t XyCallConverter(XyDisplay *display, XyTypeConverterProc converter, XrmValue *args,
                        uint32_t numArgs, XrmValue *from, XrmValue *to, XyCacheRec **cacheRef)
{
  XyApp *app = display ? display->App : nullptr;
  XyAppLock(app);
  XyProcessLock();
  XyConverterTable table = app ? (XyConverterTable)app->ConverterTable : nullptr;
  XyTypeConverter *c = _FindProc(table, converter);
  if (!c && table) {
    // An unregistered converter is put under one fixed pair with XyCacheAll. The pair holds one
    // converter, so calling A and then B replaces A; another call with A registers it again and
    // can still find its old results, as the cache is keyed by converter address.
    XyApp_SetTypeConverter(app, "_XtUnk1", "_XtUnk2", converter, nullptr, 0, XyCacheAll, nullptr);
    c = _FindProc(table, converter);
  }
  uint8_t ok = _CallConverter(display, converter, args, numArgs, from, to, cacheRef, c);
  XyProcessUnlock();
  XyAppUnlock(app);
  return ok;
}

// A record with an extension is unlinked by its back link, where null means a flush has already
// taken it out. Without an extension the record knows no predecessor, so the caller must pass
// link.
void _FreeCacheRec(XyApp *app, XyCacheRec *record, XyCacheRec **link)
{
  if (XyCacheRecExt *ext = _Ext(record)) {
    if (ext->Prev)
      _Relink(ext->Prev, record);
  } else if (link) {
    _Relink(link, record);
  }
  _Destroy(app, record);
}

// A reference held by a widget: the last release frees the record, also one
// that a flush has already taken out of the cache. A record that was also
// handed out without a reference stays in the cache until it is flushed.
void XyCallbackReleaseCacheRef(XyWidget *widget, void *closure, void *)
{
  auto *record = (XyCacheRec *)closure;
  XyApp *app = widget ? widget->App : nullptr;
  XyAppLock(app);
  XyProcessLock();
  XyCacheRecExt *ext = record ? _Ext(record) : nullptr;
  // With two holders the first release only lowers the count to 1. At 0 the record goes if it is
  // still counted or has left the cache; a cached one whose flag was cleared waits for a flush. A
  // count already at 0 is left alone.
  if (ext && ext->RefCount > 0 && --ext->RefCount == 0 &&
      (record->Flags & XYCACHE_REFCOUNT || !ext->Prev))
    _FreeCacheRec(app, record, nullptr);
  XyProcessUnlock();
  XyAppUnlock(app);
}

// Takes over the null-terminated array, which must come from malloc, and drops one reference per
// entry.
void XyCallbackReleaseCacheRefList(XyWidget *widget, void *closure, void *callData)
{
  auto **records = (XyCacheRec **)closure;
  for (XyCacheRec **r = records; r && *r; r++)
    XyCallbackReleaseCacheRef(widget, *r, callData);
  free(records);
}

// Frees the records of the tag; a record that widgets still hold leaves the
// cache and is freed at its last release.
void _XyCacheFlushTag(XyApp *app, uint64_t tag)
{
  XyProcessLock();
  for (int i = 255; i >= 0; i--) {
    XyCacheRec **link = &CacheHashTable[i];
    // After a removal link already points at the next record, so it moves only past records that
    // stay.
    while (XyCacheRec *r = *link) {
      if (r->Tag != tag) {
        link = &r->Next;
        continue;
      }
      XyCacheRecExt *ext = _Ext(r);
      if (ext && ext->RefCount > 0) {
        _Relink(link, r);
        // A null back link tells the last release that the record is out of the chain. Its memory
        // stays, as holders may use pointers into it.
        ext->Prev = nullptr;
        r->Next = nullptr;
      } else {
        _FreeCacheRec(app, r, link);
      }
    }
  }
  XyProcessUnlock();
}
