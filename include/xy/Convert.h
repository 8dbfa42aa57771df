/* Type converters: procedures registered per (from, to) representation pair
   in each application's converter table, and the process-wide cache of
   their results with reference counts for results that own resources. */
#ifndef XY_CONVERT_H
#define XY_CONVERT_H

#include "ycore/Defs.h"
#include "xy/App.h"
#include "xy/Resources.h"

Y_BEGIN_DECLS

/* The X resource manager's quark (Xlib's own type). */
typedef int XrmQuark;

/* Contract: with to->addr set, to->size is the capacity; a result that does
   not fit sets to->size to the size needed and returns 0. With to->addr
   null the converter points it at a holder of its own. */
typedef uint8_t (*XyTypeConverterProc)(XyDisplay *display, XrmValue *args, uint32_t *numArgs,
                                       XrmValue *from, XrmValue *to, void **closure);
typedef void (*XyDestructorProc)(XyApp *app, XrmValue *to, void *closure, XrmValue *args,
                                 uint32_t *numArgs);
typedef void (*XyConvertArgProc)(XyWidget *widget, uint32_t *size, XrmValue *value);

/* Address modes of a conversion-argument descriptor. */
enum {
  XyAddress = 0, XyBaseOffset = 1, XyImmediate = 2, XyResourceString = 3, XyResourceQuark = 4,
  XyWidgetBaseOffset = 5, XyProcedureArg = 6
};

typedef struct XyConvertArg {
  int32_t AddressMode;
  uintptr_t AddressId;
  uint32_t Size;
} XyConvertArg;

/* Cache kinds; XyCacheRefCount may be ORed into the kind given at
   registration. */
enum { XyCacheNone = 1, XyCacheAll = 2, XyCacheByDisplay = 3, XyCacheRefCount = 0x100 };

/* Converter record flags. */
enum { XYCONVERTER_REFCOUNT = 0x01, XYCONVERTER_NEW_STYLE = 0x02, XYCONVERTER_GLOBAL = 0x04 };

typedef struct XyTypeConverter XyTypeConverter;
struct XyTypeConverter {
  XyTypeConverter *Next;
  uint32_t From, To;           /* quarks */
  XyTypeConverterProc Converter;
  XyDestructorProc Destructor;
  uint16_t ArgCount;
  uint8_t Flags;
  uint8_t CacheKind;
  XyConvertArg Args[];         /* ArgCount descriptors, copied at registration */
};

/* A converter table: 256 chains; (from F, to T) lives in chain (T + 2F) mod 256. */
enum { XY_CONVERTER_CHAINS = 256 };
typedef XyTypeConverter **XyConverterTable;

/* Cache record flags. */
enum {
  XYCACHE_SUCCEEDED = 0x01, XYCACHE_EXTENSION = 0x02, XYCACHE_REFCOUNT = 0x04,
  XYCACHE_FREE = 0x08, XYCACHE_FROM_INLINE = 0x10, XYCACHE_TO_INLINE = 0x20
};

typedef struct XyCacheRec XyCacheRec;
struct XyCacheRec {
  XyCacheRec *Next;
  uint64_t Tag;
  int32_t Hash;
  XyTypeConverterProc Converter;
  uint16_t ArgCount;
  uint8_t Flags;
  uint32_t FromSize;
  uint64_t From;               /* the bytes up to 8, else the address of a copy */
  uint32_t ToSize;
  uint64_t To;                 /* likewise; 0 for a failed conversion */
  /* With XYCACHE_EXTENSION an XyCacheRecExt follows; then ArgCount XrmValue
     copies of the conversion arguments. */
};

typedef struct XyCacheRecExt {
  XyCacheRec **Prev;           /* the link that points at the record */
  XyDestructorProc Destructor;
  void *Closure;
  int64_t RefCount;
} XyCacheRecExt;

/* The process-wide cache: 256 chains by hash. */
extern XyCacheRec *CacheHashTable[256];

void XyApp_SetTypeConverter(XyApp *app, const char *fromType, const char *toType,
                            XyTypeConverterProc converter, const XyConvertArg *args,
                            uint32_t numArgs, int cacheKind, XyDestructorProc destructor);
void XySetTypeConverter(const char *fromType, const char *toType, XyTypeConverterProc converter,
                        const XyConvertArg *args, uint32_t numArgs, int cacheKind,
                        XyDestructorProc destructor);
void _XyTable_AddConverter(XyConverterTable table, XrmQuark from, XrmQuark to,
                           XyTypeConverterProc converter, const XyConvertArg *args,
                           uint32_t numArgs, uint8_t newStyle, int cacheKind,
                           XyDestructorProc destructor, uint8_t global);
void _XySetDefaultConverterTable(XyConverterTable *table);
void _XyConverterTable_Free(XyConverterTable table);
void _XyAddDefaultConverters(XyConverterTable table);
void _XyConvertInitialize(void);
uint8_t _XyConvert(XyWidget *widget, XrmQuark from, XrmValue *fromValue, XrmQuark to,
                   XrmValue *toValue, XyCacheRec **cacheRef);
uint8_t XyCallConverter(XyDisplay *display, XyTypeConverterProc converter, XrmValue *args,
                        uint32_t numArgs, XrmValue *from, XrmValue *to, XyCacheRec **cacheRef);
void XyCallbackReleaseCacheRef(XyWidget *widget, void *closure, void *callData);
void XyCallbackReleaseCacheRefList(XyWidget *widget, void *closure, void *callData);
void _XyCacheFlushTag(XyApp *app, uint64_t tag);
void _FreeCacheRec(XyApp *app, XyCacheRec *record, XyCacheRec **prev);
void XyDisplayStringConversionWarning(XyDisplay *display, const char *text, const char *type);

/* The toolkit's converters, destructors and argument procedure. */
#define XY_CONVERTER(name)                                                                        \
  uint8_t name(XyDisplay *display, XrmValue *args, uint32_t *numArgs, XrmValue *from,           \
               XrmValue *to, void **closure);
XY_CONVERTER(XyCvtIntToBool)
XY_CONVERTER(XyCvtIntToBoolean)
XY_CONVERTER(XyCvtIntToShort)
XY_CONVERTER(XyCvtIntToFloat)
XY_CONVERTER(XyCvtIntToXPixmap)
XY_CONVERTER(XyCvtIntToUnsignedChar)
XY_CONVERTER(XyCvtStringToXAtom)
XY_CONVERTER(XyCvtStringToBool)
XY_CONVERTER(XyCvtStringToBoolean)
XY_CONVERTER(XyCvtStringToCommandArgArray)
XY_CONVERTER(XyCvtStringToXCursor)
XY_CONVERTER(XyCvtStringToDimension)
XY_CONVERTER(XyCvtStringToXDisplay)
XY_CONVERTER(XyCvtStringToFile)
XY_CONVERTER(XyCvtStringToFloat)
XY_CONVERTER(XyCvtStringToGravity)
XY_CONVERTER(XyCvtStringToRGBAiColor)
XY_CONVERTER(XyCvtStringToInitialState)
XY_CONVERTER(XyCvtStringToInt)
XY_CONVERTER(XyCvtStringToShort)
XY_CONVERTER(XyCvtStringToUnsignedChar)
#undef XY_CONVERTER
void _ArgArrayDestructor(XyApp *app, XrmValue *to, void *closure, XrmValue *args, uint32_t *numArgs);
void _FreeCursor(XyApp *app, XrmValue *to, void *closure, XrmValue *args, uint32_t *numArgs);
void _FreeFile(XyApp *app, XrmValue *to, void *closure, XrmValue *args, uint32_t *numArgs);
void _FetchDisplayArg(XyWidget *widget, uint32_t *size, XrmValue *value);

Y_END_DECLS

#endif
