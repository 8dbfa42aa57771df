// Native scene files' scene chunks: the class dictionary and objects they
// stand on, then materials, animations, layers and the settings block,
// applied to a main panel of application windows made without a display.
#include "NativeIO.h"
#include "SettingsBlock.h"

#include "y3d/Basics.h"
#include "y3d/Animation.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"
#include "yapp/Panel.h"
#include "yapp/Prefs.h"
#include "yapp/Shell.h"
#include "yapp/Window.h"
#include "ycore/ObjectList.h"

#include <stdint.h>

namespace {

// The static initializer runs on the first call only, so the registered classes, the panel and its
// windows persist from one input to the next. Settings applied by an earlier input can therefore
// still be in place for a later one.
Y3dPanel *_MainPanel()
{
  static Y3dPanel *panel = [] {
    Y3dp_PreferencesInit(0, nullptr);
    Y3dView_ClassesAddBuiltIns();
    Y3d_AddBuiltInShaders();
    Y3d_AddBuiltInAnimationClasses();
    Y3dPanel *p = Y3dPanel_New("Main");
    for (const char *name : {"Main", "Top", "Front", "Right"}) {
      Y3dpWindow *w = Y3dpWindow_New(name, nullptr, nullptr);
      _YLst_ObjectAddA(&p->Windows, &p->Windows_Count, &p->Windows_CountAllocated, 4,
                       &w->Window.Header);
    }
    return p;
  }();
  return panel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  _MainPanel();
  // Has to come before the version is read from bytes 4 to 7.
  if (size < NATIVEIO_HEADER_SIZE)
    return 0;
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  Y3dLoader loader{};
  // The loader borrows the input buffer rather than copying it here.
  loader.FileBase = data;
  loader.FileSize = (int64_t)size;
  _LoaderSetBudgets(&loader, (int64_t)size);
  // The version is stored high byte first: 00 01 02 03 gives 0x00010203. The cast on the first
  // byte keeps a value of 0x80 or more from being shifted into the sign bit of an int.
  const uint32_t version = (uint32_t)data[4] << 24 | data[5] << 16 | data[6] << 8 | data[7];
  Y3dScene *scene = Y3dScene_New("fuzz");
  // Chunks are handled as the scan delivers them, with context, loader and scene carrying results
  // from one to the next. An objects chunk thus sees just the dictionary entries loaded before it.
  _ChunksScan(data, (int64_t)size, [&](NChunk &chunk) {
    const char *id = chunk.ID;
    if (memcmp(id, _DictionaryChunkID, 4) == 0)
      return _DictionaryLoad(&context, chunk.Payload);
    if (memcmp(id, _ObjectsChunkID, 4) == 0)
      return _ObjectsLoad(&context, &loader, chunk.Payload, _FormatFeatures(version));
    if (memcmp(id, _MaterialChunkID, 4) == 0)
      return _MaterialsLoad(&context, &loader, version, chunk.Payload);
    if (memcmp(id, _AnimationsChunkID, 4) == 0)
      return _AnimationsLoad(&context, &loader, chunk.Payload, scene, scene);
    if (memcmp(id, _LayersChunkID, 4) == 0)
      return _LayersLoad(chunk.Payload);
    // The fourth character picks the block layout, so "YLV1" selects NATIVEIO_YLV1. The load's
    // result is not passed on; the handler returns 0, as it does for an unknown ID.
    if (memcmp(id, "YLV0", 4) == 0 || memcmp(id, "YLV1", 4) == 0)
      _CustomChunkLoad(1, &context, id[3] == '1' ? NATIVEIO_YLV1 : NATIVEIO_YLV0, chunk.Payload);
    return 0;
  });
  // The scene is released first, then what the loader still holds, and the context they were
  // loaded with last.
  Y3dScene_Free(scene);
  _3DLoader_FreeContents(&loader);
  YResContext_FreeContents(&context);
  return 0;
}
