/* The native scene format: the state of one save and one load, the bounded
   reader every chunk reader walks the file image with, the buffered writer
   every saver writes through, and the chunk, dictionary, object and
   geometry functions the save and load flows call. */
#ifndef NATIVEIO_NATIVEIO_H
#define NATIVEIO_NATIVEIO_H

#include "ycore/ResourceBinary.h"
#include "ycore/Result.h"
#include "y3d/IO.h"
#include "y3d/Mesh.h"
#include "y3d/TextureMapper.h"
#include "y3d/VertexNode.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <vector>

/* Names the module exports besides its entry points. */
extern "C" {
extern const char *_DictionaryChunkID, *_LayersChunkID, *_AnimationsChunkID, *_MaterialChunkID,
    *_ObjectsChunkID, *_NodesChunkID, *_RefReindexingTableChunkID, *_ImagesChunkID, *_ShaderChunkID;
char *_Cf_GetString(char **cursor);
int _Cf_GetStringOld(void);
struct NWriter;
int YRes_AddObjectFlagsAndID(NWriter *out, YResContext *context, YObject *object, uint8_t giveID);
}

/* Where diagnostics say they come from. */
#define NATIVEIO_LOAD_SOURCE "YLV/YLV_Load"
#define NATIVEIO_SAVE_SOURCE "YLV/YLV_Save"
#define NATIVEIO_LOAD3D_SOURCE "ysrc/include/Y3D/3DLoad"
#define NATIVEIO_SAVE3D_SOURCE "ysrc/include/Y3D/3DSave"

/* Header and format feature bits. */
enum {
  NATIVEIO_HEADER_SIZE = 16,
  NATIVEIO_VERSION_MAJOR = 1,
  NATIVEIO_VERSION_MINOR = 1,
  NATIVEIO_TYPE_HIERARCHY = 2,
  NATIVEIO_TYPE_SCENE = 3
};
enum {
  NATIVEIO_POINTSET_ATTRIBUTES = 0x01,
  NATIVEIO_MESH_ATTRIBUTES = 0x02,
  NATIVEIO_NODE_ATTRIBUTES = 0x04,
  NATIVEIO_MESH_MAPPERS = 0x10,
  NATIVEIO_OTHER_MAPPERS = 0x20,
  NATIVEIO_FEATURES_CURRENT = 0x37
};
/* Super-index and ancestor chains are followed at most this far. */
enum { NATIVEIO_MAX_CHAIN = 64 };
/* The most windows of detached panels that a settings block opens: each is
   a window on the screen of its own. */
enum { NATIVEIO_MAX_DETACHED_WINDOWS = 16 };

/* One save: the scratch block for resource images, the node sequence of
   NODE and the materials in MATL order; Result turns negative on the
   first failed write. */
struct Y3dSaver {
  uint8_t *Image;
  int64_t ImageSize;
  Y3dNode **Nodes;
  int64_t Nodes_Count, Nodes_CountAllocated;
  Y3dMaterial **Materials;
  int64_t Materials_Count, Materials_CountAllocated;
};

/* One load: the file image, the nodes and roots read, the materials of
   MATL and the geometries that received a skin (no references). */
struct Y3dLoader {
  const uint8_t *FileBase;
  int64_t FileSize;
  Y3dNode **Nodes;
  int64_t Nodes_Count, Nodes_CountAllocated;
  Y3dNode **Roots;
  int64_t Roots_Count, Roots_CountAllocated;
  Y3dMaterial **Materials;
  int64_t Materials_Count, Materials_CountAllocated;
  Y3dGeometry **Skinned;
  int64_t Skinned_Count, Skinned_CountAllocated;
  /* Bytes that records made from the file may still take: a few bytes of
     file can describe wide vertices or vertex nodes, so what they make is
     bounded by the file's size (NATIVEIO_MEMORY_PER_BYTE times it and a
     start). */
  int64_t Budget;
  /* Curve steps that splines and faces made from the file may still ask
     for (NATIVEIO_WORK_PER_BYTE times the file's size and a start): a
     few bytes of spline can ask for billions of tessellation or length
     steps when it is drawn or measured. */
  int64_t Work;
};
enum { NATIVEIO_MEMORY_PER_BYTE = 64 };
#define NATIVEIO_MEMORY_START ((int64_t)16 << 20)
/* A length step is a few multiply-adds; a drawing step is a point kept,
   and a face triangulates it too, so it counts NATIVEIO_POINT_WORK length
   steps. No segment takes more than NATIVEIO_MAX_STEPS of either. */
enum {
  NATIVEIO_WORK_PER_BYTE = 4096,
  NATIVEIO_POINT_WORK = 64,
  NATIVEIO_MAX_STEPS = 1 << 20
};
#define NATIVEIO_WORK_START ((int64_t)1 << 24)
/* The loader's budgets for a file image of size bytes. */
inline void _LoaderSetBudgets(Y3dLoader *loader, int64_t size)
{
  loader->Budget = NATIVEIO_MEMORY_PER_BYTE * size + NATIVEIO_MEMORY_START;
  loader->Work = NATIVEIO_WORK_PER_BYTE * size + NATIVEIO_WORK_START;
}
/* Takes count records of size bytes from the loader's budget; false when
   they do not fit. */
inline bool _LoaderSpend(Y3dLoader *loader, int64_t count, int64_t size)
{
  // A product in 128 bits in place of a division: this runs for every polygon.
  if (count < 0 || size < 0 ||
      (size > 0 && (loader->Budget < 0 ? count > loader->Budget / size
                                        : (__int128)count * size > loader->Budget)))
    return false;
  loader->Budget -= count * size;
  return true;
}
/* Takes work steps from the loader's work budget; false when they do not
   fit. */
inline bool _LoaderWork(Y3dLoader *loader, int64_t work)
{
  if (work < 0 || work > loader->Work)
    return false;
  loader->Work -= work;
  return true;
}
/* The sum of two amounts of work, held at INT64_MAX: no budget reaches it. */
inline int64_t _WorkAdd(int64_t a, int64_t b)
{
  return b > INT64_MAX - a ? INT64_MAX : a + b;
}
/* The work a load counts for a polygon of n nodes: drawing triangulates it,
   weighing every pair of its nodes. A face's polygons count none: they are
   made again from its contours, which pay for theirs. */
inline int64_t _PolygonWork(int64_t n, bool face)
{
  return face || n <= 3 ? 0 : n > INT32_MAX ? INT64_MAX : n * (n - 1) / 2;
}
void _3DSaver_FreeContents(Y3dSaver *saver);
void _3DLoader_FreeContents(Y3dLoader *loader);

/* A read cursor over [At, End) of the file image that starts at Base.
   Reading past End reads zeros and marks the cursor Bad; readers check
   Bad (and the bytes left before they allocate for a count) and answer
   -15. */
struct NCursor {
  const uint8_t *Base = nullptr, *At = nullptr, *End = nullptr;
  bool Bad = false;

  int64_t Left() const { return End - At; }
  int64_t Offset() const { return At - Base; }
  /* Whether n more bytes are there; marks the cursor bad when not. */
  bool Has(int64_t n)
  {
    if (n >= 0 && n <= Left())
      return true;
    Bad = true;
    At = End;
    return false;
  }
  /* Whether count records of at least size bytes each can be there. */
  bool Fits(int64_t count, int64_t size)
  {
    if (count >= 0 && (size <= 0 || (__int128)count * size <= Left()))
      return true;
    return Has(-1);
  }
  bool Skip(int64_t n) { return Has(n) ? (At += n, true) : false; }
  uint8_t U8() { return Has(1) ? *At++ : 0; }
  uint16_t U16() { return (uint16_t)Big(2); }
  uint32_t U32() { return (uint32_t)Big(4); }
  uint64_t U64() { return Big(8); }
  float F32()
  {
    uint32_t bits = U32();
    float f;
    memcpy(&f, &bits, 4);
    return f;
  }
  double F64()
  {
    uint64_t bits = U64();
    double d;
    memcpy(&d, &bits, 8);
    return d;
  }
  /* A NUL-terminated text inside the bounds (its first byte), or null
     with the cursor bad. */
  const char *Text()
  {
    const void *nul = memchr(At, 0, (size_t)Left());
    if (!nul)
      return Has(-1), nullptr;
    const char *text = (const char *)At;
    At = (const uint8_t *)nul + 1;
    return text;
  }
  /* A cursor over the next n bytes, which this one steps over. */
  NCursor Sub(int64_t n)
  {
    NCursor sub{Base, At, At, false};
    if (Has(n))
      sub.End = At += n;
    else
      sub.Bad = true;
    return sub;
  }
  uint64_t Big(int n)
  {
    if (n > Left())
      return Has(n), 0;
    // Whole words swapped on a little-endian machine, bytes one by one elsewhere.
    uint64_t v;
    switch (std::endian::native == std::endian::little ? n : 0) {
    case 2: {
      uint16_t b;
      memcpy(&b, At, 2);
      v = __builtin_bswap16(b);
      break;
    }
    case 4: {
      uint32_t b;
      memcpy(&b, At, 4);
      v = __builtin_bswap32(b);
      break;
    }
    case 8: memcpy(&v, At, 8), v = __builtin_bswap64(v); break;
    default:
      v = 0;
      for (int i = 0; i < n; i++)
        v = v << 8 | At[i];
    }
    At += n;
    return v;
  }
};

/* Where a write was asked for: the function and line that the "length
   mismatch" line names. */
struct NWhere {
  const char *Function;
  int Line;
  NWhere(const char *function = __builtin_FUNCTION(), int line = __builtin_LINE())
      : Function(function), Line(line)
  {
  }
};

/* The writer every saver writes through: big-endian values gathered in a
   block and written in large pieces. A short write prints the "length
   mismatch" line of the step that wrote and fails the save (Failed). */
struct NWriter {
  FILE *File = nullptr;
  uint8_t *Block = nullptr;
  int64_t Used = 0, Capacity = 0;
  int64_t Flushed = 0; /* file position of Block[0] */
  bool Failed = false;
  /* The work a load of what was written will count against its budget
     (see Y3dLoader::Work): the file's end pays for it (_WorkCoverSave). */
  int64_t Work = 0;

  explicit NWriter(FILE *file);
  ~NWriter();
  NWriter(const NWriter &) = delete;
  NWriter &operator=(const NWriter &) = delete;

  int64_t Tell() const { return Flushed + Used; }
  void Bytes(const void *data, int64_t n, NWhere where = {});
  void U8(uint8_t v, NWhere where = {}) { Bytes(&v, 1, where); }
  void U16(uint16_t v, NWhere where = {}) { Big(v, 2, where); }
  void U32(uint32_t v, NWhere where = {}) { Big(v, 4, where); }
  void U64(uint64_t v, NWhere where = {}) { Big(v, 8, where); }
  void F32(float f, NWhere where = {})
  {
    uint32_t bits;
    memcpy(&bits, &f, 4);
    Big(bits, 4, where);
  }
  void F64(double d, NWhere where = {})
  {
    uint64_t bits;
    memcpy(&bits, &d, 8);
    Big(bits, 8, where);
  }
  /* A text with its NUL; a lone 0 for none. */
  void Text(const char *text, NWhere where = {})
  {
    Bytes(text ? text : "", text ? (int64_t)strlen(text) + 1 : 1, where);
  }
  void Big(uint64_t v, int n, NWhere where)
  {
    uint8_t b[8];
    for (int i = n - 1; i >= 0; i--, v >>= 8)
      b[i] = (uint8_t)v;
    Bytes(b, n, where);
  }
  /* Writes the big-endian value over what was written at position. */
  void Patch(int64_t position, uint64_t v, int n, NWhere where = {});
  /* Writes out the block; false after a short write. */
  bool Flush(NWhere where = {});
};

/* File header, chunks and the feature bits of a version. */
uint8_t _HeaderIsType(const uint8_t header[NATIVEIO_HEADER_SIZE], uint16_t type);
void _HeaderSave(uint64_t *version, int type, NWriter *out);
int64_t _ChunkHeaderSave(NWriter *out, const char *id, uint64_t length);
void _ChunkHeaderSetLength(NWriter *out, int64_t position);
/* The last chunk of a file whose records ask a load for more work than the
   file's size pays for (a file read from elsewhere may have paid with bytes
   that the writer does not write again): a filler chunk that every reader
   passes over, long enough that what was written loads again. */
void _WorkCoverSave(NWriter *out);
uint32_t _FormatFeatures(uint32_t version);
/* The probes of the modules: 1 when the context's FILE, or its buffer of
   more than 16 bytes, begins with a native header of a scene
   (respectively a hierarchy or model). */
uint8_t _IsScene(Y3dIOFile *context);
uint8_t _IsModel(Y3dIOFile *context);

/* One chunk of a file image. */
struct NChunk {
  char ID[5];
  NCursor Payload;
};
/* Whether four bytes are a chunk ID: four printable ASCII characters.
   Anything else where a chunk should start (zeros of a damaged or padded
   file, above all) is no chunk, and the file is corrupt from there. */
inline bool _ChunkIDIsValid(const uint8_t id[4])
{
  for (int i = 0; i < 4; i++)
    if (id[i] < 0x20 || id[i] > 0x7E)
      return false;
  return true;
}
/* Walks the chunks after the header, calling visit(chunk) for every chunk
   with a payload; a negative result of visit ends the walk and is
   returned. A chunk whose ID is not one or whose length runs past the data
   is -15. */
template <class Visit> int _ChunksScan(const uint8_t *data, int64_t size, Visit &&visit)
{
  if (!data || size <= NATIVEIO_HEADER_SIZE)
    return 0;
  const int lengthWidth = data[12] == 4 ? 4 : 8;
  NCursor c{data, data + NATIVEIO_HEADER_SIZE, data + size};
  while (c.Left() > 0) {
    NChunk chunk{};
    if (!c.Has(4 + lengthWidth) || !_ChunkIDIsValid(c.At))
      return YRES_CORRUPT_DATA;
    memcpy(chunk.ID, c.At, 4);
    c.At += 4;
    const uint64_t length = c.Big(lengthWidth);
    if (length > (uint64_t)c.Left())
      return YRES_CORRUPT_DATA;
    chunk.Payload = c.Sub((int64_t)length);
    if (length == 0)
      continue;
    if (int result = visit(chunk); result < 0)
      return result;
  }
  return 0;
}

/* Flags-and-ID prefixes and the object-ID table. */
/* The ID of a prefix: -1 for none or a negative one. */
int64_t _PrefixRead(NCursor &c);
/* Stores the object at the ID (one reference), growing the table in
   steps; -15 for an ID that no file of this size can hold. */
int _ObjectAddByID(YResContext *context, int64_t step, YObject *object, int64_t id,
                   int64_t fileSize);
/* The object's position in the ID table, appending it when absent. */
int64_t _ObjectID(YResContext *context, YObject *object);
/* Lets go of what _ObjectID keeps for the context's table: called before
   the context is freed. */
void _ObjectIDsForget(const YResContext *context);

/* The class dictionary. */
int _ClassCmp(const void *a, const void *b);
int _DictionarySave(YResContext *context, NWriter *out);
int _DictionaryLoad(YResContext *context, NCursor payload);

/* Objects and their components. */
int _ObjectsSave(YResContext *context, Y3dSaver *saver, Y3dObject *const *objects, int64_t count,
                 NWriter *out);
int _ObjectsLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features);
int _ComponentsSave(YResContext *context, Y3dSaver *saver, YObject *const *components,
                    int64_t count, NWriter *out);
int _GetObjectComponents(YResContext *context, Y3dLoader *loader, Y3dObject *object, NCursor &c);

/* The reference re-indexing table. _SlotSet points a slot at the object:
   the slot releases what it held and takes a reference to the object. */
void _SlotSet(YObject **slot, YObject *object);
int _ReindexingTableSave(YResContext *context, NWriter *out);
int _ReindexingTableLoad(NCursor payload, int32_t **values, int64_t *count);
void _ProxyResolve(YResFixup *proxy, YObject *const *objects, int64_t numOfObjects,
                   const int32_t *values, int64_t numOfValues);
void _ProxiesResolve(YResContext *context, const int32_t *values, int64_t numOfValues);

/* Geometry payloads. */
void _GeometrySave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dGeometry *geometry,
                   Y3dObject *const *objects, int64_t count);
/* Leaves the geometry's level-of-detail list null, its IDs in lodIDs. */
int _GeometryLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
                  Y3dGeometry *geometry, std::vector<int64_t> *lodIDs);
/* The descriptor list of the attributes after the default two. */
void _VertexAttributesSave(NWriter *out, const Y3dVertexGeometry *geometry);
int _VertexAttributesLoad(NCursor &c, Y3dVertexGeometry *geometry);
void _TextureMappersSave(YResContext *context, Y3dSaver *saver, NWriter *out,
                         YObject *const *mappers, int64_t count);
int _TextureMappersLoad(YResContext *context, Y3dLoader *loader, NCursor &c, YObject ***mappers,
                        int64_t *count);
/* A vertex index or count in W bits (8, 16 or 32; nothing for another width). */
void _IndexWrite(NWriter *out, int W, int64_t v);
void _MeshSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dMesh *mesh);
int _MeshLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
              Y3dMesh *mesh);
void _PolyGroupCoreSave(YResContext *context, Y3dSaver *saver, NWriter *out,
                        Y3dVertexGeometry *geometry, Y3dPolyGroup *group, int W);
int _PolyGroupCoreLoad(YResContext *context, Y3dLoader *loader, int W, uint32_t features,
                       NCursor &c, Y3dVertexGeometry *geometry, Y3dPolyGroup *group);
int _PolyGroupLoad(YResContext *context, Y3dLoader *loader, NCursor &c, int W, uint32_t features,
                   Y3dVertexGeometry *geometry, Y3dPolyGroup *group);

/* Files of objects alone (header, DICT, OBJS, REF0): the objects of the
   branch's models are written; reading leaves them in the context's
   object-ID table. */
int _ObjectsFileSave(FILE *file, Y3dNode *root, int type);
int _ObjectsFileLoad(const uint8_t *data, int64_t size, YResContext *context, Y3dLoader *loader);

/* How the values of one vertex or vertex-node attribute are stored. */
enum NValueKind : uint8_t {
  NVALUES_NONE,  /* nothing stored */
  NVALUES_F32,   /* N floats as f32 */
  NVALUES_F64,   /* N doubles as f64 */
  NVALUES_BYTES, /* N bytes as they are */
  NVALUES_ST     /* S and T as f32, the rest of the record set on reading */
};
struct NAttribute {
  int64_t Offset; /* in the record */
  NValueKind Kind;
  int64_t N;
  bool Node;    /* a vertex node's ST record (S, T, 1.0, 0, 0, 8) */
  int64_t Size; /* bytes of its place in the record; an ST record's rest is
                   set as far as the place reaches */

  /* Bytes of the record that the stored values fill. */
  int64_t Span() const
  {
    switch (Kind) {
    case NVALUES_ST: return 8;
    case NVALUES_F32: return 4 * N;
    case NVALUES_F64: return 8 * N;
    case NVALUES_BYTES: return N;
    default: return 0;
    }
  }
};
/* The stored forms of the attributes that follow the first skip of a
   list, each checked to lie inside its place in a record of recordSize
   bytes (false when one does not). */
bool _AttributeLayouts(const YResource *list, int64_t count, int64_t skip, int64_t recordSize,
                       int64_t offsetBias, bool node, bool bytes, const char *source,
                       std::vector<NAttribute> *layouts);
/* The stored form of an attribute; prints the "IMPLEMENT ME" line for a
   type without one. A count of 0 counts as one element. */
NAttribute _AttributeLayout(const void *semantic, uint32_t type, int64_t count, int64_t offset,
                            bool node, bool bytes, const char *source);
void _AttributeWrite(NWriter *out, const uint8_t *record, const NAttribute &a);
/* Reads the values into the record; doubles into floats when wide. Inline:
   the node and vertex loops call it for every value. */
inline void _AttributeRead(NCursor &c, uint8_t *record, const NAttribute &a, bool wide = false)
{
  uint8_t *p = record + a.Offset;
  switch (a.Kind) {
  case NVALUES_ST: {
    const float st[2] = {wide ? (float)c.F64() : c.F32(), wide ? (float)c.F64() : c.F32()};
    memcpy(p, st, 8);
    // The rest of the record, as far as its place reaches, copied from a
    // made one: a node's record has the tangent (1, 0, 0) and the mark.
    static_assert(sizeof(Y3dST) == Y3D_ST_SIZE && offsetof(Y3dST, STFlags) == Y3D_ST_MARK_OFFSET);
    static const Y3dST node = {{0, 0}, {1, 0, 0}, Y3D_ST_MARK, {0, 0}}, plain = {};
    const int64_t size = std::min<int64_t>(a.Size, Y3D_ST_SIZE);
    const bool marked = a.Node && size >= Y3D_ST_MARK_OFFSET + 2;
    const uint8_t *rest = (const uint8_t *)(marked ? &node : &plain);
    if (size == Y3D_ST_SIZE)
      memcpy(p + 8, rest + 8, Y3D_ST_SIZE - 8);
    else
      memcpy(p + 8, rest + 8, (size_t)(size - 8));
    break;
  }
  case NVALUES_F32:
    for (int64_t i = 0; i < a.N; i++) {
      const float f = c.F32();
      memcpy(p + 4 * i, &f, 4);
    }
    break;
  case NVALUES_F64:
    for (int64_t i = 0; i < a.N; i++) {
      const double d = c.F64();
      memcpy(p + 8 * i, &d, 8);
    }
    break;
  case NVALUES_BYTES:
    if (c.Has(a.N))
      memcpy(p, c.At, (size_t)a.N), c.At += a.N;
    break;
  case NVALUES_NONE: break;
  }
}

/* Splines, faces and point sets (geometry payloads after the level-of-detail
   list). */
struct Y3dSpline;
struct Y3dFace;
void _SplineSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dSpline *spline);
void _SplineSaveCVs(NWriter *out, Y3dSpline *spline);
int _GetSplineCVs(NCursor &c, Y3dLoader *loader, Y3dSpline *spline);
/* The points drawing the spline makes, and the curve steps drawing and
   measuring it takes, in length steps (see NATIVEIO_POINT_WORK). */
int64_t _SplinePoints(const Y3dSpline *spline);
int64_t _SplineWork(const Y3dSpline *spline);
/* The work a load counts for a face once its contours are set: every
   contour that another face also names (or that is its exterior and a hole
   too) is drawn again, and the triangulation weighs every pair of the
   contours' points. */
int64_t _FaceWork(const Y3dFace *face);
/* The work a load counts for a texture mapper: its display wire, a grid of
   its repeats (as many as the wire draws) on its front and its back. */
int64_t _MapperWork(const Y3dTextureMapper *mapper);
void _FaceSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dFace *face);
int _FaceLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
              Y3dFace *face);
void _PointSetSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dPointSet *pointSet);
int _PointSetLoad(YResContext *context, Y3dLoader *loader, NCursor &c, uint32_t features,
                  Y3dPointSet *pointSet);

/* Node hierarchies (NODE). */
struct Y3dpWindow;
/* The application 3D windows of every panel, panel by panel. */
std::vector<Y3dpWindow *> _ApplicationWindows();
void _NodesCollect(Y3dSaver *saver, Y3dNode *const *roots, int64_t count, uint8_t windows);
int _NodesSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *const *roots,
               int64_t count, uint8_t wholeBranches, uint8_t windowCameras);
/* 0, or -1 when the node or its parent is missing from the saver's list. */
int _AddNode(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dNode *node,
             Y3dNode *parent);
int _NodesLoad(YResContext *context, Y3dLoader *loader, NCursor payload);
/* Unlinks the hierarchies read that nobody took from the loader: their
   links would otherwise keep every node alive. */
void _LoaderHierarchiesFree(Y3dLoader *loader);
/* Reads one hierarchy; c ends behind it, *error is set on failure. */
void _GetNodeHrc(YResContext *context, Y3dLoader *loader, NCursor &c, int64_t *start,
                 int64_t *total, uint8_t root, int *error);

/* Materials (MATL), animations (ANIM) and layers (LYRS). */
struct Y3d2DTexture;
struct Y3dAnimation;
struct Y3dAnimStack;
struct Y3dScene;
int _CollectAndSaveMaterials(YResContext *context, Y3dSaver *saver, NWriter *out,
                             Y3dMaterial *const *materials, int64_t count);
int _MaterialsLoad(YResContext *context, Y3dLoader *loader, uint32_t version, NCursor payload);
void _BlendersRead(Y3d2DTexture *texture, NCursor &c);
int _AnimationSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dAnimation *animation);
/* A record of ANIM that sets an animation the application shares across
   scenes: its resource image, kept to be read into the animation once the
   whole file has loaded. The animation is held. */
struct NSharedRecord {
  Y3dAnimation *Animation;
  const uint8_t *At;
  int64_t Size;
};
/* Reads one animation record. With later, the record of a shared animation
   is checked on a copy of its own and kept in later instead of being read
   into the shared animation. */
int _AnimationRead(YResContext *context, Y3dLoader *loader, NCursor &c, Y3dScene *current,
                   Y3dScene *scene, Y3dAnimStack *stack,
                   std::vector<NSharedRecord> *later = nullptr);
/* The ANIM payload of the scene (nothing when it has no animations). */
int _AnimationsSave(YResContext *context, Y3dSaver *saver, NWriter *out, Y3dScene *scene);
int _AnimationsLoad(YResContext *context, Y3dLoader *loader, NCursor payload, Y3dScene *current,
                    Y3dScene *scene, std::vector<NSharedRecord> *later = nullptr);
/* Reads the kept records into their shared animations, in file order, and
   lets them go; with apply 0 they are only let go. */
void _SharedAnimationsApply(YResContext *context, Y3dLoader *loader,
                            std::vector<NSharedRecord> *later, bool apply);
/* Hands the global animations and stacks that a load read into from on to
   the scene to, as reading them into it would have left it. */
void _AnimationsMove(Y3dScene *from, Y3dScene *to);
/* The LYRS payload of the application's layers. */
void _LayersSave(NWriter *out);
/* What a LYRS payload makes of the application's layers, held until it is
   applied (or dropped with it). */
struct NLayers {
  bool Read = false;       /* a payload was read: applying replaces the layers */
  char **Names = nullptr;  /* the new names (owned) */
  int64_t Count = 0;
  bool SetCurrent = false; /* the payload's header was whole */
  int16_t Current = 0;

  NLayers() = default;
  NLayers(const NLayers &) = delete;
  NLayers &operator=(const NLayers &) = delete;
  ~NLayers();
};
/* Reads the payload into layers (replacing what they held); 0 or -15. */
int _LayersRead(NCursor payload, NLayers *layers);
/* Makes read layers the application's and empties them. */
void _LayersApply(NLayers *layers);
/* Reads the payload and applies it at once. */
int _LayersLoad(NCursor payload);

/* Scene settings and windows ("YLV1"; "YLV0" read only). */
struct Y3dRendererSet;
/* Appends a renderer-set record to the block at position; the new position. */
int64_t _RendererSetSave(YResContext *context, Y3dRendererSet *set, uint8_t **block,
                         int64_t *size, int64_t position);
/* Bytes consumed, or -15. */
int64_t _RendererSetLoad(YResContext *context, Y3dRendererSet *set, NCursor c);
/* Reads one window record; c ends behind its last ID pair. */
void _3DWindowSettingsLoad(YResContext *context, Y3dpWindow *window, NCursor &c,
                           uint32_t chunkID);
void _CustomChunkLoad(uint8_t apply, YResContext *context, uint32_t chunkID, NCursor payload);
/* Writes the "YLV1" chunk; nothing when the block cannot be built. */
void _CustomChunkSave(YResContext *context, Y3dSaver *saver, NWriter *out);

/* Whole files: the entries of the three 3D-file modules. */
extern "C" {
int32_t _YLV_SceneSave(Y3dIOFile *context, void *scene, int32_t one);
int32_t _YLV_NodeHrcSave(Y3dIOFile *context, void *root, int32_t one);
int32_t _YLV_ModelSave(Y3dIOFile *context, void *model, int32_t one);
int32_t _YLV_SceneLoad(Y3dIOFile *context, void *scene);
int32_t _YLV_NodeHrcLoad(Y3dIOFile *context, void *node);
}

#endif
