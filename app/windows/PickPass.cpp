// The selection pass of the 3D views: the scene drawn in GL selection mode
// under pick names (root hierarchy, node, object code, then the names the
// geometry's draw-for-pick functions push), the hit records decoded into
// items, at most two per hit, and the items put in depth order.
#include "PickPass.h"
#include "PickSquare.h"

#include <GL/gl.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "y3d/Camera.h"
#include "y3d/Component.h"
#include "y3d/Face.h"
#include "y3d/Geometry.h"
#include "y3d/Matrix.h"
#include "y3d/Mesh.h"
#include "y3d/Node.h"
#include "y3d/Object.h"
#include "y3d/PolyGroup.h"
#include "y3d/Scene.h"
#include "y3d/Spline.h"
#include "yapp/Picking.h"
#include "yapp/Settings.h"
#include "yapp/Status.h"
#include "yapp/Window.h"
#include "ycore/Log.h"
#include "ycore/Result.h"
#include "ygl/GeometryDraw.h"
#include "ygl/HierarchyDraw.h"
#include "ygl/PickDraw.h"
#include "yrender/Renderer.h"
#include "yrender/Rendering.h"

namespace {

// Object-code bits of the third name of a hit.
constexpr uint32_t kNearest = 0x80000000u, kComponent = 0x40000000u, kKeepModel = 0x20000000u,
                   kInstanced = 0x10000000u, kIndexBits = 0x7FFFFFFu;

constexpr uint32_t kPickable = Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_SPLINE |
                               Y3DITEM_SPLINE_SEGMENT | Y3DITEM_SPLINE_CV | Y3DITEM_FACE_CONTOUR |
                               Y3DITEM_MESH | Y3DITEM_POLYGROUP | Y3DITEM_POLYGON | Y3DITEM_EDGE |
                               Y3DITEM_VERTEX;
// Every kind except CVs that a contour hit can answer. A mask with one of these bits takes the
// first branch for a contour hit in _DecodeFace, and a CV is looked for when none is set. A face
// hit with code 0 is checked against the same set.
constexpr uint32_t kContourKinds = Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_SPLINE |
                                   Y3DITEM_SPLINE_SEGMENT | Y3DITEM_FACE | Y3DITEM_FACE_CONTOUR;

// A null object answers false, so callers pass table entries and component-free slots unchecked.
// The object must start with a YObject header, because the class is read through that cast.
template <typename T> bool _IsA(const void *object, const T &cls)
{
  return object && _Y_IsSubClass(((const YObject *)object)->Class, (const YClass *)&cls);
}

bool _IsModel(const Y3dNode *node) { return _IsA(node, Y3dModel_class); }

// The level-of-detail scale geometry is drawn with, and so decoded with.
float _LODScale(const Y3dRenderer *renderer) { return (float)(renderer->LODScale * 0.005); }


// ---- Decoding ----

// The names of one hit after the object code, read while they last.
struct _Names {
  // A half-open range into the selection buffer, bounded by the hit's own name count, so decoding
  // one hit cannot run into the next record.
  const uint32_t *at, *end;
  bool More() const { return at < end; }
  // Past the end this answers 0, which the decoders read as code 0, a hit on the whole object. A
  // decoder that must tell a missing name from a real 0 asks More() first.
  uint32_t Next() { return at < end ? *at++ : 0; }
};

// The item sink: at most capacity items.
struct _Sink {
  // The array belongs to the caller; the sink copies items into it and counts them.
  Y3dItem *items;
  int64_t count, capacity;
  Y3dItem *Add(const Y3dItem &item)
  {
    // A full sink drops the item and answers null. The callers here ignore that answer, so extra
    // hits simply vanish while decoding goes on.
    if (count >= capacity)
      return nullptr;
    items[count] = item;
    return &items[count++];
  }
};

void _Clear(Y3dItem &item, uint32_t nearDepth, uint32_t farDepth)
{
  item = Y3dItem{};
  Y3dItem_Init(&item);
  item.nearDepth = nearDepth;
  item.farDepth = farDepth;
  // Minus one marks the two indices as not set, since 0 is a real index for contours, edges and
  // vertices.
  item.index = -1;
  item.pointIndex = -1;
}

// The model's first object of the class, or null.
Y3dObject *_FirstOf(Y3dModel *model, const Y3dObjectClass &cls)
{
  for (int64_t k = 0; k < model->Objects_Count; k++)
    if (_IsA(model->Objects[k], cls))
      return model->Objects[k];
  return nullptr;
}

// A hit on a model drawn without an object code.
void _DecodeWholeModel(Y3dModel *model, uint32_t mask, Y3dItem item, _Sink &sink)
{
  // At most one item comes out, chosen in the order model, mesh or PolyGroup, spline, face.
  // Without an object code there is no telling which object was hit, so the first object of the
  // asked class stands for the model.
  item.model = model;
  if (mask & Y3DITEM_MODEL) {
    item.type = Y3DITEM_MODEL;
    sink.Add(item);
    return;
  }
  if (model->Objects_Count <= 0 ||
      !(mask & (Y3DITEM_OBJECT | Y3DITEM_SPLINE | Y3DITEM_FACE | Y3DITEM_MESH | Y3DITEM_POLYGROUP)))
    return;
  Y3dMesh *mesh = (mask & (Y3DITEM_MESH | Y3DITEM_POLYGROUP))
                      ? (Y3dMesh *)_FirstOf(model, Y3dMesh_class)
                      : nullptr;
  if (mesh) {
    item.object = (Y3dObject *)mesh;
    if (mask & Y3DITEM_MESH) {
      item.type = Y3DITEM_MESH;
    } else {
      // A mesh without PolyGroups ends the search here, even if the mask also asks for splines or
      // faces and the model has one.
      if (mesh->PolyGroups_Count <= 0)
        return;
      item.type = Y3DITEM_POLYGROUP;
      item.subObject = (YObject *)mesh->PolyGroups[0];
    }
  } else if (Y3dObject *spline = (mask & Y3DITEM_SPLINE) ? _FirstOf(model, Y3dSpline_class)
                                                           : nullptr) {
    item.type = Y3DITEM_SPLINE;
    item.object = spline;
    item.subObject = (YObject *)spline;
  } else if (Y3dObject *face = (mask & Y3DITEM_FACE) ? _FirstOf(model, Y3dFace_class)
                                                       : nullptr) {
    item.type = Y3DITEM_FACE;
    item.object = face;
  } else {
    return;
  }
  sink.Add(item);
}

// A vertex hit: the vertex of the geometry named next, when vertices are
// picked and the geometry has it.
bool _DecodeVertex(const Y3dVertexGeometry &g, uint32_t mask, _Names &names, Y3dItem &item)
{
  // The name is consumed before the mask is tested. Being an unsigned 32-bit value widened to 64
  // bits, it cannot be negative, so the upper bound is the one range check needed.
  const int64_t v = names.Next();
  if (!(mask & Y3DITEM_VERTEX) || v >= g.NumOfVertices || !g.Vertices)
    return false;
  item.type = Y3DITEM_VERTEX;
  // Vertices are reached by byte stride because their size varies by geometry: vertex 3 with a
  // VertexSize of 32 starts at byte 96. The item borrows this address, so it holds only as long as
  // the geometry keeps that vertex array.
  item.word = (uint8_t *)g.Vertices + v * g.VertexSize;
  item.pointIndex = v;
  return true;
}

void _DecodePointSet(Y3dPointSet *points, uint32_t mask, _Names &names, Y3dItem item,
                     _Sink &sink)
{
  // A name list that has run out also gives 0 here, so a point set drawn without names of its own
  // counts as hit as a whole.
  const uint32_t code = names.Next();
  if (code == Y3DITEM_VERTEX) {
    item.code = code;
    if (_DecodeVertex(points->VertexGeometry, mask, names, item))
      sink.Add(item);
  } else if (code == 0 && (mask & (Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_POINTSET))) {
    item.type = (mask & Y3DITEM_POINTSET) ? Y3DITEM_POINTSET
                : (mask & Y3DITEM_OBJECT) ? Y3DITEM_OBJECT
                                          : Y3DITEM_MODEL;
    sink.Add(item);
  }
}

uint32_t _FirstAsked(uint32_t mask, std::initializer_list<uint32_t> kinds)
{
  // The order of the list is the priority, whatever the bit values are. Zero means that none of
  // the kinds was asked for, and callers use it to fall back or give up.
  for (uint32_t kind : kinds)
    if (mask & kind)
      return kind;
  return 0;
}

// CV m of the spline, moved to the next CV (wrapping) for spline types 4
// and 6, whose segments start one CV later.
int64_t _SegmentCV(const Y3dSpline *spline, int64_t m)
{
  // With 5 CVs, m = 2 becomes 3 and m = 4 wraps to 0. Other types, and a spline without CVs,
  // return m unchanged.
  if ((spline->Type == 4 || spline->Type == 6) && spline->NumOfCVs > 0)
    m = m + 1 >= spline->NumOfCVs ? 0 : m + 1;
  return m;
}

// The kind of a CV hit: a tangent handle of the bezier types 2 and 3 by
// its selector, else the CV.
uint32_t _CVKind(const Y3dSpline *spline, int64_t selector)
{
  // Selector 0 is the previous handle and 2 the next one; any other value means the CV itself.
  // Callers pass 1 when the hit has no selector name, so a missing selector never turns into a
  // handle.
  if (spline->Type == 2 || spline->Type == 3) {
    if (selector == 0)
      return Y3DITEM_TANGENT_PREVIOUS;
    if (selector == 2)
      return Y3DITEM_TANGENT_NEXT;
  }
  return Y3DITEM_SPLINE_CV;
}

void _SetCV(Y3dItem &item, Y3dSpline *spline, int64_t m)
{
  // An index outside the CVs gives a null word, yet pointIndex still carries the number, so a
  // reader of the item has to test word before using it.
  item.word = (m >= 0 && m < spline->NumOfCVs) ? &spline->CVs[m] : nullptr;
  item.pointIndex = m;
}

// A hit can give two items here: one for the spline, object or model that holds the spot, then one
// for the CV or segment itself. A code that is neither CV nor segment gives at most one.
void _DecodeSpline(Y3dSpline *spline, uint32_t mask, _Names &names, Y3dItem item, _Sink &sink)
{
  const uint32_t code = names.Next();
  if (code != Y3DITEM_SPLINE_CV && code != Y3DITEM_SPLINE_SEGMENT) {
    if (code != 0 || !(mask & (Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_SPLINE)))
      return;
    // The model kind is given only when it is the sole bit of the mask. A mask of model and object
    // together gives an object item.
    item.type = mask == Y3DITEM_MODEL    ? Y3DITEM_MODEL
                : (mask & Y3DITEM_SPLINE) ? Y3DITEM_SPLINE
                                          : Y3DITEM_OBJECT;
    item.subObject = (YObject *)spline;
    sink.Add(item);
    return;
  }
  // Both names are optional: without them the hit falls on CV 0 with selector 1, the CV rather
  // than a handle.
  int64_t m = names.More() ? names.Next() : 0;
  const int64_t selector = names.More() ? (int64_t)names.Next() : 1;
  item.code = code;
  item.subObject = (YObject *)spline;
  item.index = 0;
  if (mask & (Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_SPLINE | Y3DITEM_SPLINE_SEGMENT)) {
    Y3dItem first = item;
    // The widest kind wins by list order: spline, then object, then model. If segments alone let
    // the hit in, none of these is set and the item takes the hit's own code as its type.
    first.type = _FirstAsked(mask, {Y3DITEM_SPLINE, Y3DITEM_OBJECT, Y3DITEM_MODEL});
    if (!first.type)
      first.type = code;
    m = _SegmentCV(spline, m);
    _SetCV(first, spline, m);
    sink.Add(first);
  }
  if ((mask & Y3DITEM_SPLINE_CV) && code == Y3DITEM_SPLINE_CV)
    item.type = _CVKind(spline, selector);
  else if ((mask & Y3DITEM_SPLINE_SEGMENT) && code == Y3DITEM_SPLINE_SEGMENT)
    item.type = Y3DITEM_SPLINE_SEGMENT;
  else
    return;
  _SetCV(item, spline, m);
  sink.Add(item);
}

// Contour names come as the contour code, the contour number, the part code, then the CV index and
// selector. Other hits carry just a code, either 0 or the surface code.
void _DecodeFace(Y3dFace *face, uint32_t mask, _Names &names, Y3dItem item, _Sink &sink)
{
  const uint32_t code = names.Next();
  if (code == Y3DITEM_FACE_CONTOUR) {
    const int64_t k = names.Next();
    // Number 0 is the exterior and holes count from 1, so 2 means Holes[1]. With two holes, 3 is
    // past the end, gives null and drops the hit.
    Y3dSpline *contour = k == 0 ? face->Exterior
                         : k <= face->Holes_Count ? face->Holes[k - 1]
                                                  : nullptr;
    if (!contour)
      return;
    const uint32_t part = names.Next();
    // A CV index follows only a CV or segment part. Reading it for another part would take a name
    // that means something else.
    int64_t m = (part == Y3DITEM_SPLINE_CV || part == Y3DITEM_SPLINE_SEGMENT) ? names.Next() : 0;
    const int64_t selector = names.More() ? (int64_t)names.Next() : 1;
    item.code = part ? part : code;
    item.subObject = (YObject *)contour;
    item.index = k;
    // Unlike a spline hit, a contour hit gives one item at most. If the mask holds both a contour
    // kind and CVs, the contour kind wins and no CV item is made.
    if (mask & kContourKinds) {
      item.type = _FirstAsked(mask, {Y3DITEM_MODEL, Y3DITEM_FACE});
      if (!item.type)
        item.type = (mask & Y3DITEM_FACE_CONTOUR)
                        ? (uint32_t)Y3DITEM_SPLINE
                        : _FirstAsked(mask, {Y3DITEM_SPLINE, Y3DITEM_SPLINE_SEGMENT,
                                             Y3DITEM_OBJECT});
      // Only the number of the segment's CV is recorded on this path; word stays as _Clear left
      // it, unlike in the CV branch, which goes through _SetCV.
      item.pointIndex = _SegmentCV(contour, m);
    } else if (mask & Y3DITEM_SPLINE_CV) {
      item.type = _CVKind(contour, selector);
      _SetCV(item, contour, m);
    } else {
      return;
    }
    sink.Add(item);
    return;
  }
  // A hit on the filled surface does not answer a request for splines or segments alone, since the
  // spot may be far from any contour. A hit with code 0 does.
  const uint32_t asked = code == Y3DITEM_FACE_SURFACE
                             ? (Y3DITEM_MODEL | Y3DITEM_OBJECT | Y3DITEM_FACE | Y3DITEM_FACE_CONTOUR)
                             : kContourKinds;
  if ((code != 0 && code != Y3DITEM_FACE_SURFACE) || !(mask & asked))
    return;
  item.code = code;
  item.type = mask == Y3DITEM_MODEL ? Y3DITEM_MODEL
              : (mask & Y3DITEM_FACE) ? Y3DITEM_FACE
                                      : Y3DITEM_OBJECT;
  item.index = 0;
  item.pointIndex = 0;
  sink.Add(item);
}

// Each case fills the one item and breaks to the shared Add at the end, or returns to drop the
// hit. The index names are read in the order the switch reads them, so they must be pushed in that
// order too.
void _DecodeMesh(Y3dMesh *mesh, uint32_t mask, _Names &names, Y3dItem item, _Sink &sink)
{
  const uint32_t code = names.Next();
  item.code = code;
  auto group = [&](int64_t p) -> Y3dPolyGroup * {
    // The index is checked against the upper bound alone because it comes from an unsigned name.
    // Null tells the caller to drop the hit.
    return p < mesh->PolyGroups_Count ? mesh->PolyGroups[p] : nullptr;
  };
  switch (code) {
  case Y3DPICK_SURFACE:
    item.type = Y3DITEM_SURFACE;
    break;
  case Y3DITEM_POLYGROUP: {
    const int64_t p = names.Next();
    if (mask & Y3DITEM_POLYGROUP) {
      // An empty mesh is reported to the user rather than dropped silently, because the mask asked
      // for PolyGroups and this mesh can never give one.
      if (mesh->PolyGroups_Count <= 0) {
        Y3dp_PrintMessage(2, 5000, "Mesh has no PolyGroups");
        return;
      }
      if (!(item.subObject = (YObject *)group(p)))
        return;
      item.type = Y3DITEM_POLYGROUP;
    } else if (mask & (Y3DITEM_MODEL | Y3DITEM_OBJECT)) {
      item.type = Y3DITEM_MODEL;
    } else {
      return;
    }
    break;
  }
  case Y3DITEM_POLYGON: {
    // The two declarators are evaluated left to right, so the PolyGroup name is read before the
    // polygon name. Folding both calls into the arguments of one function would lose that order.
    const int64_t p = names.Next(), q = names.Next();
    if (!(item.subObject = (YObject *)group(p)))
      return;
    item.type = Y3DITEM_POLYGON;
    item.index = q;
    break;
  }
  case Y3DITEM_EDGE: {
    const int64_t e = names.Next();
    if (!(mask & Y3DITEM_EDGE) || e >= mesh->NumOfEdges)
      return;
    item.type = Y3DITEM_EDGE;
    // The item points straight into the mesh's edge array, so it goes stale if that array is
    // reallocated.
    item.subObject = (YObject *)&mesh->Edges[e];
    item.index = e;
    break;
  }
  case Y3DITEM_VERTEX:
    if (!_DecodeVertex(mesh->VertexGeometry, mask, names, item))
      return;
    break;
  case 0:
    item.type = _FirstAsked(mask, {Y3DITEM_MESH, Y3DITEM_OBJECT, Y3DITEM_MODEL});
    // When PolyGroups are asked for, the first one is attached even if the item's type is mesh,
    // object or model. It sets the type only if none of those was asked for.
    if ((mask & Y3DITEM_POLYGROUP) && mesh->PolyGroups_Count > 0) {
      item.subObject = (YObject *)mesh->PolyGroups[0];
      if (!item.type)
        item.type = Y3DITEM_POLYGROUP;
    }
    if (!item.type)
      return;
    break;
  default:
    return;
  }
  sink.Add(item);
}

void _PrintInvalidObjectCode(uint32_t objectCode)
{
  // The message shows the index bits in decimal and the whole code in hex: 0x20000005 prints as 5
  // (20000005).
  char red[16] = {}, normal[16] = {};
  YStr_GetRedCode(red);
  YStr_GetNormalColorCode(normal);
  printf("%s() %s:%d %sINVALID LObjectCode %d (%08x)%s\n", "_PickDecodeHits", "Pick", __LINE__,
         red, (int)(objectCode & kIndexBits), objectCode, normal);
  fflush(stdout);
}

Y3dModel *_TableModel(const Y3dPickDecodeContext *context, int64_t index)
{
  // The index comes from a name cast to int32_t, so a name such as 0xFFFFFFFF arrives as -1 and is
  // refused here. Nodes that are not models also give null, which makes the hit disappear.
  if (index < 0 || index >= context->numOfNodes)
    return nullptr;
  Y3dNode *node = context->nodes[index];
  return _IsModel(node) ? (Y3dModel *)node : nullptr;
}

// One hit record: names[0] the root, names[1] the node, then the rest.
void _DecodeHit(const Y3dPickDecodeContext *context, uint32_t nearDepth, uint32_t farDepth,
                _Names names, uint32_t mask, _Sink &sink)
{
  Y3dItem item;
  _Clear(item, nearDepth, farDepth);
  // The root name is read just to step over it; the node's place in the table is enough to find
  // the model.
  names.Next();
  Y3dModel *model = _TableModel(context, (int32_t)names.Next());
  if (!model)
    return;
  const uint32_t objectCode = names.Next();
  // The smallest possible near depth makes the item count as lying at the very front, whatever
  // depth GL recorded for it.
  if (objectCode & kNearest)
    item.nearDepth = 0;
  // A component hit is reported as a hit on its model. The component index serves only as a check
  // against the node's component count.
  if (objectCode & kComponent) {
    if ((int64_t)(objectCode & kIndexBits) >= model->Node.Components_Count)
      return;
    _DecodeWholeModel(model, mask, item, sink);
    return;
  }
  // This is where hits land when _DrawModelForPick pushed no object code: the names end after the
  // node, Next() gives 0, and the model is taken as a whole. The nearest bit alone does not count
  // as a code.
  if ((objectCode & ~kNearest) == 0) {
    _DecodeWholeModel(model, mask, item, sink);
    return;
  }
  Y3dModel *holder = model;
  // Codes count from 1 so that 0 can mean no object: 0x20000003 has the keep-model bit and index
  // 2. Flag bits with an index of 0 give -1 and are reported as invalid below.
  int64_t index = (int64_t)(objectCode & kIndexBits) - 1;
  // For an instance the object lives in another model, so two more names give that model's table
  // index and the object's number, again from 1. The model first named stays the one that the
  // keep-model bit records.
  if (objectCode & kInstanced) {
    holder = _TableModel(context, (int32_t)names.Next());
    index = (int64_t)names.Next() - 1;
    if (!holder)
      return;
  }
  if (holder->Objects_Count <= 0)
    return;
  if (index < 0 || index >= holder->Objects_Count) {
    _PrintInvalidObjectCode(objectCode);
    return;
  }
  Y3dObject *object = holder->Objects[index];
  if (!object)
    return;
  item.object = object;
  item.model = (objectCode & kKeepModel) ? model : nullptr;
  // The names below the object code index the arrays of the level of detail that was drawn, so the
  // same level has to be found again. That needs the view matrix and scale of the drawing; other
  // values could pick another level and turn the names into wrong vertices or edges. The item's
  // object stays the full object, while its subObject and word point into the level.
  Y3dObject *lod = object;
  if (_IsA(object, Y3dGeometry_class)) {
    Y3dMatrix identity;
    Y3dMatrix_LoadIdentity(identity);
    lod = (Y3dObject *)Y3dGeometry_GetLODForDrawing(
        context->viewMatrix ? context->viewMatrix : identity, &holder->Node, (Y3dGeometry *)object,
        nullptr, context->lodScale);
    if (!lod)
      return;
  }
  if (_IsA(lod, Y3dPointSet_class))
    _DecodePointSet((Y3dPointSet *)lod, mask, names, item, sink);
  else if (_IsA(lod, Y3dSpline_class))
    _DecodeSpline((Y3dSpline *)lod, mask, names, item, sink);
  else if (_IsA(lod, Y3dFace_class))
    _DecodeFace((Y3dFace *)lod, mask, names, item, sink);
  else if (_IsA(lod, Y3dMesh_class))
    _DecodeMesh((Y3dMesh *)lod, mask, names, item, sink);
  else if (!names.More() || names.Next() == 0) {
    // An object of no class handled above counts as hit only as a whole, with no further name or a
    // 0, and the mask is not consulted.
    item.type = Y3DITEM_OBJECT;
    sink.Add(item);
  }
}

} // namespace

int64_t _PickDecodeHits(const Y3dPickDecodeContext *context, const uint32_t *buffer,
                        int64_t words, int64_t numOfHits, uint32_t mask, Y3dItem *items,
                        int64_t capacity)
{
  if (!context || !buffer || !items)
    return 0;
  _Sink sink{items, 0, capacity};
  int64_t at = 0;
  // A GL hit record is a name count, the near and far depth, then the names, so one with 3 names
  // takes 6 words. The header must fit before its count is read.
  for (int64_t h = 0; h < numOfHits && at + 3 <= words; h++) {
    const int64_t count = buffer[at];
    // A record needs at least the root and node names and must end inside the buffer. A count that
    // breaks either rule ends the walk, since the start of the next record can no longer be relied
    // on; items decoded so far are kept.
    if (count < 2 || count > words - at - 3)
      break;
    const uint32_t *names = buffer + at + 3;
    _DecodeHit(context, buffer[at + 1], buffer[at + 2], _Names{names, names + count}, mask, sink);
    at += 3 + count;
  }
  return sink.count;
}

namespace {

// ---- The selection pass ----

// Makes renderer->Camera hold camera (one reference).
void _HoldCamera(Y3dRenderer *renderer, Y3dCamera *camera)
{
  // Holding the same camera again must not change its count, so this returns first. Otherwise the
  // new camera is counted before the old one is let go. A null camera just releases the old one.
  if (renderer->Camera == camera)
    return;
  if (camera)
    ((YObject *)camera)->RefCnt++;
  Y3dCamera *old = renderer->Camera;
  renderer->Camera = camera;
  if (old)
    _Y_Delete((YObject *)old);
}


// Calls the given drawing slots of every component's class in the form
// Func, with the draw context's display flags set to the node's flags for
// the pick; the OR of their answers.
template <typename Func, typename Class, typename Owner, typename Component>
uint32_t _AskComponents(Y3dRenderer *renderer, Y3dDrawContext *dc, Owner *owner,
                        Component *const *components, int64_t count, uint32_t flags,
                        std::initializer_list<Y3dComponentDrawFunc Class::*> slots)
{
  uint32_t answers = 0;
  // The display flags are lent to the slots through the shared draw context and put back
  // afterwards, so the objects drawn next do not inherit them.
  const uint32_t saved = dc->DisplayFlags;
  dc->DisplayFlags = flags | Y3DDISPLAY_PICK;
  for (int64_t c = 0; c < count; c++) {
    Component *component = components[c];
    const Class *cls = component ? (const Class *)((YObject *)component)->Class : nullptr;
    // For each component the slots run in the order listed, and empty ones are passed over. Func
    // must be the form the slots were really written with, because the cast hides a mismatch from
    // the compiler.
    for (Y3dComponentDrawFunc Class::*slot : slots)
      if (cls && cls->*slot)
        answers |= ((Func)(cls->*slot))(renderer, dc, owner, component);
  }
  dc->DisplayFlags = saved;
  return answers;
}

// Whether a node component's slots ask to skip the node's objects.
bool _DrawNodeComponents(Y3dRenderer *renderer, Y3dDrawContext *dc, Y3dNode *node,
                         uint32_t flags)
{
  // Both slots of every component run even after one has asked to skip, because the answers are
  // joined and tested at the end. Components can therefore still draw themselves when the node's
  // objects are skipped.
  return _AskComponents<Y3dNodeComponentPickDrawFunc, Y3dNodeComponentClass>(
             renderer, dc, node, node->Components, node->Components_Count, flags,
             {&Y3dNodeComponentClass::Draw1, &Y3dNodeComponentClass::Draw2}) &
         Y3DCOMPONENT_PICK_SKIP_OBJECTS;
}

// Whether an object component's drawing slot asks to skip the object. The
// slot is called in the one form every drawing of a model's objects calls
// it, (window, draw context, scene, model, object, component), with the
// draw context's display flags set to the node's for the pick.
bool _ObjectComponentsSkip(Y3dWindow *window, Y3dDrawContext *dc, Y3dScene *scene,
                           Y3dModel *model, Y3dObject *object, uint32_t flags)
{
  typedef uint32_t (*Slot)(Y3dWindow *, Y3dDrawContext *, Y3dScene *, Y3dModel *, Y3dObject *,
                           Y3dObjectComponent *);
  uint32_t answers = 0;
  const uint32_t saved = dc->DisplayFlags;
  dc->DisplayFlags = flags | Y3DDISPLAY_PICK;
  for (int64_t c = 0; c < object->Components_Count; c++) {
    Y3dObjectComponent *component = object->Components[c];
    const auto *cls =
        component ? (const Y3dObjectComponentClass *)((YObject *)component)->Class : nullptr;
    // Every component with a slot is called, even once the answer to skip is known, since the slot
    // may draw controls of its own that have to be pickable.
    if (cls && cls->GLDrawControls)
      answers |= ((Slot)cls->GLDrawControls)(window, dc, scene, model, object, component);
  }
  dc->DisplayFlags = saved;
  return answers & Y3DCOMPONENT_PICK_SKIP_OBJECT;
}

bool _SelectedForDrawing(int32_t selection)
{
  return selection == Y3DNODE_SELECTED || selection == Y3DNODE_IN_SELECTED_BRANCH ||
         selection == Y3DNODE_BRANCH_ROOT;
}

// The objects of a model, each under its object code (k from 1, the model
// kept) unless only models are picked.
void _DrawModelForPick(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *dc,
                       Y3dScene *scene, const Y3dMatrix viewMatrix, Y3dModel *model,
                       uint32_t nodeFlags, uint32_t mask)
{
  const uint32_t modelBits =
      nodeFlags | (_SelectedForDrawing(model->Node.Selection) ? Y3DDISPLAY_SELECTED : 0);
  // With models alone asked for, no object code is pushed, and _DecodeHit then takes its
  // whole-model path.
  const bool codes = mask != Y3DITEM_MODEL;
  const float lodScale = _LODScale(renderer);
  Y3dGPUContext *gpu = window->GPUContext;
  for (int64_t k = 0; k < model->Objects_Count; k++) {
    Y3dObject *object = model->Objects[k];
    // Skipped objects still use up their k, so a code stays the object's place in Objects plus
    // one. The decoder depends on that.
    if (!object || !object->Visible)
      continue;
    const GLuint code = (GLuint)(k + 1) | kKeepModel;
    if (!_IsA(object, Y3dGeometry_class)) {
      if (codes)
        glPushName(code);
      const uint32_t saved = dc->DisplayFlags;
      dc->DisplayFlags = nodeFlags | Y3DDISPLAY_PICK;
      Y3dSpecialObject_Draw(model, object, window, scene, renderer, dc);
      dc->DisplayFlags = saved;
      if (codes)
        glPopName();
      continue;
    }
    const uint8_t s = object->Selection;
    const uint32_t g = (s == 1 || s == 2 || s == 4 || s == 8) ? Y3DDISPLAY_SELECTED : 0;
    Y3dGeometry *lod =
        Y3dGeometry_GetLODForDrawing(viewMatrix, &model->Node, (Y3dGeometry *)object, nullptr,
                                     lodScale);
    if (codes)
      glPushName(code);
    // The object's slots are not called when there is no level to draw. Whichever way this goes,
    // the code pushed above is popped below, which keeps the name stack level for the next object.
    if (lod && !_ObjectComponentsSkip(window, dc, scene, model, object, nodeFlags)) {
      const uint32_t saved = dc->DisplayFlags;
      if (_IsA(lod, Y3dPointSet_class)) {
        Y3dPointSet_GLDrawForPick(dc, model, (Y3dPointSet *)lod, mask);
      } else if (_IsA(lod, Y3dSpline_class)) {
        if (dc->Show.Splines)
          Y3dSpline_GLDrawForPick((Y3dSpline *)lod, modelBits | g, mask);
      } else if (_IsA(lod, Y3dFace_class)) {
        if (dc->Show.Splines || dc->Show.Faces) {
          // Y3dFace_GLDrawForPick takes no flags argument, unlike the spline and mesh functions,
          // so the flags travel in the draw context and are restored after the branch.
          dc->DisplayFlags = modelBits | g;
          Y3dFace_GLDrawForPick(dc, gpu, model, (Y3dFace *)lod, mask);
        }
      } else if (_IsA(lod, Y3dMesh_class)) {
        Y3dMesh_GLDrawForPick(gpu, (Y3dMesh *)lod, dc, modelBits | g, mask);
      }
      dc->DisplayFlags = saved;
    }
    if (codes)
      glPopName();
  }
}

// Whether the mask asks for nothing but points, which are picked on
// selected models only.
bool _OnlyPoints(uint32_t mask)
{
  // CVs and vertices together pass, while vertices and edges do not. A mask of 0 passes as well.
  return !(mask & ~(uint32_t)(Y3DITEM_SPLINE_CV | Y3DITEM_VERTEX));
}

// The pick node table: every node of the scene's root hierarchies depth
// first, each node's pick index its place; grown 64 entries at a time.
// False when memory ran out (the table then ends early).
bool _RebuildTable(Y3dScene *scene)
{
  Y3dPointerList &table = _PickGlobals;
  // Only the count is reset; the allocation is kept in _PickGlobals and reused by the next pass.
  table.Count = 0;
  for (int64_t j = 0; scene && j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = Y3dNode_BranchNextNodeDepthFirst(node, scene->RootNodes[j])) {
      if (table.Count >= table.CountAllocated) {
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated. The table then keeps its entries and still owns its memory.
        void **grown = (void **)realloc(table.Pointers,
                                        (size_t)(table.CountAllocated + 64) * sizeof(void *));
        if (!grown)
          return false;
        table.Pointers = grown;
        table.CountAllocated += 64;
      }
      node->PickIndex = table.Count;
      table.Pointers[table.Count++] = node;
    }
  return true;
}

} // namespace

void _SceneDrawNodesForPick(Y3dWindow *window, Y3dRenderer *renderer, Y3dDrawContext *dc,
                            Y3dScene *scene, const float *viewMatrix, uint32_t mask)
{
  if (!window || !renderer || !dc || !scene)
    return;
  // The table is built just before drawing with the same walk, so the name i pushed below is the
  // node's place in it. If memory ran out, later nodes get names beyond the count, and _TableModel
  // refuses them.
  _RebuildTable(scene);
  const uint32_t shown = Y3dRenderer_DisplayFlags(renderer);
  const uint32_t hidden = renderer->HiddenObjectDisplayFlags;
  int64_t i = 0;
  for (int64_t j = 0; j < scene->RootNodes_Count; j++)
    for (Y3dNode *node = scene->RootNodes[j]; node;
         node = Y3dNode_BranchNextNodeDepthFirst(node, scene->RootNodes[j]), i++) {
      if (!node->Visible && !hidden)
        continue;
      const uint32_t flags = node->Visible ? shown : hidden;
      glPushMatrix();
      // The modelview matrix must be current here, as both push and load act on the current one.
      // Each node starts from the plain view matrix because GlobalMatrix already includes its
      // parents.
      glLoadMatrixf(viewMatrix);
      glMultMatrixf(node->GlobalMatrix);
      // Loading replaces the top name, so the caller must have pushed one after glInitNames; GL
      // refuses to load on an empty stack. The node name goes on top of it and is popped before
      // the next node.
      glLoadName((GLuint)j);
      glPushName((GLuint)i);
      // A hidden node's components are not called, even when hidden objects are displayed, so they
      // cannot ask to skip its objects.
      const bool skipObjects =
          node->Visible && node->Components_Count > 0 &&
          _DrawNodeComponents(renderer, dc, node, flags);
      if (!skipObjects && _IsModel(node) &&
          (node->Selection != Y3DNODE_UNSELECTED || !_OnlyPoints(mask)))
        _DrawModelForPick(window, renderer, dc, scene, viewMatrix, (Y3dModel *)node, flags,
                          mask);
      glPopName();
      glPopMatrix();
    }
}

namespace {

Y3dViewClass *_ViewClass(Y3dWindow *window)
{
  return window->CurrentView ? (Y3dViewClass *)window->CurrentView->Header.Class : nullptr;
}

bool _IsOrthographicView(const Y3dViewClass *cls)
{
  return cls == &Y3dRightView_class || cls == &Y3dFrontView_class || cls == &Y3dTopView_class;
}

// Polygon offset fill as the pass found it, put back when it ends.
struct _PolygonOffsetState {
  GLboolean enabled = GL_FALSE;
  GLfloat factor = 0, units = 0;
  void Save()
  {
    // Saving and restoring both need the window's GL context current, since this state belongs to
    // the context.
    enabled = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  }
  void Restore() const
  {
    glPolygonOffset(factor, units);
    if (enabled)
      glEnable(GL_POLYGON_OFFSET_FILL);
    else
      glDisable(GL_POLYGON_OFFSET_FILL);
  }
};

// Draws the scene of a 3D view for pick under the pick matrix already
// loaded; the view matrix it drew with goes to viewMatrix.
void _DrawViewForPick(Y3dWindow *window, Y3dScene *scene, Y3dRenderer *renderer,
                      Y3dDrawContext *dc, Y3dViewClass *cls, uint32_t mask, Y3dMatrix viewMatrix)
{
  Y3dModel *cameraModel = nullptr;
  Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &cameraModel);
  if (!camera || !cameraModel)
    return;
  // The factor turns degrees into radians. A height of 1000 and an FOV of 90 give about 665.8, and
  // _LODScale makes that about 3.33. It has to be set before drawing, because both the drawing and
  // the later decoding take their scale from it.
  renderer->LODScale = (double)window->Height * atan(camera->FOV * 0.017453292 / 2);
  Y3dMatrix_Invert3x4(cameraModel->Node.GlobalMatrix, viewMatrix);
  if (cls == &Y3dPerspectiveView_class) {
    // The projection is multiplied onto the pick matrix already loaded, so the matrix mode must
    // still be projection here. Loading it instead would lose the narrowing to the pick rectangle.
    glMultMatrixf(camera->ProjectionMatrix);
    _HoldCamera(renderer, camera);
    if (window->StereoMode == Y3DSTEREO_TILES) {
      // This overwrites the caller's matrix, so the decoder later finds levels of detail with the
      // eye that was really drawn.
      memcpy(viewMatrix, camera->InverseLeftEyeMatrix, sizeof(Y3dMatrix));
    } else if (window->StereoMode != Y3DSTEREO_NONE) {
      char yellow[16] = {}, normal[16] = {};
      YStr_GetYellowCode(yellow);
      YStr_GetNormalColorCode(normal);
      printf("%s() %s:%d  %sIMPLEMENT ME%s\n", "_WindowRedrawForPick", "Pick", __LINE__, yellow,
             normal);
      fflush(stdout);
      return;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(viewMatrix);
    _SceneDrawNodesForPick(window, renderer, dc, scene, viewMatrix, mask);
    return;
  }
  // Half the visible width is 1 / Mag and half the height is that over the aspect: Mag 0.5 and
  // aspect 2 give -2 to 2 across and -1 to 1 upwards.
  const float m = camera->Mag[0], aspect = (float)window->Aspect;
  Y3dMatrix_SetOrtho(camera->ProjectionMatrix, -1 / m, 1 / m, -(1 / m) / aspect, (1 / m) / aspect,
                     camera->ZNr, camera->ZFr);
  glMultMatrixf(camera->ProjectionMatrix);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(viewMatrix);
  _HoldCamera(renderer, camera);
  if (_IsOrthographicView(cls)) {
    _SceneDrawNodesForPick(window, renderer, dc, scene, viewMatrix, mask);
  } else if (cls && cls->DrawSceneForPick) {
    Y3dMatrix projection;
    Y3dMatrix_Mult4x4_3(viewMatrix, camera->ProjectionMatrix, projection);
    cls->DrawSceneForPick(window, scene, camera, mask, viewMatrix, projection, &_PickGlobals);
  }
}

} // namespace

// The caller's array must have room for Y3dp_PickBufferSize items, because that is the capacity
// given to the decoder. The answer is the number of sorted items, 0 when nothing was picked or
// could be, or YRES_INVALID_WINDOW.
int64_t Y3dWindow_RectanglePickItems(Y3dWindow *window, Y3dScene *scene, uint32_t mask,
                                     Y3dItem *items, int32_t x, int32_t y, int32_t width,
                                     int32_t height)
{
  if (!window || !Y3dpWindow_Cast(window))
    return YRES_INVALID_WINDOW;
  Y3dRenderer *renderer = Y3dWindow_Renderer(window);
  // A rectangle dragged left or up has a negative size, and a plain click may have none, so the
  // size is made positive and at least one pixel.
  const int32_t w = std::max(abs(width), 1), h = std::max(abs(height), 1);
  Y3dViewClass *cls = _ViewClass(window);
  const bool view3D = cls == &Y3dPerspectiveView_class || _IsOrthographicView(cls);
  if (view3D) {
    if (!(mask & kPickable))
      return 0;
  } else if (cls != &Y3dSchematicsView_class && cls != &Y3dTextureView_class) {
    return 0;
  }
  if (!renderer || !items || !scene || Y3dp_PickBufferSize <= 0)
    return 0;
  // The selection buffer is kept from pass to pass.
  static std::vector<uint32_t> buffer;
  if (!_Y3dp_SelectionBufferResize(buffer))
    return 0;
  Y3dWindow_GLMakeCurrent(window);
  _PolygonOffsetState offset;
  offset.Save();
  // Filled polygons are pushed slightly back, so that edges and vertices lying on them get nearer
  // depths and are not tied with the surface.
  if (view3D && (renderer->DrawingMode & Y3DDRAWMODE_SOLID)) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
  }
  // GL needs the buffer before it enters selection mode and writes to it until the mode is left,
  // so the vector must not be resized in between.
  glSelectBuffer((GLsizei)buffer.size(), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // This placeholder is what glLoadName replaces with the root's number for each node.
  glPushName(0);
  Y3dDrawContext dc = Y3dp_NormalDrawContext;
  Y3dDrawContext_UpdateFromRenderer(&dc, renderer);
  Y3dMatrix viewMatrix;
  // If the window is not shown, nothing is drawn, but the matrix still has defined contents.
  Y3dMatrix_LoadIdentity(viewMatrix);
  if ((window->SetUpFlags & Y3DWINDOW_SHOWN) == Y3DWINDOW_SHOWN) {
    Y3dModel *cameraModel = nullptr;
    if (Y3dCamera *camera = Y3dWindow_GetActiveCamera(window, &cameraModel))
      Y3dCamera_UpdateProjectionMatrix(camera, (float)window->Aspect);
    const int32_t viewport[4] = {0, 0, (int32_t)window->Width, (int32_t)window->Height};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The window's y runs down and GL's runs up, so the centre is flipped. With x = 100 and width
    // = -30 the left edge is 70 and the centre 85; with y = 100, height = 20 and a viewport 600
    // high, the centre is at 490.
    Y3dGL_CameraPickMatrix(viewport, (float)(x + std::min(width, 0)) + (float)w / 2,
                           (float)viewport[3] - (float)(y + std::min(height, 0)) - (float)h / 2,
                           (float)w, (float)h);
    _DrawViewForPick(window, scene, renderer, &dc, cls, mask, viewMatrix);
  }
  glMatrixMode(GL_MODELVIEW);
  // Leaving selection mode is what returns the hit count, and it is negative if the buffer
  // overflowed. An overflowing pass therefore gives no items at all rather than a partial list.
  const int hits = glRenderMode(GL_RENDER);
  // This comes before the early return so that the offset state is put back whether or not there
  // were hits.
  offset.Restore();
  if (hits <= 0)
    return 0;
  const Y3dPickDecodeContext context{(Y3dNode *const *)_PickGlobals.Pointers, _PickGlobals.Count,
                                     viewMatrix, _LODScale(renderer)};
  // The table, the view matrix and the scale must be those of the drawing just done, so decoding
  // has to happen before another pass rebuilds the shared table.
  const int64_t count = _PickDecodeHits(&context, buffer.data(), (int64_t)buffer.size(), hits,
                                        mask, items, Y3dp_PickBufferSize);
  Y3dItems_Sort(items, count, _ItemZCompare);
  return count;
}
