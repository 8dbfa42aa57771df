// The settings block of scene files ("YLV1", read also in its older form
// "YLV0"): the application's scene settings, the render renderer set, and
// the 3D windows of every panel. Applying it never fails a load: it stops
// at the first record it cannot use.
#include "SettingsBlock.h"

#include "yapp/Panel.h"
#include "yapp/SceneFiles.h"
#include "yapp/Settings.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "yrender/Renderer.h"

#include <stdlib.h>

namespace {

// Null at any link of the chain gives null, which NBlock::Text stores as a lone zero byte. The
// loader therefore sees an empty string and not a missing field.
const char *_ClassName(const YObject *o)
{
  return o && o->Class && o->Class->Name ? o->Class->Name : nullptr;
}

// The renderer of the stored class name, or the set's first one; none for
// an empty name (the set had none).
Y3dRenderer *_RendererOrFirst(Y3dRendererSet *set, const char *name)
{
  if (!*name)
    return nullptr;
  // A class name the set doesn't have is not an error: the first renderer stands in, and null is
  // returned only when the set is empty.
  if (Y3dRenderer *r = Y3dRendererSet_RendererByClassName(set, name))
    return r;
  return set->Renderers && set->Renderers_Count > 0 ? set->Renderers[0] : nullptr;
}

// The settings of a panel's window j, or null when it is none of ours.
Y3dpWindow *_PanelWindow(Y3dPanel *panel, int64_t j)
{
  // Only the upper bound of j is tested, so callers must count up from 0. A null slot gives null,
  // as does a window that Y3dpWindow_Cast refuses.
  if (!panel || j >= panel->Windows_Count || !panel->Windows[j])
    return nullptr;
  return Y3dpWindow_Cast((Y3dWindow *)panel->Windows[j]);
}

// One window record and the window's renderer set: 0, or negative.
int64_t _WindowRead(YResContext *context, Y3dpWindow *window, NCursor &c, uint32_t chunkID)
{
  _3DWindowSettingsLoad(context, window, c, chunkID);
  if (c.Bad)
    return YRES_CORRUPT_DATA;
  // _RendererSetLoad takes its cursor by value and returns the bytes it used. c has to be moved by
  // that size here, or the next window record would be read from the start of this renderer set.
  const int64_t set = _RendererSetLoad(context, window->RendererSet, c);
  if (set < 0 || !c.Skip(set))
    return YRES_CORRUPT_DATA;
  return 0;
}

} // namespace

// Appends, in this order, the set's own image, the renderer count, the class names of Current and
// Alternate, then a class name and an object image for each renderer. _RendererSetLoad reads the
// same order. Returns the position after the last byte, or negative when the block failed; *block
// and *blockSize may change as it grows.
int64_t _RendererSetSave(YResContext *context, Y3dRendererSet *set, uint8_t **block,
                         int64_t *blockSize, int64_t position)
{
  NBlock b{block, blockSize, position};
  Y3dRendererSet empty;
  // Without a set, a freshly initialised one is written, so the record keeps its shape and a
  // reader needs no special case for it.
  if (!set) {
    Y3dRendererSet_Init(&empty);
    set = &empty;
  }
  b.Image(context, &Y3dRendererSet_resources, set, nullptr);
  const int64_t count = set->Renderers ? set->Renderers_Count : 0;
  b.U32((uint32_t)count);
  b.Text(_ClassName(set->Current ? &set->Current->Header : nullptr));
  b.Text(_ClassName(set->Alternate ? &set->Alternate->Header : nullptr));
  // The loop doesn't test for failure: once b.Failed is set, Text and Image write nothing, and the
  // flag decides the result at the end.
  for (int64_t i = 0; i < count; i++) {
    Y3dRenderer *r = set->Renderers[i];
    b.Text(_ClassName(r ? &r->Header : nullptr));
    if (r)
      b.Image(context, nullptr, nullptr, &r->Header);
  }
  return b.Failed ? (int64_t)YRES_NO_MEMORY : b.Pos;
}

// Returns the number of bytes used, since the caller's cursor doesn't move. The settings are first
// read into a local set, so a corrupt count or name leaves the caller's set unchanged; errors in
// the renderer list come later and leave the new settings in place. With a null set the settings
// are dropped, but the list is still walked to find the record's size.
int64_t _RendererSetLoad(YResContext *context, Y3dRendererSet *set, NCursor c)
{
  const uint8_t *start = c.At;
  Y3dRendererSet settings;
  Y3dRendererSet_Init(&settings);
  const int64_t used = YRes_FromBinaryImage(context, c.Base, c.At, c.Left(), nullptr,
                                            &Y3dRendererSet_resources, &settings, nullptr, nullptr,
                                            nullptr);
  if (used < 0)
    _ImageErrorPrint("_RendererSetLoad", __LINE__, used, -1);
  else
    c.Skip(used);
  const uint32_t count = c.U32();
  const char *current = c.Text();
  const char *alternate = c.Text();
  if (c.Bad || !current || !alternate) {
    free(settings.FileName);
    return YRES_CORRUPT_DATA;
  }
  if (set) {
    set->Current = _RendererOrFirst(set, current);
    set->Alternate = _RendererOrFirst(set, alternate);
    // The file name read from the image changes owner here: the old one is freed and the set keeps
    // the new one. That is why the error returns further down don't free it.
    free(set->FileName);
    set->FileName = settings.FileName;
    set->StartFrame = settings.StartFrame;
    set->EndFrame = settings.EndFrame;
    set->FrameStep = settings.FrameStep;
    set->ImageSpecs = settings.ImageSpecs;
  } else {
    free(settings.FileName);
  }
  for (uint32_t i = 0; i < count; i++) {
    // Taken before the name is read, so the message below points at the name and not past it.
    const int64_t at = c.Offset();
    const char *name = c.Text();
    if (!name)
      return YRES_CORRUPT_DATA;
    if (!*name) {
      _Y_Diag("_RendererSetLoad", NATIVEIO_LOAD_SOURCE, __LINE__, "",
              "at %s%08llx%s  %sNo Renderer class name%s", YCodeCyan, (unsigned long long)at, YCodeNormal, YCodeRed, YCodeNormal);
      return YRES_CORRUPT_DATA;
    }
    if (Y3dRenderer_ClassByName(name)) {
      // A known class may have no renderer in this set. Its image is then read with no list and no
      // target, just to get the size that leads to the next name.
      Y3dRenderer *renderer = Y3dRendererSet_RendererByClassName(set, name);
      const int64_t n =
          renderer ? YObject_ResourcesFromBinaryImage(&renderer->Header, context, c.Base, c.At,
                                                      c.Left(), &context->Fixups,
                                                      &context->Fixups_Count,
                                                      &context->Fixups_CountAllocated)
                   : YRes_FromBinaryImage(context, c.Base, c.At, c.Left(), nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
      if (n < 0)
        _ImageErrorPrint("_RendererSetLoad", __LINE__, n, c.Offset());
      else
        c.Skip(n);
      continue;
    }
    printf("%s() Renderer class: {%s} attempting to skip Resources\n", "_RendererSetLoad", name);
    const int64_t n = YRes_FromBinaryImage(context, c.Base, c.At, c.Left(), nullptr, nullptr,
                                           nullptr, nullptr, nullptr, nullptr);
    // The size must lie within the bytes left before the dump below, which is given n bytes
    // starting at c.At.
    if (n < 0 || n > c.Left()) {
      const int code = n < 0 ? (int)n : YRES_CORRUPT_DATA;
      _Y_Diag("_RendererSetLoad", NATIVEIO_LOAD_SOURCE, __LINE__, "",
              "at %s%08llx%s  %sERROR : [%s]%s", YCodeCyan, (unsigned long long)c.Offset(),
              YCodeNormal, YCodeRed, YResult_ToString(code), YCodeNormal);
      return YRES_CORRUPT_DATA;
    }
    YStr_HexaDump(c.At, (uint64_t)c.Offset(), n, 16, 0);
    fflush(stdout);
    c.Skip(n);
  }
  return c.Bad ? (int64_t)YRES_CORRUPT_DATA : c.At - start;
}

// Builds the block in memory and writes the ID, a 64-bit size and the bytes only once it is
// complete. If an allocation or a window fails, the output gets nothing at all.
void _CustomChunkSave(YResContext *context, Y3dSaver *, NWriter *out)
{
  uint8_t *start = (uint8_t *)malloc(65536);
  int64_t size = 65536;
  if (!start)
    return;
  // b points at the local start and size, as do the writers called below, so a reallocation by one
  // is seen by the others. Only the position has to be passed along by hand.
  NBlock b{&start, &size, 0};
  b.Image(context, &Y3dApp_SceneSettings, nullptr, nullptr);
  int64_t at = b.Failed ? (int64_t)YRES_NO_MEMORY
                        : _RendererSetSave(context, Y3dp_RendererSet, &start, &size, b.Pos);
  // Takes over the position the renderer set ended at. A negative one marks b as failed, which
  // makes the panel count below a no-op and keeps the loop from starting.
  b.Pos = at;
  b.Failed = at < 0;
  b.U32((uint32_t)Y3dp_Panels_Count);
  for (int64_t p = 0; !b.Failed && p < Y3dp_Panels_Count; p++) {
    // Panel 1 is stored with zero windows instead of being left out, so the panels after it keep
    // their index. The loader skips the same index.
    if (p == 1) {
      b.U32(0);
      continue;
    }
    Y3dPanel *panel = Y3dp_Panels[p];
    const int64_t windows = panel && panel->Windows ? panel->Windows_Count : 0;
    b.U32((uint32_t)windows);
    for (int64_t j = 0; !b.Failed && j < windows; j++) {
      Y3dpWindow *window = _PanelWindow(panel, j);
      // Another kind of window has no record: the block is left out.
      at = window ? _3DWindowSettingsSave(context, window, &start, &size, b.Pos)
                  : (int64_t)YRES_NOT_FOUND;
      b.Pos = at;
      b.Failed = at < 0;
    }
  }
  if (!b.Failed) {
    out->Bytes("YLV1", 4);
    out->U64((uint64_t)b.Pos);
    out->Bytes(start, b.Pos);
  }
  free(start);
}

// Reads in the order _CustomChunkSave writes. Each early return keeps what has been applied up to
// then; with apply at 0 nothing is touched.
void _CustomChunkLoad(uint8_t apply, YResContext *context, uint32_t chunkID, NCursor payload)
{
  if (!apply)
    return;
  NCursor &c = payload;
  const int64_t used = YRes_FromBinaryImage(context, c.Base, c.At, c.Left(), nullptr,
                                            &Y3dApp_SceneSettings, nullptr, nullptr, nullptr,
                                            nullptr);
  if (used < 0 || !c.Skip(used))
    return;
  const int64_t set = _RendererSetLoad(context, Y3dp_RendererSet, c);
  if (set < 0 || !c.Skip(set))
    return;
  uint32_t panels = c.U32();
  // Counts with the top bit set, from 2147483648 up, are refused along with zero.
  if (c.Bad || panels == 0 || (panels & 0x80000000u))
    return;
  int64_t detached = 0;
  for (uint32_t p = 0; p < panels; p++) {
    uint32_t windows = c.U32();
    if (c.Bad)
      return;
    if (p == 1)
      continue;
    // The sum is 64-bit, so a huge stored count can't wrap round the limit. With detached two
    // below the limit and five windows stored, windows becomes 2 and this panel is the last. As
    // detached never passes the limit, the subtraction can't go negative.
    if (p > 1 && detached + windows > NATIVEIO_MAX_DETACHED_WINDOWS) {
      _Y_Diag(__func__, NATIVEIO_LOAD_SOURCE, __LINE__, YCodeYellow,
              "detached windows %lld is more than %d: %d is used", (long long)(detached + windows),
              (int)NATIVEIO_MAX_DETACHED_WINDOWS, (int)NATIVEIO_MAX_DETACHED_WINDOWS);
      windows = (uint32_t)(NATIVEIO_MAX_DETACHED_WINDOWS - detached);
      panels = p + 1; // the records after these are not read
    }
    if (p > 1)
      detached += windows;
    for (uint32_t j = 0; j < windows; j++) {
      Y3dpWindow *window = nullptr;
      // Main panel records go by index onto windows that already exist; none are created for it.
      if (p == 0) {
        Y3dPanel *main = Y3dp_Panels_Count > 0 ? Y3dp_Panels[0] : nullptr;
        // Records for windows the main panel lacks are not applied.
        if (!main || j >= main->Windows_Count || !(window = _PanelWindow(main, j)))
          return;
      } else {
        // Each window of a detached panel comes back as a window of its own.
        Y3dViewClass *perspective = Y3dView_ClassByName("Perspective");
        if (!perspective)
          return;
        window = Y3dpWindow_Cast((Y3dWindow *)Ylv_WindowNew(
            (YClass *)perspective, (YClass *)Y3dRenderer_ClassByName("Wireframe")));
        if (!window)
          return;
      }
      // A record that fails gives no reliable start for the next one, so the whole load ends here.
      // Windows created before this stay.
      if (_WindowRead(context, window, c, chunkID) < 0)
        return;
    }
  }
}
