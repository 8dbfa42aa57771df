// The USD text writer: each scene node an Xform prim, each mesh of a model a
// Mesh prim with its points, vertex attributes and one face list for all its
// poly groups (with a GeomSubset per group when there are several), built as
// a text tree and printed by the hierarchical text writer.
#include "USDIO.h"

#include "y3d.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ycore/StrNumber.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char *kSource = "USD/USD1";
constexpr const char *kCreator = "YOLVANE-3D Pixar USD load/save v0.9.1";

// Creation words of the text nodes; the texts named lent are the writer's
// constants.
constexpr uint32_t kLent = YJS_NAME_BORROWED | YJS_PREFIX_BORROWED | YJS_VALUE_BORROWED;
constexpr uint32_t kPrimBits = uint32_t(YJS_OBJECT) | YJS_NAME_QUOTED | YJS_PREFIX_BORROWED;
constexpr uint32_t kPropertyBits =
    uint32_t(YJS_ARRAY) | YJS_ASSIGN | YJS_PREFIX_BORROWED | YJS_NAME_BORROWED;
constexpr uint32_t kLeafBits = uint32_t(YJS_MEMBER) | YJS_ASSIGN | YJS_VALUE_STRING | kLent;

// ---- Numbers and lists ----

// A list's text: items separated by a comma and a blank.
struct _List {
  std::string Text;

  _List &Item()
  {
    if (!Text.empty())
      Text += ", ";
    return *this;
  }
  _List &Number(double value)
  {
    char digits[400];
    YStr_DoubleToString(0, digits, value);
    Text += digits;
    return *this;
  }
  // Face and index lists hold one of these per corner: no string is made for
  // each.
  _List &Integer(int64_t value)
  {
    char digits[24];
    Text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
  }
  // (a, b, ...) of n floats, which vertex records hold packed (unaligned);
  // an ST value's second component written as 1 - t.
  _List &Tuple(const void *values, int n, bool flipSecond = false)
  {
    Text += '(';
    for (int i = 0; i < n; i++) {
      if (i)
        Text += ", ";
      float value;
      memcpy(&value, (const uint8_t *)values + 4 * i, 4);
      Number(flipSecond && i == 1 ? 1.0 - (double)value : (double)value);
    }
    Text += ')';
    return *this;
  }
};

// ---- Names ----

// A USD identifier made of the name: letters, digits and '_' stay, every
// other byte becomes '_', a leading digit gets a '_' before it; fallback
// names what has no name.
std::string _Identifier(const char *name, const char *fallback)
{
  std::string id;
  for (const char *p = name ? name : ""; *p; p++) {
    const char c = *p;
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '_';
    id += word ? c : '_';
  }
  if (id.empty())
    return fallback;
  if (id[0] >= '0' && id[0] <= '9')
    id.insert(0, "_");
  return id;
}

// The identifier, or with "_1", "_2" ... the first form not taken yet.
std::string _Unique(std::set<std::string> &taken, const std::string &id)
{
  if (taken.insert(id).second)
    return id;
  for (int n = 1;; n++) {
    std::string candidate = id + "_" + std::to_string(n);
    if (taken.insert(candidate).second)
      return candidate;
  }
}

// ---- Attributes ----

enum _Kind { _NORMAL, _ST, _TANGENT, _PLAIN, _SKIPPED };

_Kind _KindOf(const YResource &attribute, bool plainAllowed)
{
  if (attribute.Semantic == Y3dVtxAttribute_Normal)
    return _NORMAL;
  if (attribute.Semantic == Y3dVtxAttribute_ST)
    return _ST;
  if (attribute.Semantic == Y3dVtxAttribute_Tangent)
    return _TANGENT;
  return !attribute.Semantic && plainAllowed ? _PLAIN : _SKIPPED;
}

// Floats of a plain attribute's value by its type, 0 for a type not written.
int _PlainWidth(const YResource &attribute)
{
  switch (attribute.Type & 0x1FF) {
  case YRESTYPE_FLOAT32: return 1;
  case YRESTYPE_FLOAT32_2: return 2;
  case YRESTYPE_FLOAT32_3: return 3;
  case YRESTYPE_FLOAT32_4: return 4;
  default: return 0;
  }
}

int _Width(_Kind kind, const YResource &attribute)
{
  return kind == _ST ? 2 : kind == _PLAIN ? _PlainWidth(attribute) : 3;
}

// The attribute's primvar name: its own, or its semantic and its index.
std::string _PrimvarName(const YResource &attribute, int64_t index)
{
  if (attribute.Name)
    return _Identifier(attribute.Name, "primvar");
  const char *semantic = attribute.Semantic ? (const char *)attribute.Semantic : "primvar";
  return _Identifier((semantic + std::to_string(index)).c_str(), "primvar");
}

// One value of an attribute into the list: its width of floats, ST values
// with t flipped; a plain attribute writes its value as a bare number.
void _Value(_List &list, _Kind kind, int width, const uint8_t *values)
{
  list.Item();
  if (width == 1) {
    float value = 0;
    if (values)
      memcpy(&value, values, 4);
    list.Number(value);
  } else if (values) {
    list.Tuple(values, width, kind == _ST);
  } else {
    const float zeros[4] = {};
    list.Tuple(zeros, width);
  }
}

// ---- The text tree ----

struct _Writer {
  // Names taken among the children of each prim (null: the top level).
  std::map<const YJsNode *, std::set<std::string>> Taken;
  bool Failed = false;
  // Why the scene can't be written as a file the reader takes, and the
  // save's result then.
  std::string Refused;
  int32_t RefusedResult = 0;

  void Refuse(int32_t result, std::string why)
  {
    if (RefusedResult)
      return;
    RefusedResult = result;
    Refused = std::move(why);
  }

  YJsNode *Node(YJsNode *parent, const char *prefix, const char *name, const char *value,
                uint32_t bits)
  {
    YJsNode *node = YJsNode_NewChild(parent, nullptr, prefix, name, value, bits);
    Failed |= !node;
    return node;
  }

  YJsNode *Prim(YJsNode *parent, const char *type, const char *name, const char *fallback)
  {
    const std::string id = _Unique(Taken[parent], _Identifier(name, fallback));
    return Node(parent, type, id.c_str(), nullptr, kPrimBits);
  }

  // "type name[:suffix[:suffix2]] = [ text ]" in the prim.
  YJsNode *Property(YJsNode *prim, const char *type, const char *name, const char *suffix,
                    const char *suffix2, const std::string &text)
  {
    YJsNode *node = Node(prim, type, name, text.c_str(), kPropertyBits);
    if (!node)
      return nullptr;
    if (suffix) {
      node->Suffix = strdup(suffix);
      node->Flags |= YJS_SUFFIX_COLON;
      Failed |= !node->Suffix;
    }
    if (suffix2) {
      node->Suffix2 = (char *)suffix2;
      node->Flags |= YJS_SUFFIX2 | YJS_SUFFIX2_BORROWED;
    }
    return node;
  }

  // The metadata block of the property just written: ( interpolation = "..." ).
  void Interpolation(YJsNode *prim, const char *interpolation)
  {
    if (YJsNode *group = Node(prim, nullptr, nullptr, nullptr, YJS_GROUP))
      Node(group, nullptr, "interpolation", interpolation, kLeafBits);
  }

  // A primvar or the normals, named uniquely within the mesh; an index list
  // follows a face-varying one.
  void Attribute(YJsNode *mesh, std::set<std::string> &names, _Kind kind, int width,
                 const std::string &primvar, const std::string &values, const char *interpolation,
                 const std::string *indices)
  {
    static const char *const types[] = {"normal3f[]", "texCoord2f[]", "float3[]"};
    static const char *const plain[] = {"float[]", "float2[]", "float3[]", "float4[]"};
    const char *type = kind == _PLAIN ? plain[width - 1] : types[kind];
    const bool normals = kind == _NORMAL && names.insert("normals").second;
    const std::string name = normals ? "" : _Unique(names, primvar);
    const char *base = normals ? "normals" : "primvars";
    const char *suffix = normals ? nullptr : name.c_str();
    Property(mesh, type, base, suffix, nullptr, values);
    Interpolation(mesh, interpolation);
    if (indices)
      Property(mesh, "int[]", base, normals ? "indices" : suffix, normals ? nullptr : "indices",
               *indices);
  }

  void Mesh(YJsNode *xform, Y3dMesh *mesh);
  void VertexAttributes(YJsNode *prim, std::set<std::string> &names, const Y3dVertexGeometry &g);
  void Faces(YJsNode *prim, std::set<std::string> &names, Y3dMesh *mesh);
  YJsNode *SaveNode(Y3dNode *node, YJsNode *parent);
};

void _Writer::VertexAttributes(YJsNode *prim, std::set<std::string> &names,
                               const Y3dVertexGeometry &g)
{
  const YResourceList list = {g.VertexAttributes, g.NumOfVertexAttributes};
  const auto *vertices = (const uint8_t *)g.Vertices;
  for (int64_t i = (int64_t)std::size(Y3dVertexGeometry_DefaultVertexAttributes);
       i < g.NumOfVertexAttributes; i++) {
    const YResource &attribute = g.VertexAttributes[i];
    const int64_t offset = YResource_OffsetByIndex(&list, i);
    const _Kind kind = _KindOf(attribute, true);
    if (offset < 0 || kind == _SKIPPED)
      continue;
    const int width = _Width(kind, attribute);
    if (width == 0) {
      for (int64_t v = 0; v < g.NumOfVertices; v++)
        printf("%s() %s:%d  %sIMPLEMENT ME%s %s\n", "_SaveMesh", kSource, __LINE__, YCodeYellow,
               YCodeNormal, attribute.Name ? attribute.Name : "");
      fflush(stdout);
      continue;
    }
    _List values;
    for (int64_t v = 0; v < g.NumOfVertices; v++)
      _Value(values, kind, width, vertices + v * g.VertexSize + offset);
    Attribute(prim, names, kind, width, _PrimvarName(attribute, i), values.Text, "vertex",
              nullptr);
  }
}

// One face-varying attribute of the mesh: a semantic and its occurrence
// among a group's attributes of that semantic, the offset it has in each
// group (-1 where a group lacks it).
struct _FaceVarying {
  _Kind Kind;
  int64_t Occurrence;
  std::string Name;
  std::vector<int64_t> Offsets;
};

void _Writer::Faces(YJsNode *prim, std::set<std::string> &names, Y3dMesh *mesh)
{
  std::vector<Y3dPolyGroup *> groups;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++)
    if (mesh->PolyGroups[i] && mesh->PolyGroups[i]->Polygons_Count > 0)
      groups.push_back(mesh->PolyGroups[i]);
  if (groups.empty())
    return;
  _List counts, indices;
  int64_t corners = 0;
  std::vector<_FaceVarying> attributes;
  for (size_t g = 0; g < groups.size(); g++) {
    const Y3dPolyGroup &group = *groups[g];
    const int32_t nodeSize = group.Base.VertexNodeSize;
    for (int64_t p = 0; p < group.Polygons_Count; p++) {
      const Y3dPolygon &polygon = group.Polygons[p];
      counts.Item().Integer(polygon.NumOfExteriorVertices);
      for (int64_t n = 0; n < polygon.NumOfExteriorVertices; n++) {
        int32_t vertex;
        memcpy(&vertex, (const uint8_t *)polygon.VertexNodes + n * nodeSize, 4);
        if (vertex < 0 || vertex >= mesh->VertexGeometry.NumOfVertices)
          Refuse(YRES_OUT_OF_RANGE, std::string("Mesh ") + prim->Name + ": a polygon uses vertex " +
                                        std::to_string(vertex) + " of " +
                                        std::to_string(mesh->VertexGeometry.NumOfVertices));
        indices.Item().Integer(vertex);
      }
      corners += polygon.NumOfExteriorVertices;
    }
    const YResourceList &list = group.Base.VertexNodeAttributes;
    int64_t seen[3] = {};
    for (int64_t i = 0; i < list.Count; i++) {
      const _Kind kind = _KindOf(list.Resources[i], false);
      const int64_t offset = YResource_OffsetByIndex(&list, i);
      if (kind == _SKIPPED || offset < 0)
        continue;
      const int64_t occurrence = seen[kind]++;
      auto at = std::find_if(attributes.begin(), attributes.end(), [&](const _FaceVarying &a) {
        return a.Kind == kind && a.Occurrence == occurrence;
      });
      if (at == attributes.end()) {
        attributes.push_back({kind, occurrence, _PrimvarName(list.Resources[i], i),
                              std::vector<int64_t>(groups.size(), -1)});
        at = attributes.end() - 1;
      }
      at->Offsets[g] = offset;
    }
  }
  Property(prim, "int[]", "faceVertexCounts", nullptr, nullptr, counts.Text);
  Property(prim, "int[]", "faceVertexIndices", nullptr, nullptr, indices.Text);
  // The index list of every face-varying attribute: corner i takes value i.
  _List identity;
  if (!attributes.empty())
    for (int64_t i = 0; i < corners; i++)
      identity.Item().Integer(i);
  for (const _FaceVarying &attribute : attributes) {
    const int width = attribute.Kind == _ST ? 2 : 3;
    _List values;
    for (size_t g = 0; g < groups.size(); g++) {
      const Y3dPolyGroup &group = *groups[g];
      const int64_t offset = attribute.Offsets[g];
      for (int64_t p = 0; p < group.Polygons_Count; p++) {
        const Y3dPolygon &polygon = group.Polygons[p];
        const auto *nodes = (const uint8_t *)polygon.VertexNodes;
        for (int64_t n = 0; n < polygon.NumOfExteriorVertices; n++)
          _Value(values, attribute.Kind, width,
                 offset < 0 ? nullptr : nodes + n * group.Base.VertexNodeSize + offset + 4);
      }
    }
    Attribute(prim, names, attribute.Kind, width, attribute.Name, values.Text, "faceVarying",
              &identity.Text);
  }
  if (groups.size() < 2)
    return;
  // The faces of each group, as a subset of the mesh's face list.
  int64_t face = 0;
  for (Y3dPolyGroup *group : groups) {
    YJsNode *subset = Prim(prim, "def GeomSubset", group->Base.Header.Name, "PolyGroup");
    if (!subset)
      return;
    Node(subset, "uniform token", "elementType", "face", kLeafBits);
    Node(subset, "uniform token", "familyName", "materialBind", kLeafBits);
    _List faces;
    for (int64_t p = 0; p < group->Polygons_Count; p++)
      faces.Item().Integer(face++);
    Property(subset, "int[]", "indices", nullptr, nullptr, faces.Text);
  }
}

void _Writer::Mesh(YJsNode *xform, Y3dMesh *mesh)
{
  const Y3dVertexGeometry &g = mesh->VertexGeometry;
  YJsNode *prim = Prim(xform, "def Mesh", g.Geometry.Object.Header.Name, "Mesh");
  if (!prim)
    return;
  // Property names already used in the prim; its GeomSubsets are named apart.
  std::set<std::string> names;
  if (g.NumOfVertices > 0) {
    _List points;
    for (int64_t v = 0; v < g.NumOfVertices; v++) {
      const uint8_t *position = (const uint8_t *)g.Vertices + v * g.VertexSize;
      float xyz[3];
      memcpy(xyz, position, sizeof xyz);
      if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
        Refuse(YRES_OUT_OF_RANGE, std::string("Mesh ") + prim->Name + ": vertex " +
                                      std::to_string(v) + " is not a finite position");
      points.Item().Tuple(position, 3);
    }
    Property(prim, "point3f[]", "points", nullptr, nullptr, points.Text);
    VertexAttributes(prim, names, g);
  }
  Faces(prim, names, mesh);
}

YJsNode *_Writer::SaveNode(Y3dNode *node, YJsNode *parent)
{
  YJsNode *xform = Prim(parent, "def Xform", node->Header.Name, "Node");
  if (!xform || !_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return xform;
  const auto *model = (Y3dModel *)node;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (object && object->Header.Class == &Y3dMesh_class.Core)
      Mesh(xform, (Y3dMesh *)object);
  }
  return xform;
}

bool _HasMesh(const Y3dNode *node)
{
  if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return false;
  const auto *model = (const Y3dModel *)node;
  for (int64_t i = 0; i < model->Objects_Count; i++)
    if (model->Objects[i] && model->Objects[i]->Header.Class == &Y3dMesh_class.Core)
      return true;
  return false;
}

const char *_NodeName(const Y3dNode *node)
{
  return node->Header.Name ? node->Header.Name : "";
}

// The seven lines of the layer header.
void _Header(FILE *file)
{
  YJsNode *root = YJsNode_New(nullptr, "#usda 1.0", uint32_t(YJS_GROUP) | YJS_NAME_BORROWED);
  if (!root)
    return;
  YJsNode *data = YJsNode_NewChild(root, nullptr, nullptr, "customLayerData", nullptr,
                                   uint32_t(YJS_OBJECT) | YJS_ASSIGN | YJS_OPEN_ON_HEAD_LINE | kLent);
  if (data)
    YJsNode_NewChild(data, nullptr, nullptr, "string creator", kCreator, kLeafBits);
  YJsNode_NewChild(root, nullptr, nullptr, "upAxis", "Y", kLeafBits);
  YJsNode_HrcSave(file, root, 0);
  YJsNode_Free(root);
}

// The header and the prims of node (with its branch when branch is set):
// 0, or -60 when the text tree could not be made (nothing is written then).
int32_t _Save(FILE *file, Y3dNode *node, bool branch)
{
  if (!node)
    return YRES_NO_DATA;
  YJsDoc *doc = YJsDoc_New(node->Header.Name ? node->Header.Name : "YLVNODE");
  if (!doc)
    return YRES_NO_MEMORY;
  _Writer writer;
  YJsNode *root = nullptr;
  try {
    // Depth first through the branch up to the node that follows it; each
    // prim goes into the Xform of its node's parent.
    Y3dNode *after = branch ? Y3dNode_BranchGetNodeAfter(node) : nullptr;
    YJsNode *parent = nullptr;
    int64_t depth = 0;
    for (Y3dNode *at = node; at;) {
      // The node's block, and those of its meshes and their metadata, must
      // stay within the nesting the reader takes.
      if (depth + 1 + (_HasMesh(at) ? 2 : 0) > USD_MAX_DEPTH) {
        writer.Refuse(YRES_OVERFLOW, "Node " + std::string(_NodeName(at)) + " lies " +
                                         std::to_string(depth + 1) +
                                         " levels deep: USD text holds at most " +
                                         std::to_string(USD_MAX_DEPTH) + " levels of blocks");
        break;
      }
      YJsNode *made = writer.SaveNode(at, parent);
      if (!made)
        break;
      if (!root)
        root = made;
      if (!branch)
        break;
      Y3dNode *next = at->FirstChild;
      if (next) {
        parent = made;
        depth++;
      } else {
        while (at && !at->NextSibling) {
          at = at->Parent;
          parent = parent ? parent->Parent : nullptr;
          depth--;
        }
        next = at ? at->NextSibling : nullptr;
      }
      at = next == after ? nullptr : next;
    }
  } catch (const std::bad_alloc &) {
    writer.Failed = true;
  }
  doc->Root = root;
  int32_t result = 0;
  if (writer.RefusedResult) {
    App_Log(YLOG_ERROR, "USD", "Not saved: %s", writer.Refused.c_str());
    result = writer.RefusedResult;
  } else if (writer.Failed || !root) {
    result = YRES_NO_MEMORY;
  } else {
    _Header(file);
    YJsNode_HrcSave(file, root, YJS_WRITE_ONE_LINE_ARRAYS);
  }
  YJsDoc_Free(doc);
  return result;
}

} // namespace

int32_t _USD_SceneSave(Y3dIOFile *, Y3dScene *)
{
  _Y_Diag(__func__, kSource, 3475, YCodeYellow, "IMPLEMENT ME");
  return YRES_NOT_IMPLEMENTED;
}

int32_t _USD_NodeHrcSave(FILE *file, Y3dIOFile *, void *, Y3dNode *node)
{
  return _Save(file, node, true);
}

int32_t _USD_NodeSave(FILE *file, Y3dIOFile *, void *, Y3dNode *node)
{
  return _Save(file, node, false);
}
