// The string block XyStrings, built from the lists of xy/Strings.h when the
// program is compiled: the atom names, then each table on a 16-byte
// boundary with NUL bytes between. The table names are symbols at their
// offsets in the block, so that plug-ins find them by name.
#include "xy/Strings.h"

namespace {

template <size_t N> constexpr size_t _TableSize(const char *const (&list)[N])
{
  return _XyStringOffset(list, (int)N);
}

constexpr size_t _Align16(size_t n)
{
  return (n + 15) & ~(size_t)15;
}

constexpr size_t _NamesAt = _Align16(_TableSize(_XyAtomNameList));
constexpr size_t _ClassesAt = _Align16(_NamesAt + _TableSize(_XyResourceNameList));
constexpr size_t _RepresentationsAt = _Align16(_ClassesAt + _TableSize(_XyResourceClassList));
constexpr size_t _HookTypesAt = _Align16(_RepresentationsAt + _TableSize(_XyRepresentationList));
constexpr size_t _BlockSize = _HookTypesAt + _TableSize(_XyHookTypeList);

// The table symbols below are placed at these offsets.
#define _NAMES_AT 288
#define _CLASSES_AT 7520
#define _REPRESENTATIONS_AT 8752
#define _HOOK_TYPES_AT 9392
static_assert(_NamesAt == _NAMES_AT && _ClassesAt == _CLASSES_AT &&
              _RepresentationsAt == _REPRESENTATIONS_AT && _HookTypesAt == _HOOK_TYPES_AT);

// The offsets that plug-ins were built against.
static_assert(_XyNameOffset<_XyNI_OverrideRedirect> == 12 && _XyNameOffset<_XyNI_BorderWidth> == 1064 &&
              _XyNameOffset<_XyNI_DestroyCallback> == 2236 &&
              _XyNameOffset<_XyNI_InitialResourcesPersistent> == 3146 &&
              _XyNameOffset<_XyNI_PositionX> == 4270 && _XyNameOffset<_XyNI_PositionY> == 4280 &&
              _XyNameOffset<_XyNI_SizeX> == 5319 && _XyNameOffset<_XyNI_SizeY> == 5325 &&
              _XyNameOffset<_XyNI_fileActivateOnSelectWith> == 7203);
static_assert(_XyRepOffset<_XyRI_Callback> == 60 && _XyRepOffset<_XyRI_CallFunc> == 69 &&
              _XyRepOffset<_XyRI_Immediate> == 261 && _XyRepOffset<_XyRI_Pointer> == 339 &&
              _XyRepOffset<_XyRI_String> == 393 && _XyRepOffset<_XyRI_TranslationTable> == 412);
static_assert(_XyNI__Count == 486 && _XyCI__Count == 119 && _XyRI__Count == 65 && _XyHI__Count == 28);

} // namespace

struct _XyStringBlockBytes {
  char Bytes[_BlockSize];
};

namespace {

template <size_t N> constexpr void _Put(_XyStringBlockBytes &block, size_t at,
                                        const char *const (&list)[N])
{
  for (const char *s : list) {
    while (*s)
      block.Bytes[at++] = *s++;
    block.Bytes[at++] = 0;
  }
}

constexpr _XyStringBlockBytes _Build()
{
  _XyStringBlockBytes block{};
  _Put(block, 0, _XyAtomNameList);
  _Put(block, _NamesAt, _XyResourceNameList);
  _Put(block, _ClassesAt, _XyResourceClassList);
  _Put(block, _RepresentationsAt, _XyRepresentationList);
  _Put(block, _HookTypesAt, _XyHookTypeList);
  return block;
}

} // namespace

// XyStrings itself; the headers see it as a plain array of characters.
extern "C" {
extern const _XyStringBlockBytes _XyStringBlock;
alignas(16) const _XyStringBlockBytes _XyStringBlock = _Build();
}

#define _STR(x) #x
#define _XSTR(x) _STR(x)
#define _TABLE(name, at)                                                    \
  ".globl " #name "\n.type " #name ", @object\n.set " #name ", _XyStringBlock + " _XSTR(at) "\n"
asm(_TABLE(XyStrings, 0) _TABLE(XyResourceNames, _NAMES_AT) _TABLE(XyResourceClasses, _CLASSES_AT)
        _TABLE(XyResourceRepresentations, _REPRESENTATIONS_AT) _TABLE(XyHookTypes, _HOOK_TYPES_AT));
