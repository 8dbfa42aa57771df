// SOFTIMAGE node records: the tree of models with their transforms,
// geometry and materials, and the chunks read only to be dropped (physical
// properties, envelopes, inverse kinematics, dynamic joint properties,
// clusters).
#include "softimageio/SoftimageIO.h"

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <span>
#include <vector>

#define SI_SOURCE "SOFTIMAGE/Model"

namespace {

// ---- Dropped chunks ----

void _SkipFields(Y3dSIFile *f, const Y3dSIPrototype *prototype, int slot,
                 int64_t (*size)(uint16_t token))
{
  Y3dSIFields fields(f, prototype, slot);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    const int64_t n = size(token);
    if (n >= 0)
      SI_SKIP(f, n);
    else
      Y3dSI_FileSkipField(f, token);
  }
}

void _EnvelopeVertex(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  _SkipFields(f, prototype, Y3DSI_ENVELOPE_VERTEX, [](uint16_t t) -> int64_t {
    return t == 1 || t == 3 || t == 4 || t == 6 ? 4 : t == 2 ? 12 : t == 5 ? 64 : -1;
  });
}

void _EnvelopeVertices(Y3dSIFile *f, const Y3dSIPrototype *prototype, int64_t count)
{
  Y3dSI_ReadRecords(f, count, [&](int64_t) { _EnvelopeVertex(f, prototype); });
}

} // namespace

int Y3dSI_PhysPropertiesReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  _SkipFields(f, prototype, Y3DSI_PHYSICAL,
              [](uint16_t t) -> int64_t { return t >= 1 && t <= 7 ? 4 : -1; });
  return 0;
}

int Y3dSI_DynajntpropReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  _SkipFields(f, prototype, Y3DSI_DYNAJOINT, [](uint16_t t) -> int64_t { return t == 1 ? 12 : -1; });
  return 0;
}

int Y3dSI_IKReadBinaryChunk(Y3dSIFile *f)
{
  SI_SKIP(f, 20);
  return 0;
}

namespace {

// The vertices of an old-form envelope: two words and four floats each.
void Y3dSI_OldEnvelopeVertReadBinaryChunk(Y3dSIFile *f, int32_t n)
{
  if (n > 0)
    SI_SKIP(f, (int64_t)n * 24);
}

} // namespace

int Y3dSI_OldEnvelopeReadBinaryChunk(Y3dSIFile *f)
{
  SI_SKIP(f, 4 + 4 + 12 + 4 + 16);
  Y3dSI_OldEnvelopeVertReadBinaryChunk(f, SI_I32(f));
  return 0;
}

int _EnvelopeReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  int64_t groups = 0;
  Y3dSIFields fields(f, prototype, Y3DSI_ENVELOPE);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 9:
    case 11: case 12: case 13: case 14: case 15: case 16: SI_SKIP(f, 4); break;
    case 2: case 3: case 22: case 23: case 24: SI_SKIP(f, 12); break;
    case 10: {
      const int32_t n = SI_I32(f);
      _EnvelopeVertices(f, prototype, n);
      break;
    }
    case 17: case 18: {
      const int32_t n = SI_I32(f);
      if (n > 0)
        SI_SKIP(f, 4 * (int64_t)n);
      break;
    }
    case 19: _EnvelopeVertices(f, prototype, SI_U16(f)); break;
    case 20: groups = SI_U16(f); break;
    case 21:
      Y3dSI_ReadRecords(f, groups, [&](int64_t) { _EnvelopeVertices(f, prototype, SI_I32(f)); });
      break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  return 0;
}

int Y3dSI_ClustersReadBinaryChunk(Y3dSIFile *f, int modelType, const Y3dSIPrototype *prototype)
{
  int64_t count = 0;
  Y3dSIFields fields(f, prototype, Y3DSI_CLUSTER);
  for (uint16_t token = fields.Next(); token; token = fields.Next()) {
    switch (token) {
    case 1: free(Y3dSI_StringReadBinary(f)); break;
    case 2: count = SI_U32(f); break;
    case 3: SI_SKIP(f, count * (modelType == 2 ? 8 : 4)); break;
    case 4: SI_SKIP(f, 4); break;
    default: Y3dSI_FileSkipField(f, token); break;
    }
  }
  return 0;
}

// ---- Reading the tree ----

void Y3dSI_FreeTree(Y3dNode *node)
{
  while (node) {
    Y3dNode *next = node->NextSibling;
    node->NextSibling = nullptr; // its reference passes to this loop
    // The branch free takes nodes that no one else holds.
    node->Header.RefCnt--;
    Y3dNodeHrc_Free(node);
    node = next;
  }
}

namespace {

// One node record being read. Children and siblings are records nested in
// it: each gets a frame of its own on an explicit stack, so that neither
// deep trees nor long sibling chains deepen the call stack.
struct _Frame {
  Y3dSIFields Fields;
  Y3dNode *Parent;                // the parent of the node
  uint16_t Link;                  // 10: the child of the frame below, 11: its sibling
  bool Started = false;           // a first field was read
  Y3dModel *Model = nullptr;      // one reference held by the frame
  int32_t Type = 0;
  char *Name = nullptr;
  Y3dObject *LastObject = nullptr;
  std::vector<Y3dMaterial *> Materials; // one reference each
  bool HasTransforms = false;
  float Scaling[3] = {1, 1, 1}, Rotation[3] = {}, Translation[3] = {};
  _Frame(Y3dSIFile *f, const Y3dSIPrototype *p, Y3dNode *parent, uint16_t link)
      : Fields(f, p, Y3DSI_NODE), Parent(parent), Link(link)
  {
  }
  ~_Frame()
  {
    free(Name);
    for (Y3dMaterial *m : Materials)
      _Y_Delete(&m->Header);
    if (Model)
      Y3dSI_FreeTree(&Model->Node);
  }
};

// The frame's model, made now when no type came before; null without memory.
Y3dModel *_Model(_Frame &frame)
{
  if (!frame.Model)
    if ((frame.Model = (Y3dModel *)YObject_New(&Y3dModel_class)))
      frame.Model->Node.Header.RefCnt++;
  return frame.Model;
}

// The type decides how field 3 reads; the last one read also decides, once
// the record is complete, whether the model is a joint (_Finish).
void _SetType(_Frame &frame, int32_t type)
{
  frame.Type = type;
  _Model(frame);
}

void _ReadObject(Y3dSIFile *f, const Y3dSIPrototype *prototype, _Frame &frame)
{
  Y3dObject *object = nullptr;
  switch (frame.Type) {
  case 2: object = (Y3dObject *)SI_FaceReadBinary(f, prototype); break;
  case 4: object = (Y3dObject *)Y3dSI_MeshReadBinary(f, prototype); break;
  case 6: object = (Y3dObject *)Y3dSI_SplineReadBinary(f, prototype); break;
  case -1: case 0: case 1: case 3: case 5: case 7: case 8: case 9: case 10: return;
  default: SI_SKIP(f, SI_U32(f)); return;
  }
  if (!object)
    return;
  object->Header.RefCnt++;
  Y3dModel *model = _Model(frame);
  // A node record holds one object: a second one replaces the first, as
  // only one would be saved again.
  if (model && frame.LastObject) {
    Y3dModel_RemoveObject(model, frame.LastObject);
    frame.LastObject = nullptr;
  }
  if (model && Y3dModel_AppendObject(model, object))
    frame.LastObject = object;
  _Y_Delete(&object->Header);
}

void _ReadMaterials(Y3dSIFile *f, const Y3dSIPrototype *prototype, _Frame &frame)
{
  const int16_t count = SI_I16(f);
  Y3dSI_ReadRecords(f, count, [&](int64_t) {
    Y3dMaterial *material;
    if (SI_U16(f) == 0) {
      material = Y3dSI_MaterialReadBinary(f, prototype);
    } else {
      free(Y3dSI_StringReadBinary(f));
      material = (Y3dMaterial *)YObject_New(&Y3dMaterial_class);
    }
    if (material) {
      material->Header.RefCnt++;
      frame.Materials.push_back(material);
    }
  });
}

// Gives the mesh's poly groups the record's materials: group i material i,
// later groups the last one, with copies of its textures' mappers.
void _AssignMaterials(Y3dMesh *mesh, const std::vector<Y3dMaterial *> &materials)
{
  if (materials.empty())
    return;
  for (int64_t i = 0; i < mesh->PolyGroups_Count; i++) {
    Y3dPolyGroup *group = mesh->PolyGroups[i];
    Y3dMaterial *material = materials[std::min((size_t)i, materials.size() - 1)];
    material->Header.RefCnt++;
    if (group->Material)
      _Y_Delete(&group->Material->Header);
    group->Material = material;
    const int64_t n = material->Textures_Count;
    if (n <= 0)
      continue;
    auto *mappers = (YObject **)calloc((size_t)n, sizeof(YObject *));
    if (!mappers)
      continue;
    for (int64_t k = 0; k < group->Base.TextureMappers_Count; k++)
      if (group->Base.TextureMappers[k])
        _Y_Delete(group->Base.TextureMappers[k]);
    free(group->Base.TextureMappers);
    group->Base.TextureMappers = mappers;
    group->Base.TextureMappers_Count = n;
    for (int64_t j = 0; j < n; j++) {
      YObject *copy = material->Textures[j]->Mapper ? Y_Copy(material->Textures[j]->Mapper) : nullptr;
      if (copy) {
        copy->RefCnt++;
        mappers[j] = copy;
      }
      _YLst_ObjectAdd(&group->TextureMapperRefs, &group->TextureMapperRefs_Count, copy);
    }
  }
}

// Handles one field of the frame's record; a nested node record pushes a
// frame and returns it.
std::unique_ptr<_Frame> _ReadField(Y3dSIFile *f, const Y3dSIPrototype *prototype, _Frame &frame,
                                   uint16_t token)
{
  switch (token) {
  case 1:
    free(frame.Name);
    frame.Name = Y3dSI_StringReadBinary(f);
    break;
  case 2: _SetType(frame, (int16_t)SI_U16(f)); break;
  case 3: _ReadObject(f, prototype, frame); break;
  case 4: SI_F32S(f, frame.Scaling, 3); frame.HasTransforms = true; break;
  case 5:
    SI_F32S(f, frame.Rotation, 3);
    for (float &r : frame.Rotation)
      r *= Y3dSI_ToDegrees;
    frame.HasTransforms = true;
    break;
  case 6: SI_F32S(f, frame.Translation, 3); frame.HasTransforms = true; break;
  case 7: _ReadMaterials(f, prototype, frame); break;
  case 8: {
    const int16_t count = SI_I16(f);
    Y3dSI_ReadRecords(f, count, [&](int64_t) {
      if (SI_U16(f) == 0) {
        if (Y3d2DTexture *texture = Y3dSI_2DTextureReadBinary(f, prototype, nullptr))
          _Y_Delete(&texture->Header);
      } else
        free(Y3dSI_StringReadBinary(f));
    });
    break;
  }
  case 9: {
    const int16_t count = SI_I16(f);
    Y3dSI_ReadRecords(f, count, [&](int64_t) {
      if (SI_U16(f) != 0)
        free(Y3dSI_StringReadBinary(f));
    });
    break;
  }
  case 10:
  case 11:
    if (SI_U16(f) == 0)
      break;
    if (token == 10) {
      Y3dModel *model = _Model(frame);
      return std::make_unique<_Frame>(f, prototype, model ? &model->Node : nullptr, 10);
    }
    return std::make_unique<_Frame>(f, prototype, frame.Parent, 11);
  case 12: case 16: case 18: case 23: case 24: SI_U16(f); break;
  case 13: break;
  case 14:
    if (SI_U16(f)) {
      SI_U16(f);
      Y3dSI_PhysPropertiesReadBinaryChunk(f, prototype);
    }
    break;
  case 15:
    SI_U16(f);
    if (SI_U16(f))
      Y3dSI_OldEnvelopeReadBinaryChunk(f);
    break;
  case 17:
    SI_U16(f);
    if (SI_U16(f))
      _EnvelopeReadBinaryChunk(f, prototype);
    break;
  case 19:
    if (SI_U16(f))
      Y3dSI_DynajntpropReadBinaryChunk(f, prototype);
    break;
  case 20:
    if (SI_U16(f))
      Y3dSI_IKReadBinaryChunk(f);
    break;
  case 21: {
    const int16_t count = SI_I16(f);
    Y3dSI_ReadRecords(f, count,
                      [&](int64_t) { Y3dSI_ClustersReadBinaryChunk(f, frame.Type, prototype); });
    break;
  }
  case 22: {
    const int16_t count = SI_I16(f);
    Y3dSI_ReadRecords(f, count, [&](int64_t) {
      SI_U32(f);
      SI_SKIP(f, SI_U32(f));
    });
    break;
  }
  case 25:
    if (SI_U16(f))
      SI_SKIP(f, 32);
    break;
  default: Y3dSI_FileSkipField(f, token); break;
  }
  return nullptr;
}

// The record is complete: the model gets its name, parent, transforms and
// its mesh's materials. The model (one reference for the caller), or null
// for an empty record.
Y3dModel *_Finish(_Frame &frame)
{
  if (!frame.Started)
    return nullptr;
  Y3dModel *model = _Model(frame);
  if (!model)
    return nullptr;
  YObject_SetName(&model->Node.Header, frame.Name, 0);
  frame.Name = nullptr;
  model->Node.Parent = frame.Parent;
  // A joint has no geometry: a record whose type became 5 after its object
  // data was read keeps the geometry, as a saved joint would lose it.
  if (frame.Type == 5 && model->Objects_Count == 0 && Y3dJointNodeInfo_class &&
      !Y3dNodeComponent_ByClass(&model->Node, Y3dJointNodeInfo_class, 0))
    Y3dNodeComponent_Add(&model->Node, Y3dJointNodeInfo_class);
  if (frame.HasTransforms)
    for (int k = 0; k < 3; k++) {
      model->Transform.Scaling[k] = frame.Scaling[k];
      model->Transform.Rotation[k] = frame.Rotation[k];
      model->Transform.Translation[k] = frame.Translation[k];
    }
  if (frame.LastObject && frame.LastObject->Header.Class == &Y3dMesh_class.Core)
    _AssignMaterials((Y3dMesh *)frame.LastObject, frame.Materials);
  frame.Model = nullptr;
  return model;
}

} // namespace

Y3dModel *_NodeReadBinary(Y3dSIFile *f, Y3dNode *parent, const Y3dSIPrototype *prototype)
{
  std::vector<std::unique_ptr<_Frame>> stack;
  stack.push_back(std::make_unique<_Frame>(f, prototype, parent, 0));
  Y3dModel *root = nullptr;
  while (!stack.empty()) {
    _Frame &frame = *stack.back();
    const uint16_t token = frame.Fields.Next();
    if (token) {
      frame.Started = true;
      if (frame.Type == 0 && !frame.Model && token != 1 && token != 2 && !_Model(frame))
        break; // no memory for the model: reading stops
      if (auto nested = _ReadField(f, prototype, frame, token))
        stack.push_back(std::move(nested));
      continue;
    }
    Y3dModel *done = _Finish(frame);
    const uint16_t link = frame.Link;
    stack.pop_back();
    if (stack.empty()) {
      root = done;
      break;
    }
    if (!done)
      continue;
    Y3dModel *holder = _Model(*stack.back());
    Y3dNode **slot = !holder ? nullptr : link == 10 ? &holder->Node.FirstChild : &holder->Node.NextSibling;
    // A second child or sibling record replaces the first.
    Y3dNode *replaced = slot ? *slot : &done->Node;
    if (slot)
      *slot = &done->Node;
    if (replaced) {
      replaced->Parent = nullptr;
      Y3dSI_FreeTree(replaced);
    }
  }
  if (root) {
    // The caller takes the model with no reference counted for it.
    root->Node.Header.RefCnt--;
  }
  return root;
}

// ---- Writing ----

namespace {

// The type the writer gives a node, and whether it writes its transforms,
// materials and geometry.
int _WriteType(Y3dNode *node, Y3dObject **geometry)
{
  *geometry = nullptr;
  if (Y3dJointNodeInfo_class && Y3dNodeComponent_ByClass(node, Y3dJointNodeInfo_class, 0))
    return 5;
  if (!_Y_IsSubClass(node->Header.Class, &Y3dModel_class))
    return 0;
  Y3dModel *model = (Y3dModel *)node;
  for (int64_t i = 0; i < model->Objects_Count; i++) {
    Y3dObject *object = model->Objects[i];
    if (!object || !_Y_IsSubClass(object->Header.Class, &Y3dGeometry_class.Core))
      continue;
    const YClass *cls = object->Header.Class;
    *geometry = object;
    if (cls == &Y3dSpline_class.Core)
      return 6;
    if (cls == &Y3dMesh_class.Core)
      return 4;
    if (cls == &Y3dFace_class.Core)
      return 2;
    *geometry = nullptr;
    return 0;
  }
  return 0;
}

} // namespace

namespace {

// One node record being written. The records of a node's first child and
// of its next sibling are nested in it: each gets a frame of its own on an
// explicit stack, so that neither deep trees nor long sibling chains deepen
// the call stack.
struct _WriteFrame {
  Y3dNode *Node;
  bool WriteSiblings;
  size_t Next = 0; // index of the next token of the node list
  int Type = 0;
  Y3dObject *Geometry = nullptr;
  Y3dModel *Model = nullptr; // the node as a model, or null
  bool Full = false;         // transforms, materials and geometry of its own
  _WriteFrame(Y3dNode *node, bool writeSiblings) : Node(node), WriteSiblings(writeSiblings)
  {
    Type = _WriteType(node, &Geometry);
    const bool isModel = _Y_IsSubClass(node->Header.Class, &Y3dModel_class);
    Model = isModel ? (Y3dModel *)node : nullptr;
    Full = isModel && Type != 5;
  }
};

// Writes one field of the frame's record: 1, or 0 when writing is abandoned.
int _WriteField(Y3dSIFile *f, const Y3dSIPrototype *prototype, const _WriteFrame &frame,
                uint16_t token)
{
  const Y3dModel *model = frame.Model;
  switch (token) {
  // A node without a name is written with an empty one.
  case 1:
    Y3dSI_StringWriteBinary(f, frame.Node->Header.Name ? frame.Node->Header.Name : "");
    break;
  case 2: SI_W16(f, frame.Type); break;
  case 3:
    if (frame.Type == 2)
      return SI_FaceWriteBinary(f, (Y3dFace *)frame.Geometry, prototype);
    if (frame.Type == 4)
      return Y3dSI_MeshWriteBinary(f, (Y3dMesh *)frame.Geometry, prototype);
    if (frame.Type == 6)
      return Y3dSI_SplineWriteBinary(f, (Y3dSpline *)frame.Geometry, prototype);
    break;
  // Every node writes the transforms its list announces: a model (a joint
  // too) its own, any other node the identity.
  case 4: {
    const float one[3] = {1, 1, 1};
    SI_WF32S(f, model ? model->Transform.Scaling : one, 3);
    break;
  }
  case 5: {
    float r[3] = {};
    for (int i = 0; model && i < 3; i++)
      r[i] = model->Transform.Rotation[i] * Y3dSI_ToRadians;
    SI_WF32S(f, r, 3);
    break;
  }
  case 6: {
    const float none[3] = {};
    SI_WF32S(f, model ? model->Transform.Translation : none, 3);
    break;
  }
  case 7: {
    Y3dMaterial **materials = nullptr;
    int64_t count = 0, allocated = 0;
    if (frame.Full)
      Y3dModel_CollectMaterials(frame.Model, &materials, &count, &allocated);
    SI_WCOUNT16(f, count);
    for (int64_t i = 0; i < count; i++) {
      SI_W16(f, 0);
      Y3dSI_MaterialWriteBinary(f, materials[i], prototype);
    }
    YLst_ObjectsFreeA((YObject ***)&materials, &count, &allocated);
    break;
  }
  case 8: case 9: case 12: case 14: case 16: case 18: case 19: case 20: case 21: case 22:
  case 24: case 25: SI_W16(f, 0); break;
  case 17: SI_W16(f, 0); SI_W16(f, 0); break;
  case 23: SI_W16(f, 7); break;
  case 13: break;
  default:
    printf("Error: %s: %d: illegal token: %hd\n", SI_SOURCE, __LINE__, (short)token);
    break;
  }
  return 1;
}

} // namespace

int Y3dSI_NodeWriteBinary(Y3dSIFile *f, Y3dNode *node, const Y3dSIPrototype *prototype,
                          int writeSiblings)
{
  if (!node)
    return 0;
  const std::span<const uint16_t> tokens = Y3dSI_WriteTokens(prototype, Y3DSI_NODE);
  std::vector<_WriteFrame> stack;
  stack.emplace_back(node, writeSiblings != 0);
  while (!stack.empty()) {
    _WriteFrame &frame = stack.back();
    if (frame.Next >= tokens.size()) {
      stack.pop_back(); // the record is complete
      continue;
    }
    const uint16_t token = tokens[frame.Next++];
    if (token == 10 || token == 11) {
      Y3dNode *next = token == 10 ? frame.Node->FirstChild
                      : frame.WriteSiblings ? frame.Node->NextSibling
                                            : nullptr;
      SI_W16(f, next ? 1 : 0);
      // The nested record comes next; this one goes on after it. (frame
      // is not used once the stack has grown.)
      if (next)
        stack.emplace_back(next, true);
      continue;
    }
    if (!_WriteField(f, prototype, frame, token))
      return 0;
  }
  return 1;
}
