// What the native format's tests share: files of objects written from a
// model into memory and read back, with the context and loader that hold
// what was read.
#pragma once

#include "NativeIO.h"
#include "scene/MeshTest.h"
#include "y3d/Animation.h"
#include "y3d/Camera.h"
#include "yapp/Window.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace native_test {

using Bytes = std::vector<uint8_t>;

// What a FILE received.
inline Bytes Written(FILE *f)
{
  fflush(f);
  Bytes bytes((size_t)ftell(f));
  rewind(f);
  EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
  return bytes;
}

// The file of the objects of a model holding them.
inline Bytes Save(const std::vector<Y3dObject *> &objects, int *result = nullptr)
{
  Y3dModel *model = scene_test::NewModel("Holder");
  for (Y3dObject *o : objects)
    Y3dModel_AppendObject(model, o);
  FILE *f = tmpfile();
  const int rc = _ObjectsFileSave(f, &model->Node, NATIVEIO_TYPE_HIERARCHY);
  if (result)
    *result = rc;
  else
    EXPECT_EQ(rc, 0);
  scene_test::FreeTree(&model->Node, {model});
  return Written(f);
}

// The file without the filler chunk that its writer ends it with when its
// records ask a load for more work than its size pays for: the same
// records as a file from elsewhere would hold them, unpaid.
inline Bytes Unpaid(Bytes file)
{
  for (size_t at = NATIVEIO_HEADER_SIZE; at + 12 <= file.size();) {
    if (memcmp(&file[at], "FILL", 4) == 0) {
      file.resize(at);
      break;
    }
    uint64_t length = 0;
    for (int i = 0; i < 8; i++)
      length = length << 8 | file[at + 4 + (size_t)i];
    at += 12 + (size_t)length;
  }
  return file;
}

// A file read back: the objects are in the context's ID table.
struct Loaded {
  Bytes Data;
  YResContext Context;
  Y3dLoader Loader{};
  int Result;

  explicit Loaded(Bytes data) : Data(std::move(data))
  {
    YResContext_Init(&Context);
    Context.Flags = YRESCONTEXT_SCENE;
    Result = _ObjectsFileLoad(Data.data(), (int64_t)Data.size(), &Context, &Loader);
  }
  ~Loaded()
  {
    _3DLoader_FreeContents(&Loader);
    YResContext_FreeContents(&Context);
  }
  template <typename T = Y3dObject> T *At(int64_t id) const
  {
    return id < Context.LoadedObjects_Count ? (T *)Context.LoadedObjects[id] : nullptr;
  }
};

// A resource of one element of a test's record at the offset: an object
// field names the class of its objects in semantic.
inline YResource Field(const char *name, uint32_t type, int64_t offset,
                       const void *semantic = nullptr)
{
  YResource r = {};
  r.Name = name;
  r.Type = type;
  r.Offset = offset;
  r.Count = 1;
  r.Semantic = semantic;
  return r;
}

// The description of the tests' animation class "Wobble": records of the
// size with their resources, and plain channel records with theirs.
template <size_t N, size_t C>
Y3dAnimationClass WobbleDescription(size_t size, YResource (&resources)[N],
                                    YResource (&channels)[C])
{
  Y3dAnimationClass d = {};
  d.Core.Name = (char *)"Wobble";
  d.Core.StructSize = size;
  d.Core.SuperClass = &Y3dAnimation_class.Core;
  d.Core.Resources = resources;
  d.Core.NumOfResources = N;
  d.ChannelSize = sizeof(Y3dAnimationChannel);
  d.ChannelResources = channels;
  d.NumOfChannelResources = C;
  return d;
}

// One chunk of a file written piece by piece: its header, what write puts
// in (write's result is the answer), then its length.
template <class Write> int ChunkWritten(NWriter *out, const char *id, Write &&write)
{
  const int64_t at = _ChunkHeaderSave(out, id, 0);
  const int rc = write();
  _ChunkHeaderSetLength(out, at);
  return rc;
}
// The dictionary chunk of the context's classes.
inline int DictionaryWritten(NWriter *out, YResContext *context)
{
  return ChunkWritten(out, _DictionaryChunkID, [&] { return _DictionarySave(context, out); });
}

// Big-endian pieces of hand-made files.
inline void Put(Bytes &b, uint64_t v, int n)
{
  for (int i = n - 1; i >= 0; i--)
    b.push_back((uint8_t)(v >> (8 * i)));
}
inline void PutText(Bytes &b, const char *text)
{
  b.insert(b.end(), text, text + strlen(text) + 1);
}
// A header of the version and type, with 8- or 4-byte chunk lengths.
inline Bytes Header(uint32_t version, uint16_t type, uint8_t lengthWidth = 8)
{
  Bytes b = {'Y', 'L', 'V', '3'};
  Put(b, version, 4);
  Put(b, 0, 2);
  Put(b, type, 2);
  b.insert(b.end(), {lengthWidth, 0x20, 0, 0});
  return b;
}
inline void Chunk(Bytes &b, const char *id, const Bytes &payload, int lengthWidth = 8)
{
  b.insert(b.end(), id, id + 4);
  Put(b, payload.size(), lengthWidth);
  b.insert(b.end(), payload.begin(), payload.end());
}
// A big-endian 32-bit word of a file read, and one patched in place.
inline uint32_t Get32(const Bytes &b, size_t at)
{
  return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
inline void Set32(Bytes &b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++)
    b[at + (size_t)i] = (uint8_t)(v >> (24 - 8 * i));
}

// A camera and its node at IDs 0 and 1 of a context's table: given those
// IDs for a save, added at them for a load. The test deletes them from held.
struct CameraAt {
  Y3dCamera *Object;
  Y3dModel *Node;
};
inline CameraAt HeldCamera(YResContext *context, bool save, std::vector<YObject *> &held)
{
  Y3dModel *node = nullptr;
  Y3dCamera *camera = Y3dCamera_NewWithModel(nullptr, &node);
  camera->Object.Header.RefCnt++;
  node->Node.Header.RefCnt++;
  held.push_back(&camera->Object.Header);
  held.push_back(&node->Node.Header);
  if (save) {
    _ObjectID(context, &camera->Object.Header);
    _ObjectID(context, &node->Node.Header);
  } else {
    _ObjectAddByID(context, 256, &camera->Object.Header, 0, 1000);
    _ObjectAddByID(context, 256, &node->Node.Header, 1, 1000);
  }
  return {camera, node};
}

} // namespace native_test
