// The materials, animations and layers chunks: round trips that save what
// they read byte for byte, the byte layouts of small records, and files
// whose classes this program does not know or whose records an older
// writer left short.
#include "NativeTest.h"
#include "scene/ShaderTest.h"

#include "y3d/Animation.h"
#include "y3d/Basics.h"
#include "y3d/Scene.h"
#include "y3d/Shader.h"
#include "y3d/Texture.h"

#include <stddef.h>

#include <functional>
#include <string>

namespace native_chunks_test {

using namespace native_test;
using scene_test::Printed;

using Writer = std::function<int(YResContext *, Y3dSaver *, NWriter *)>;
using Reader = std::function<int(YResContext *, Y3dLoader *, NCursor)>;

// A scene file of a dictionary of the classes, one chunk and the
// reference table.
Bytes ChunkFile(std::initializer_list<YClass *> classes, const char *id, const Writer &write)
{
  // The context collects classes and object references for the whole file. The classes go in
  // before anything is written, because the dictionary is written ahead of the chunk and cannot
  // take a class that write would add later.
  YResContext context;
  YResContext_Init(&context);
  context.Flags = YRESCONTEXT_SCENE;
  for (YClass *cls : classes)
    YResContext_ClassAddAChk(&context, cls);
  Y3dSaver saver{};
  FILE *f = tmpfile();
  {
    // The writer lives in its own block, so it is flushed and gone before Written takes f. The
    // checks here are EXPECTs because an ASSERT needs a function that returns void.
    NWriter out(f);
    uint64_t version = 0;
    _HeaderSave(&version, NATIVEIO_TYPE_SCENE, &out);
    EXPECT_EQ(DictionaryWritten(&out, &context), 0);
    EXPECT_EQ(ChunkWritten(&out, id, [&] { return write(&context, &saver, &out); }), 0);
    // Comes after the chunk because the table is made from the same context that write has just
    // worked with.
    _ReindexingTableSave(&context, &out);
    EXPECT_TRUE(out.Flush());
  }
  _3DSaver_FreeContents(&saver);
  YResContext_FreeContents(&context);
  return Written(f);
}

// A file read back: the dictionary, the chunk through read, then the
// references.
struct ChunkRead {
  YResContext Context;
  Y3dLoader Loader{};
  int Result = 0;
  ChunkRead(const Bytes &data, const char *id, const Reader &read)
  {
    YResContext_Init(&Context);
    Context.Flags = YRESCONTEXT_SCENE;
    // Points into the caller's bytes without copying them. The scan and the resolving both end
    // within this constructor, which is how a test can pass a temporary such as Save(alone).
    Loader.FileBase = data.data();
    Loader.FileSize = (int64_t)data.size();
    Loader.Budget = NATIVEIO_MEMORY_START;
    Loader.Work = NATIVEIO_WORK_START;
    int32_t *references = nullptr;
    int64_t numOfReferences = 0;
    // Depends on the order ChunkFile writes: the dictionary comes first, so Context knows the
    // classes by the time read runs. Chunks of other IDs count as success, and an error from read
    // ends up in Result.
    Result = _ChunksScan(data.data(), (int64_t)data.size(), [&](NChunk &chunk) {
      if (memcmp(chunk.ID, _DictionaryChunkID, 4) == 0)
        return _DictionaryLoad(&Context, chunk.Payload);
      if (memcmp(chunk.ID, _RefReindexingTableChunkID, 4) == 0)
        return _ReindexingTableLoad(chunk.Payload, &references, &numOfReferences);
      return memcmp(chunk.ID, id, 4) == 0 ? read(&Context, &Loader, chunk.Payload) : 0;
    });
    // References can point at objects anywhere in the file, so they are resolved after the whole
    // scan. A file without a reference table leaves the pointer null and skips this step.
    if (references)
      _ProxiesResolve(&Context, references, numOfReferences);
    free(references);
  }
  ~ChunkRead()
  {
    _3DLoader_FreeContents(&Loader);
    YResContext_FreeContents(&Context);
  }
};

// The payload of the first chunk of that ID.
Bytes Payload(const Bytes &file, const char *id)
{
  Bytes payload;
  _ChunksScan(file.data(), (int64_t)file.size(), [&](NChunk &chunk) {
    // An empty payload doubles as "nothing found yet", so a chunk with no bytes gives the same
    // result as a missing one. A test that must tell the two apart has to search the file for the
    // ID.
    if (payload.empty() && memcmp(chunk.ID, id, 4) == 0)
      payload.assign(chunk.Payload.At, chunk.Payload.End);
    return 0;
  });
  return payload;
}

// Replaces every occurrence of a text by another of the same length.
void Rename(Bytes &bytes, const std::string &from, const std::string &to)
{
  // Equal lengths keep every stored length and offset in the file valid. The search resumes behind
  // each replacement, so it ends even if the new text contains the old one. Matches in the
  // dictionary change along with those in the records, so the two still agree.
  ASSERT_EQ(from.size(), to.size());
  for (auto it = bytes.begin();
       (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end();)
    it = std::copy(to.begin(), to.end(), it);
}

// The length of the resource image at b[at].
size_t ImageLength(const Bytes &b, size_t at)
{
  // An image is ten bytes of header and a body whose length stands big-endian in header bytes 2 to
  // 5. With 0, 0, 1, 4 there, the body has 260 bytes and the image 270.
  return 10 + ((size_t)b[at + 2] << 24 | (size_t)b[at + 3] << 16 | (size_t)b[at + 4] << 8 |
               b[at + 5]);
}

// ---- Materials ----

// A texture shader class with one parameter.
struct Stripes {
  // The class pointer has to stay first: a texture shader has no object header, and the tests find
  // its class by reading the pointer at its start.
  Y3d2DTextureShaderClass *Class;
  float Width;
};

// Registers the Stripes class next to the built-in shaders and keeps the materials a test makes.
// Save turns a list of them into a file, and Load gives the reader that ChunkRead runs on it.
struct MaterialsChunk : shader_test::BuiltIns {
  YResource StripesResources[1] = {Field("Width", YRESTYPE_FLOAT32, offsetof(Stripes, Width))};
  Y3d2DTextureShaderClass *StripesClass = nullptr;
  std::vector<Y3dMaterial *> Held;

  void SetUp() override
  {
    BuiltIns::SetUp();
    Y3d2DTextureShaderClass templ = {};
    templ.Core.Name = (char *)"Stripes";
    templ.Core.StructSize = sizeof(Stripes);
    templ.Core.Resources = StripesResources;
    templ.Core.NumOfResources = 1;
    // Tests use the class that registration returns, not templ, which ends with this function.
    StripesClass = Y3d2DTextureShader_ClassRegister(&templ);
  }
  void TearDown() override
  {
    // Materials go before the classes, since their textures hold shaders of the Stripes class that
    // is freed next.
    for (Y3dMaterial *m : Held)
      _Y_Delete(&m->Header);
    Y3d2DTextureShader_ClassesFree();
    BuiltIns::TearDown();
  }
  // The fixture owns the result: Held makes TearDown delete it, so a test must not. A null cls
  // gives a material without a shader.
  Y3dMaterial *Material(const char *name, Y3dShaderClass *cls)
  {
    Y3dMaterial *m = shader_test::NewMaterial(cls, false);
    YObject_SetName(&m->Header, strdup(name), 0);
    Held.push_back(m);
    return m;
  }
  // A Phong material with a striped texture of two images and one plain
  // texture.
  Y3dMaterial *Textured()
  {
    // The values set below, such as 12.5, 0.25 and 1.5, are exact in a 32-bit float, so the tests
    // can compare them with EXPECT_EQ after a round trip.
    Y3dMaterial *m = Material("Brick", Y3dPhongShader_class);
    ((Y3dPhongShader *)m->Shader)->Shininess = 12.5f;
    Y3d2DTexture *t = Y3dMaterial_AddTexture(m);
    t->FileName = strdup("brick.png");
    t->TextureShader = Y3d2DTextureShader_New(StripesClass);
    ((Stripes *)t->TextureShader)->Width = 0.25f;
    // The texture has its blenders as soon as it is added to a material with a Phong shader; the
    // next lines write to the first two.
    EXPECT_GE(t->Blenders_Count, 2);
    t->Blenders[0].Factor = 0.5f;
    t->Blenders[1].Factor = 1.5f;
    t->Blenders[1].Channels = Y3DCHANNEL_R | Y3DCHANNEL_A;
    // Gives brick.1.png at time 0.5 and brick.2.png at time 1.0, so a swapped or lost image shows
    // in both name and time.
    for (int i = 0; i < 2; i++) {
      auto *image = (Y3dImage *)YObject_New(&Y3dImage_class);
      image->Time = 0.5 * (i + 1);
      image->Image.FileName = strdup(i ? "brick.2.png" : "brick.1.png");
      _YLst_ObjectAddA((YObject ***)&t->Frames, &t->Frames_Count, &t->Frames_CountAllocated, 64,
                       &image->Image.Header);
    }
    Y3dMaterial_AddTexture(m)->FileName = strdup("plain.png");
    return m;
  }
  Bytes Save(std::vector<Y3dMaterial *> materials)
  {
    // The dictionary must list the class of each image the chunk stores. Without the material
    // class, a load ends with YRES_NO_DATA.
    return ChunkFile({&Y3dMaterial_class, &Y3d2DTexture_class, &Y3dPhongShader_class->Core,
                      &Y3dLambertShader_class->Core, &StripesClass->Core, &YcColor_class},
                     _MaterialChunkID, [&](YResContext *c, Y3dSaver *s, NWriter *o) {
      return _CollectAndSaveMaterials(c, s, o, materials.data(), (int64_t)materials.size());
    });
  }
  static Reader Load(uint32_t version = 0x10001)
  {
    // The version comes from the test and not from the file's header, so one file can be read
    // under the rules of another version. It is captured by value because the reader is run after
    // Load has returned.
    return [version](YResContext *c, Y3dLoader *l, NCursor p) {
      return _MaterialsLoad(c, l, version, p);
    };
  }
};

TEST_F(MaterialsChunk, MaterialsWithShadersTexturesAndImagesComeBackAndSaveTheSame)
{
  // Made before the textured material but listed after it, and listed twice. This tells the list's
  // order from the order of creation and shows that a repeated pointer is written once.
  Y3dMaterial *plain = Material("Plain", Y3dLambertShader_class);
  const Bytes file = Save({Textured(), plain, plain});
  ChunkRead in(file, _MaterialChunkID, Load());
  ASSERT_EQ(in.Result, 0);
  ASSERT_EQ(in.Loader.Materials_Count, 2); // each material once, in the list's order
  Y3dMaterial *brick = in.Loader.Materials[0];
  EXPECT_STREQ(brick->Header.Name, "Brick");
  ASSERT_NE(brick->Shader, nullptr);
  EXPECT_EQ(brick->Shader->Header.Class, &Y3dPhongShader_class->Core);
  EXPECT_EQ(((Y3dPhongShader *)brick->Shader)->Shininess, 12.5f);
  ASSERT_EQ(brick->Textures_Count, 2);
  Y3d2DTexture *t = brick->Textures[0];
  EXPECT_STREQ(t->FileName, "brick.png");
  ASSERT_NE(t->TextureShader, nullptr);
  EXPECT_EQ(*(Y3d2DTextureShaderClass **)t->TextureShader, StripesClass);
  EXPECT_EQ(((Stripes *)t->TextureShader)->Width, 0.25f);
  EXPECT_EQ(t->Blenders[0].Factor, 0.5f);
  EXPECT_EQ(t->Blenders[1].Factor, 1.5f);
  EXPECT_EQ(t->Blenders[1].Channels, Y3DCHANNEL_R | Y3DCHANNEL_A);
  ASSERT_EQ(t->Frames_Count, 2);
  EXPECT_EQ(((Y3dImage *)t->Frames[1])->Time, 1.0);
  EXPECT_STREQ(t->Frames[1]->FileName, "brick.2.png");
  EXPECT_EQ(brick->Textures[1]->TextureShader, nullptr);
  EXPECT_EQ(in.Loader.Materials[1]->Shader->Header.Class, &Y3dLambertShader_class->Core);
  // Textures carry IDs; materials none.
  EXPECT_EQ(in.Context.LoadedObjects[0], &t->Header);

  // The loaded materials are saved while in is still alive, since its destructor frees the
  // loader's contents. Equal bytes also cover fields that have no check of their own above.
  std::vector<Y3dMaterial *> again(in.Loader.Materials,
                                   in.Loader.Materials + in.Loader.Materials_Count);
  EXPECT_EQ(Save(again), file);
}

TEST_F(MaterialsChunk, AMaterialWithoutShaderIsMarkedWithZeroAndReadsBack)
{
  Y3dMaterial *bare = Material("Bare", nullptr);
  Y3dMaterial *after = Material("After", Y3dLambertShader_class);
  const Bytes file = Save({bare, after});
  const Bytes p = Payload(file, _MaterialChunkID);
  // u32 2, the prefix 0x00, the image, the marker 0 and no textures.
  ASSERT_GT(p.size(), 16u);
  EXPECT_EQ(Bytes(p.begin(), p.begin() + 5), (Bytes{0, 0, 0, 2, 0x00}));
  // The first image starts at 5, behind the count (4 bytes) and the prefix (1 byte). The six bytes
  // checked next are the marker, a texture count of 0 and the prefix of the second material.
  const size_t marker = 5 + ImageLength(p, 5);
  EXPECT_EQ(Bytes(p.begin() + marker, p.begin() + marker + 6), (Bytes{0x00, 0, 0, 0, 0, 0x00}));

  ChunkRead in(file, _MaterialChunkID, Load());
  ASSERT_EQ(in.Result, 0);
  ASSERT_EQ(in.Loader.Materials_Count, 2);
  EXPECT_EQ(in.Loader.Materials[0]->Shader, nullptr);
  EXPECT_STREQ(in.Loader.Materials[1]->Header.Name, "After");
  EXPECT_EQ(in.Loader.Materials[1]->Shader->Header.Class, &Y3dLambertShader_class->Core);
}

TEST_F(MaterialsChunk, ClassesNotRegisteredHereAreSkippedByTheirImagesLength)
{
  Bytes file = Save({Textured(), Material("Next", Y3dLambertShader_class)});
  // Each name changes in the dictionary and in the records alike, so the file stays consistent and
  // differs only in naming classes that are not registered.
  Rename(file, "Phong", "Phung");
  Rename(file, "Stripes", "Strikes");
  std::string printed;
  printed = Printed([&] {
    // An ASSERT that fails in here leaves only the lambda; the test then goes on to the check of
    // the printed text.
    ChunkRead in(file, _MaterialChunkID, Load());
    ASSERT_EQ(in.Result, 0);
    ASSERT_EQ(in.Loader.Materials_Count, 2);
    Y3dMaterial *brick = in.Loader.Materials[0];
    // An inactive stand-in class of the stored name holds the shader.
    ASSERT_NE(brick->Shader, nullptr);
    const YClass *placeholder = brick->Shader->Header.Class;
    EXPECT_STREQ(placeholder->Name, "Phung");
    EXPECT_FALSE(placeholder->Flags & YCLASS_ACTIVE);
    EXPECT_EQ(Y3dShader_ClassByName("Phung"), (Y3dShaderClass *)placeholder);
    // What follows each skipped image is read where it stands.
    ASSERT_EQ(brick->Textures_Count, 2);
    Y3d2DTexture *t = brick->Textures[0];
    EXPECT_EQ(t->TextureShader, nullptr);
    // The placeholder shader has no parameters to blend: the stored
    // blender values are stepped over.
    EXPECT_EQ(t->Blenders_Count, 0);
    ASSERT_EQ(t->Frames_Count, 2);
    EXPECT_STREQ(t->Frames[0]->FileName, "brick.1.png");
    EXPECT_STREQ(brick->Textures[1]->FileName, "plain.png");
    EXPECT_STREQ(in.Loader.Materials[1]->Header.Name, "Next");
  });
  EXPECT_EQ(printed.find("loading failed"), std::string::npos) << printed;
}

TEST_F(MaterialsChunk, TexturesOfFilesBeforeVersion7HaveNoPrefixAndNoImageList)
{
  Y3dMaterial *m = Material("Old", Y3dLambertShader_class);
  Y3dMaterial_AddTexture(m)->FileName = strdup("old.png");
  Bytes file = Save({m});
  // Take the texture's prefix (5 bytes) and its image count (u32 0) out.
  Bytes p = Payload(file, _MaterialChunkID);
  // Walks to the first texture: past the material's image, then the marker byte and the shader's
  // class name with its zero, then the shader's image and the 4-byte texture count. The check for
  // 0x04 confirms that a prefix with an ID stands there.
  size_t at = 5 + ImageLength(p, 5);
  at += 1 + strlen((const char *)&p[at + 1]) + 1;
  at += ImageLength(p, at) + 4;
  ASSERT_EQ(p[at], 0x04);
  p.erase(p.begin() + (long)at, p.begin() + (long)at + 5);
  ASSERT_EQ(Bytes(p.end() - 4, p.end()), (Bytes{0, 0, 0, 0}));
  p.resize(p.size() - 4);
  // Keeps the 16-byte file header and the dictionary chunk, which has 12 bytes in front of its
  // payload; 16 + 12 = 28. The reference table is left out, so ChunkRead has nothing to resolve.
  Bytes old(file.begin(), file.begin() + 28 + (long)Payload(file, _DictionaryChunkID).size());
  Chunk(old, "MATL", p);

  ChunkRead in(old, _MaterialChunkID, Load(6));
  ASSERT_EQ(in.Result, 0);
  ASSERT_EQ(in.Loader.Materials_Count, 1);
  ASSERT_EQ(in.Loader.Materials[0]->Textures_Count, 1);
  EXPECT_STREQ(in.Loader.Materials[0]->Textures[0]->FileName, "old.png");
}

TEST_F(MaterialsChunk, BlenderListsFillTheTexturesBlendersAndSkipTheRest)
{
  Y3dMaterial *m = Material("Blend", Y3dPhongShader_class);
  Y3d2DTexture *t = Y3dMaterial_AddTexture(m);
  const int64_t n = t->Blenders_Count;
  ASSERT_GT(n, 0);
  Bytes b;
  // Two entries more than the texture has blenders, each a factor and a channel mask of 4 bytes.
  // If n were 2, the list would take 4 + 4 * 8 = 36 bytes, and the last entry kept would be factor
  // 0.5 with channels 1.
  Put(b, (uint64_t)n + 2, 4);
  for (int64_t k = 0; k < n + 2; k++) {
    const float f = 0.25f * (float)(k + 1);
    uint32_t bits;
    memcpy(&bits, &f, 4);
    Put(b, bits, 4);
    Put(b, (uint64_t)k, 4);
  }
  // A byte that is not part of the list: exactly this one must be left over, which shows that the
  // surplus entries were read past and nothing more.
  b.push_back(0xEE);
  NCursor c{b.data(), b.data(), b.data() + b.size()};
  _BlendersRead(t, c);
  EXPECT_FALSE(c.Bad);
  EXPECT_EQ(c.Left(), 1); // behind the whole list
  EXPECT_EQ(t->Blenders[n - 1].Factor, 0.25f * (float)n);
  EXPECT_EQ(t->Blenders[n - 1].Channels, n - 1);
  // A count with the top bit set is no list at all.
  Bytes none = {0x80, 0, 0, 0};
  // The count itself is consumed, but no entry is read and the blenders keep their values: 0.25 is
  // still the first factor of the list above.
  NCursor d{none.data(), none.data(), none.data() + none.size()};
  _BlendersRead(t, d);
  EXPECT_EQ(d.Left(), 0);
  EXPECT_EQ(t->Blenders[0].Factor, 0.25f);
}

TEST_F(MaterialsChunk, CutRecordsAndMissingDictionaryEntriesAreErrors)
{
  const Bytes file = Save({Textured()});
  // Without the material class in the dictionary there is nothing to read.
  const Bytes noClass = ChunkFile({&YcColor_class}, _MaterialChunkID, [&](YResContext *, Y3dSaver *,
                                                                           NWriter *o) {
    const Bytes p = Payload(file, _MaterialChunkID);
    o->Bytes(p.data(), (int64_t)p.size());
    return 0;
  });
  EXPECT_EQ(ChunkRead(noClass, _MaterialChunkID, Load()).Result, YRES_NO_DATA);
  // Every cut of the chunk is read without reading past it.
  const Bytes p = Payload(file, _MaterialChunkID);
  const long dictionary = (long)Payload(file, _DictionaryChunkID).size();
  const Bytes head(file.begin(), file.begin() + 28 + dictionary);
  // Cuts at 4, 11, 18 and so on. The first leaves just the count, which promises one material with
  // no bytes behind it. Each cut payload gets a chunk of its own, so the data ends inside the
  // records and not inside the chunk. Zero or a negative result passes.
  for (size_t cut = 4; cut < p.size(); cut += 7) {
    Bytes shorter = head;
    Chunk(shorter, "MATL", Bytes(p.begin(), p.begin() + (long)cut));
    Printed([&] { EXPECT_LE(ChunkRead(shorter, _MaterialChunkID, Load()).Result, 0); });
  }
}

// ---- Animations ----

struct Wobble {
  // The base has to come first, because the tests cast between Y3dAnimation and Wobble pointers.
  Y3dAnimation Animation;
  float Speed;
};

// Registers the Wobble class with one animation field and two channel fields, whose offsets count
// from Wobble and from Y3dAnimationChannel. Add and Fill build scenes of it, and Save and Load
// carry them through a file.
struct AnimationsChunk : ::testing::Test {
  YResource AnimationResources[1] = {Field("Speed", YRESTYPE_FLOAT32, offsetof(Wobble, Speed))};
  YResource ChannelResources[2] = {
      Field("TargetIndex", YRESTYPE_INT64, offsetof(Y3dAnimationChannel, TargetIndex)),
      Field("ChangeFlags", YRESTYPE_UINT32, offsetof(Y3dAnimationChannel, ChangeFlags)),
  };
  Y3dAnimationClass *WobbleClass = nullptr;
  Y3dScene *Scene = nullptr;

  void SetUp() override
  {
    Y3dAnimationClass d = WobbleDescription(sizeof(Wobble), AnimationResources, ChannelResources);
    WobbleClass = Y3dAnimation_ClassRegister(&d);
    Scene = Y3dScene_New("Animated");
  }
  void TearDown() override
  {
    // The scene goes first, since its animations are instances of the class freed on the next
    // line.
    Y3dScene_Free(Scene);
    Y3dAnimation_ClassesFree();
  }
  static Wobble *Add(Y3dAnimation *a, float speed, std::initializer_list<int64_t> channels)
  {
    auto *w = (Wobble *)a;
    w->Speed = speed;
    for (int64_t index : channels) {
      Y3dAnimationChannel *c = Y3dAnimation_AddChannel(a);
      c->TargetIndex = index;
      // Derives the flags from the index so that each channel has its own: index 1 gives 0x31 and
      // index 2 gives 0x62. A channel that came back in the wrong place would show in both fields.
      c->ChangeFlags = 0x31u * (uint32_t)index;
    }
    return w;
  }
  // Two stacks, the first of two animations, and one global animation.
  void Fill(Y3dScene *scene)
  {
    auto stack = [&](const char *name) {
      auto *s = (Y3dAnimStack *)YObject_New(&Y3dAnimStack_class);
      YObject_SetName(&s->Header, strdup(name), 0);
      Y3dScene_AnimStackAppend(scene, s);
      return s;
    };
    // Speeds 2, 3 and 7 tell the three animations apart after loading. The second stack is
    // inactive and empty, which covers a flag that is not at its usual value and a stack without
    // records.
    Y3dAnimStack *walk = stack("Walk");
    Add(Y3dAnimStack_AnimationAdd(walk, WobbleClass), 2, {1, 2});
    Add(Y3dAnimStack_AnimationAdd(walk, WobbleClass), 3, {});
    stack("Run")->Active = 0;
    Add(Y3dScene_GlobalAnimationAdd(scene, &WobbleClass->Core, 0), 7, {5});
  }
  Bytes Save(Y3dScene *scene)
  {
    return ChunkFile({&Y3dAnimation_class.Core, &WobbleClass->Core, &Y3dAnimStack_class},
                     _AnimationsChunkID, [&](YResContext *c, Y3dSaver *s, NWriter *o) {
                       return _AnimationsSave(c, s, o, scene);
                     });
  }
  Reader Load(Y3dScene *into, Y3dScene *current = nullptr)
  {
    // A null current stands for an application with no scene open, so no shared animation can be
    // found and each record becomes an animation of into.
    return [into, current](YResContext *c, Y3dLoader *l, NCursor p) {
      return _AnimationsLoad(c, l, p, current, into);
    };
  }
};

TEST_F(AnimationsChunk, StacksAndGlobalAnimationsComeBackAndSaveTheSame)
{
  Fill(Scene);
  const Bytes file = Save(Scene);
  Y3dScene *read = Y3dScene_New("Read");
  {
    // The block ends the loader and its context before the scene is looked at, so the checks show
    // that the scene holds up without them.
    ChunkRead in(file, _AnimationsChunkID, Load(read));
    ASSERT_EQ(in.Result, 0);
  }
  ASSERT_EQ(read->AnimStacks_Count, 2);
  EXPECT_EQ(read->CurrentAnimStack, read->AnimStacks[0]);
  EXPECT_STREQ(read->AnimStacks[1]->Header.Name, "Run");
  EXPECT_EQ(read->AnimStacks[1]->Active, 0);
  Y3dAnimStack *walk = read->AnimStacks[0];
  ASSERT_EQ(walk->Animations_Count, 2);
  auto *first = (Wobble *)walk->Animations[0];
  EXPECT_EQ(first->Animation.Header.Class, &WobbleClass->Core);
  EXPECT_EQ(first->Speed, 2);
  ASSERT_EQ(first->Animation.Channels_Count, 2);
  EXPECT_EQ(first->Animation.Channels[1]->TargetIndex, 2);
  EXPECT_EQ(first->Animation.Channels[1]->ChangeFlags, 0x62u);
  ASSERT_EQ(read->GlobalAnimations_Count, 1);
  EXPECT_EQ(((Wobble *)read->GlobalAnimations[0])->Speed, 7);
  // The scene that was read is saved through a new context, so equal bytes do not depend on
  // anything left from the load.
  EXPECT_EQ(Save(read), file);
  Y3dScene_Free(read);
}

TEST_F(AnimationsChunk, RecordsKeepTheirLengthAndChannelImagesCarryNames)
{
  Add(Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0), 1, {4});
  const Bytes p = Payload(Save(Scene), _AnimationsChunkID);
  // G = 1, the prefix with ID 0, "Wobble", L, the image, 1 channel, S = 0.
  const Bytes head = {0, 0, 0, 1, 0x04, 0, 0, 0, 0, 'W', 'o', 'b', 'b', 'l', 'e', 0};
  ASSERT_GT(p.size(), head.size() + 4);
  EXPECT_EQ(Bytes(p.begin(), p.begin() + (long)head.size()), head);
  // The record's length stands behind the 16 bytes of head: count 4, prefix 5, name with its zero
  // 7. It covers the animation's image, the channel count and the channel images, but neither
  // itself nor the stack count that ends the chunk, hence the 4 on either side.
  const size_t l = head.size();
  const size_t length = (size_t)p[l] << 24 | p[l + 1] << 16 | p[l + 2] << 8 | p[l + 3];
  EXPECT_EQ(l + 4 + length + 4, p.size());
  const size_t channels = l + 4 + ImageLength(p, l + 4);
  EXPECT_EQ(Bytes(p.begin() + (long)channels, p.begin() + (long)channels + 4), (Bytes{0, 0, 0, 1}));
  // The channel image stores names (flags 0x31), the animation image not.
  EXPECT_EQ(p[channels + 4 + 9], 0x31);
  EXPECT_EQ(p[l + 4 + 9], 0x22);
  EXPECT_EQ(Bytes(p.end() - 4, p.end()), (Bytes{0, 0, 0, 0}));
}

TEST_F(AnimationsChunk, EmptyScenesWriteAnEmptyChunkAndKeepNoStack)
{
  const Bytes file = Save(Scene);
  EXPECT_TRUE(Payload(file, _AnimationsChunkID).empty());
  // Payload cannot tell an empty chunk from a missing one, so the ID is looked for in the file's
  // bytes.
  const std::string id(_AnimationsChunkID, 4);
  EXPECT_NE(std::search(file.begin(), file.end(), id.begin(), id.end()), file.end());
  Y3dScene *read = Y3dScene_New("Read");
  EXPECT_EQ(ChunkRead(file, _AnimationsChunkID, Load(read)).Result, 0);
  EXPECT_EQ(read->AnimStacks_Count, 0);
  Y3dScene_Free(read);
}

TEST_F(AnimationsChunk, UnknownClassesAreSkippedByTheirLength)
{
  Add(Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0), 1, {4, 5});
  Add(Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0), 2, {6});
  Bytes file = Save(Scene);
  // The first record's class becomes one this program does not know.
  const std::string name = "Wobble";
  // Starts behind the header (16), the dictionary's chunk header (12) and its payload, so the name
  // found is the first record's. The dictionary still says Wobble while the record says Wxbble.
  auto first = std::search(file.begin() + 16 + 12 + (long)Payload(file, "DICT").size(), file.end(),
                           name.begin(), name.end());
  ASSERT_NE(first, file.end());
  first[1] = 'x';
  Y3dScene *read = Y3dScene_New("Read");
  {
    ChunkRead in(file, _AnimationsChunkID, Load(read));
    EXPECT_EQ(in.Result, 0);
  }
  ASSERT_EQ(read->GlobalAnimations_Count, 1);
  // Speed 2 and a single channel belong to the second record, so the reader went on exactly where
  // the first one ended.
  EXPECT_EQ(((Wobble *)read->GlobalAnimations[0])->Speed, 2);
  EXPECT_EQ(read->GlobalAnimations[0]->Channels_Count, 1);
  Y3dScene_Free(read);

  // A length with the top bit set cannot be skipped.
  const size_t at = (size_t)(first - file.begin()) + name.size() + 1;
  file[at] |= 0x80;
  Y3dScene *bad = Y3dScene_New("Bad");
  EXPECT_EQ(ChunkRead(file, _AnimationsChunkID, Load(bad)).Result, YRES_CORRUPT_DATA);
  Y3dScene_Free(bad);
}

TEST_F(AnimationsChunk, SharedAnimationsAreReusedAndTheirRecordsEndAtTheirLength)
{
  // A shared animation (no channels of its own) before one with channels.
  Wobble *shared = Add(Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0), 4, {});
  // With this flag at 0 the animation counts as shared, and a load may give its record to an
  // existing animation of the same class.
  shared->Animation.HasChannels = 0;
  Add(Y3dScene_GlobalAnimationAdd(Scene, &WobbleClass->Core, 0), 5, {9});
  const Bytes file = Save(Scene);

  // Read where no shared animation exists, the first record becomes a new
  // animation; its channels are not taken from the record after it.
  Y3dScene *read = Y3dScene_New("Read");
  {
    ChunkRead in(file, _AnimationsChunkID, Load(read));
    ASSERT_EQ(in.Result, 0);
  }
  ASSERT_EQ(read->GlobalAnimations_Count, 2);
  EXPECT_EQ(read->GlobalAnimations[0]->Channels_Count, 0);
  // Speed 5 and target 9 show that the second record was read whole, with nothing of it used up by
  // the first.
  EXPECT_EQ(((Wobble *)read->GlobalAnimations[1])->Speed, 5);
  ASSERT_EQ(read->GlobalAnimations[1]->Channels_Count, 1);
  EXPECT_EQ(read->GlobalAnimations[1]->Channels[0]->TargetIndex, 9);
  Y3dScene_Free(read);

  // With the application's current scene holding a shared one of the
  // class, that one takes the record's settings and no copy is made.
  Y3dScene *current = Y3dScene_New("Current");
  // Starts at speed 1, while the file stores 4, so the change seen below can only come from the
  // record.
  Wobble *own = Add(Y3dScene_GlobalAnimationAdd(current, &WobbleClass->Core, 0), 1, {});
  own->Animation.HasChannels = 0;
  Y3dScene *into = Y3dScene_New("Into");
  Y3dScene *alone = Y3dScene_New("Alone");
  Add(Y3dScene_GlobalAnimationAdd(alone, &WobbleClass->Core, 0), 4, {})->Animation.HasChannels = 0;
  {
    ChunkRead in(Save(alone), _AnimationsChunkID, Load(into, current));
    ASSERT_EQ(in.Result, 0);
  }
  EXPECT_EQ(own->Speed, 4);
  EXPECT_EQ(into->GlobalAnimations_Count, 0);
  EXPECT_EQ(current->GlobalAnimations_Count, 1);
  Y3dScene_Free(alone);
  Y3dScene_Free(into);
  Y3dScene_Free(current);
}

// ---- Layers ----

struct LayersChunk : ::testing::Test {
  // The layers are globals that outlive a test, and the test that expects nothing to be saved
  // relies on finding the list empty.
  void TearDown() override { Y3dLayers_Free(&Y3d_Layers, &Y3d_Layers_Count); }
  static void SetLayers(std::initializer_list<const char *> names, int32_t current)
  {
    Y3dLayers_Free(&Y3d_Layers, &Y3d_Layers_Count);
    // The spare slot keeps the size above zero for an empty list. The array and its names come
    // from calloc and strdup because Y3dLayers_Free later releases them. The loop below counts up
    // from the global count, so the list must be freed first.
    Y3d_Layers = (char **)calloc(names.size() + 1, sizeof(char *));
    for (const char *n : names)
      Y3d_Layers[Y3d_Layers_Count++] = n ? strdup(n) : nullptr;
    Y3d_CurrentLayerIndex = current;
  }
  static Bytes Saved()
  {
    // Holds the bare payload, with no file header or chunk around it, which is also what Load
    // takes.
    FILE *f = tmpfile();
    {
      NWriter out(f);
      _LayersSave(&out);
      out.Flush();
    }
    return Written(f);
  }
  static int Load(const Bytes &p)
  {
    return _LayersLoad(NCursor{p.data(), p.data(), p.data() + p.size()});
  }
};

TEST_F(LayersChunk, NamesAndTheCurrentLayerComeBack)
{
  SetLayers({"Base", nullptr, "Top"}, 2);
  const Bytes p = Saved();
  // The count 3 in four bytes, the current layer 2 in two, then the names, each with its zero. A
  // null name is written as a lone zero and comes back as null, not as an empty string.
  EXPECT_EQ(p, (Bytes{0, 0, 0, 3, 0, 2, 'B', 'a', 's', 'e', 0, 0, 'T', 'o', 'p', 0}));
  // Puts other layers in place first, so the checks below cannot pass on what was there before the
  // load.
  SetLayers({"Other"}, 0);
  EXPECT_EQ(Load(p), 0);
  ASSERT_EQ(Y3d_Layers_Count, 3);
  EXPECT_STREQ(Y3d_Layers[0], "Base");
  EXPECT_EQ(Y3d_Layers[1], nullptr);
  EXPECT_STREQ(Y3d_Layers[2], "Top");
  EXPECT_EQ(Y3d_CurrentLayerIndex, 2);
  EXPECT_EQ(Saved(), p);
}

TEST_F(LayersChunk, NoLayersWriteNothingAndAnEmptyListSetsTheIndex)
{
  EXPECT_TRUE(Saved().empty());
  SetLayers({"Old"}, 0);
  // The two index bytes are signed, so 0xFF, 0xFF reads as -1. The count of 0 replaces the old
  // list instead of leaving it.
  EXPECT_EQ(Load({0, 0, 0, 0, 0xFF, 0xFF}), 0);
  EXPECT_EQ(Y3d_Layers_Count, 0);
  EXPECT_EQ(Y3d_CurrentLayerIndex, -1);
  // A list cut short leaves the names read so far.
  EXPECT_EQ(Load({0, 0, 0, 2, 0, 0, 'A', 0, 'B'}), YRES_CORRUPT_DATA);
  ASSERT_EQ(Y3d_Layers_Count, 2);
  EXPECT_STREQ(Y3d_Layers[0], "A");
  EXPECT_EQ(Y3d_Layers[1], nullptr);
}

} // namespace native_chunks_test
