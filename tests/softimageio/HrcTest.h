// Hand-made SOFTIMAGE files for the format's tests: a builder that writes
// the same records in inline mode (each value after its token, a 0 ending
// each record) or in prototype mode (the tokens of each record kind listed
// once in a "PROT" block, the records holding bare values), and loading
// and saving through the module's functions.
#pragma once

#include "softimageio/SoftimageIO.h"
#include "y3d.h"
#include "yimage/ImageIO.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace hrc_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes &b, uint16_t v) { b.insert(b.end(), {(uint8_t)(v >> 8), (uint8_t)v}); }
inline void PutU32(Bytes &b, uint32_t v)
{
  b.insert(b.end(), {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v});
}
inline void PutF32(Bytes &b, float f)
{
  uint32_t v;
  memcpy(&v, &f, 4);
  PutU32(b, v);
}
inline void PutText(Bytes &b, const char *s) { b.insert(b.end(), s, s + strlen(s) + 1); }

// The kind tokens of the records the tests write.
enum Kind : uint16_t {
  NODE = 5, FACE = 7, MESH = 8, POLYGON = 10, VERTEX_NODE = 11, EDGE = 9, VERTEX = 12,
  SPLINE = 3, CV = 18, MATERIAL = 13, TEXTURE = 14, CLUSTER = 23
};

class Hrc {
public:
  explicit Hrc(bool inlineMode, float version = 3.0f) : Inline(inlineMode), Version(version) {}

  Hrc &Begin(uint16_t kind)
  {
    Open.push_back({kind, {}});
    return *this;
  }
  Hrc &F(uint16_t token)
  {
    Open.back().Tokens.push_back(token);
    if (Inline)
      PutU16(Body, token);
    return *this;
  }
  Hrc &End()
  {
    const auto record = Open.back();
    Open.pop_back();
    if (Inline) {
      PutU16(Body, 0);
    } else {
      auto [at, fresh] = Lists.emplace(record.Kind, record.Tokens);
      EXPECT_TRUE(fresh || at->second == record.Tokens)
          << "records of kind " << record.Kind << " differ in their fields";
      if (fresh)
        Order.push_back(record.Kind);
    }
    return *this;
  }
  Hrc &U16(uint16_t v) { return PutU16(Body, v), *this; }
  Hrc &I16(int16_t v) { return PutU16(Body, (uint16_t)v), *this; }
  Hrc &U32(uint32_t v) { return PutU32(Body, v), *this; }
  Hrc &I32(int32_t v) { return PutU32(Body, (uint32_t)v), *this; }
  Hrc &F32(float v) { return PutF32(Body, v), *this; }
  Hrc &F32s(std::initializer_list<float> v)
  {
    for (float f : v)
      PutF32(Body, f);
    return *this;
  }
  Hrc &Text(const char *s) { return PutText(Body, s), *this; }
  Hrc &Raw(const Bytes &b) { return Body.insert(Body.end(), b.begin(), b.end()), *this; }

  // A node record with a name and a model type; the caller adds fields and End()s it.
  Hrc &Node(const char *name, uint16_t type) { return Begin(NODE).F(1).Text(name).F(2).U16(type); }

  Bytes File() const
  {
    Bytes b = {0x53, 0x80, 0xF6, 0x34};
    PutF32(b, Version);
    b.resize(88, 0);
    if (Inline) {
      b.insert(b.end(), {'H', 'R', 'C', 'H'});
    } else {
      b.insert(b.end(), {'P', 'R', 'O', 'T'});
      for (uint16_t kind : Order) {
        const auto &tokens = Lists.at(kind);
        PutU16(b, kind);
        PutU16(b, (uint16_t)(tokens.size() + 1));
        for (uint16_t t : tokens)
          PutU16(b, t);
        PutU16(b, 0);
      }
      PutU16(b, 0);
      b.insert(b.end(), {'H', 'R', 'C', 'H'});
    }
    b.insert(b.end(), Body.begin(), Body.end());
    return b;
  }

private:
  struct Record {
    uint16_t Kind;
    std::vector<uint16_t> Tokens;
  };
  bool Inline;
  float Version;
  Bytes Body;
  std::vector<Record> Open;
  std::map<uint16_t, std::vector<uint16_t>> Lists;
  std::vector<uint16_t> Order;
};

// A file in memory, open for the format's readers.
class MemFile {
public:
  explicit MemFile(const Bytes &bytes) : Data(bytes)
  {
    if (Data.empty())
      Data.push_back(0), Size = 0;
    else
      Size = Data.size();
    File = fmemopen(Data.data(), Data.size(), "rb");
    if (Size == 0)
      fseek(File, 0, SEEK_END);
    Y3dSIFile_InitRead(&F, File);
    if (Size == 0)
      F.Left = 0;
  }
  ~MemFile() { fclose(File); }
  long Position() const { return ftell(File); }
  Bytes Data;
  size_t Size;
  FILE *File;
  Y3dSIFile F;
};

// Loads a whole file through the module's loader: the result code, and the
// root (one reference for the caller) in *root.
inline int32_t Load(const Bytes &bytes, Y3dNode **root)
{
  Bytes data = bytes.empty() ? Bytes{0} : bytes;
  FILE *file = fmemopen(data.data(), bytes.empty() ? 0 : data.size(), "rb");
  if (!file) {
    // An empty stream: a temporary file stands in.
    file = tmpfile();
  }
  Y3dIOFile context = {};
  context.File = file;
  context.Path = "memory.hrc";
  const int32_t result = _NodeHrcLoad(&context, root);
  fclose(file);
  return result;
}

// The loaded root, which must load.
inline Y3dModel *LoadRoot(const Bytes &bytes)
{
  Y3dNode *root = nullptr;
  EXPECT_EQ(Load(bytes, &root), 0);
  return (Y3dModel *)root;
}

// The bytes of a saved branch (through a temporary file).
inline Bytes Save(Y3dNode *node)
{
  FILE *file = tmpfile();
  EXPECT_EQ(Y3dSI_FileWrite(file, node), 0);
  Bytes b((size_t)ftell(file));
  rewind(file);
  EXPECT_EQ(fread(b.data(), 1, b.size(), file), b.size());
  fclose(file);
  return b;
}

inline void FreeTree(Y3dNode *root)
{
  if (root)
    Y3dSI_FreeTree(root);
}

inline Y3dModel *NewModel(const char *name)
{
  auto *m = (Y3dModel *)YObject_New(&Y3dModel_class);
  m->Node.Header.RefCnt = 1;
  if (name)
    YObject_SetName(&m->Node.Header, YStrDup(name), 0);
  return m;
}

// Links child as the last child of parent (the parent takes the reference).
inline void AddChild(Y3dModel *parent, Y3dModel *child)
{
  Y3dNode **slot = &parent->Node.FirstChild;
  while (*slot)
    slot = &(*slot)->NextSibling;
  *slot = &child->Node;
  child->Node.Parent = &parent->Node;
}

inline Y3dModel *Child(Y3dModel *m, int i)
{
  Y3dNode *n = m->Node.FirstChild;
  while (n && i-- > 0)
    n = n->NextSibling;
  return (Y3dModel *)n;
}

inline int64_t NumOfChildren(Y3dModel *m)
{
  int64_t n = 0;
  for (Y3dNode *c = m->Node.FirstChild; c; c = c->NextSibling)
    n++;
  return n;
}

template <class T> T *Object(Y3dModel *m, int i = 0)
{
  return m && m->Objects_Count > i ? (T *)m->Objects[i] : nullptr;
}

// The library started around each test.
class HrcTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Y3d_Init();
    SI_versionInput = 3;
    SavedVersion = Y3dSI_VERSION;
  }
  void TearDown() override
  {
    Y3dSI_VERSION = SavedVersion;
    Y3d_Free();
  }
  int SavedVersion = 5;
};

} // namespace hrc_test
