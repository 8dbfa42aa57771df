// Prototypes of SOFTIMAGE files: the 28 slots with their kind tokens, the
// token lists the writer uses for each file version, and the "PROT" block.
#include "softimageio/SoftimageIO.h"

#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <vector>

// Builds, reads and writes the token lists that fix which fields a record holds and in what order.
// The builders compose lists from the version index and pass them to _Fill, which stores heap
// copies in the prototype. Y3dSI_PrototypeForSave runs the builders on one shared prototype, while
// Y3dSI_PrototypeRead fills one from a file's block instead. The builders consult Y3dSI_VERSION
// and Y3dSI_NORMAL at each call, so these settings must stay unchanged until a prototype is
// complete.
#define SI_SOURCE "SOFTIMAGE/main"

namespace {

// The kind token of each slot, in slot order.
const uint16_t _KindOfSlot[Y3DSI_NUM_SLOTS] = {5,  7,  6,  8,  10, 11, 9,  12, 3,  18,
                                                16, 17, 13, 15, 14, 19, 20, 21, 22, 23,
                                                24, 25, 26, 27, 29, 30, 31, 28};
// The order in which the block lists the kinds.
const uint16_t _WriteOrder[Y3DSI_NUM_SLOTS] = {5,  3,  18, 6,  7,  8,  12, 10, 11, 9,
                                               13, 14, 15, 19, 20, 21, 22, 23, 16, 17,
                                               24, 25, 26, 27, 28, 29, 30, 31};

// A token list: runs of single tokens and ranges, built up in order.
struct _Tokens {
  // Holds the tokens without the closing 0, which _Fill appends.
  std::vector<uint16_t> V;
  _Tokens &Add(std::initializer_list<uint16_t> tokens)
  {
    V.insert(V.end(), tokens);
    return *this;
  }
  _Tokens &Range(uint16_t first, uint16_t last)
  {
    // The counter is an int because a uint16_t would wrap at 65535 and never get past a last of
    // that value. A first above last adds nothing.
    for (int t = first; t <= last; t++)
      V.push_back((uint16_t)t);
    return *this;
  }
};

// Allocates the prototype when asked, then sets each slot's list (ended
// with 0); without memory the whole prototype is freed.
int _Fill(Y3dSIPrototype **prototype, int create,
          std::initializer_list<std::pair<int, _Tokens>> slots)
{
  if (!prototype)
    return 0;
  // A create call overwrites the caller's pointer, so builders that extend an existing prototype
  // must pass 0.
  if (create && !(*prototype = Y3dSI_PrototypeNew()))
    return 0;
  if (!*prototype)
    return 0;
  for (const auto &[slot, tokens] : slots) {
    // The stored count includes the closing 0: tokens {1, 2} give n = 3 and the list 1, 2, 0.
    const size_t n = tokens.V.size() + 1;
    auto *list = (uint16_t *)malloc(n * sizeof(uint16_t));
    if (!list) {
      // This also nulls the caller's pointer, so callers can just return on failure and must not
      // free again.
      Y3dSI_PrototypeFree(prototype);
      return 0;
    }
    memcpy(list, tokens.V.data(), tokens.V.size() * sizeof(uint16_t));
    list[n - 1] = 0;
    // A slot may be filled more than once, as the material and both texture builders all set the
    // UDF slot; the newer list replaces the older.
    free((*prototype)->Lists[slot]);
    (*prototype)->Lists[slot] = list;
    (*prototype)->Counts[slot] = (int16_t)n;
  }
  return 1;
}

_Tokens _UDFList() { return _Tokens().Range(1, 4); }

} // namespace

int Y3dSI_VersionIndex(void)
{
  // Clamps the setting to 0..6, the valid indices of Y3dSI_VERSION_NAME; the default 5 selects
  // 3.0.
  return Y3dSI_VERSION < 0 ? 0 : Y3dSI_VERSION > 6 ? 6 : Y3dSI_VERSION;
}

Y3dSIPrototype *Y3dSI_PrototypeNew(void)
{
  // Zeroed memory gives each slot a null list and a count of 0, which freeing accepts and
  // Y3dSI_PrototypeWrite skips.
  return (Y3dSIPrototype *)calloc(1, sizeof(Y3dSIPrototype));
}

void Y3dSI_PrototypeFree(Y3dSIPrototype **prototype)
{
  if (!prototype || !*prototype)
    return;
  for (uint16_t *list : (*prototype)->Lists)
    free(list);
  free(*prototype);
  *prototype = nullptr;
}

int Y3dSI_SlotOfKind(uint16_t kind)
{
  for (int slot = 0; slot < Y3DSI_NUM_SLOTS; slot++)
    if (_KindOfSlot[slot] == kind)
      return slot;
  // Kinds absent from the table, such as 1, 2 and 4, have no slot.
  return -1;
}

// ---- Builders ----

int Y3dSI_PrototypeInitNode(Y3dSIPrototype **prototype, int create)
{
  const int v = Y3dSI_VersionIndex();
  _Tokens t;
  // The node writer follows this order. Type 2 precedes object 3 because the type decides how the
  // object is read, and 10 and 11 come last so that nested child and sibling records follow the
  // node's own fields.
  t.Add({1, 2, 3, 12, 4, 5, 6, 7, 8, 9, 14}).Range(16, v == 0 ? 20 : v < 5 ? 22 : 25).Add({10, 11});
  return _Fill(prototype, create, {{Y3DSI_NODE, t}});
}

int Y3dSI_PrototypeInitSpline(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create,
               {{Y3DSI_SPLINE, _Tokens().Add({8, 1, 7, 3, 4, 5, 6})},
                {Y3DSI_CV, _Tokens().Range(1, 6)}});
}

int Y3dSI_PrototypeInitNurbsCrv(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create, {{Y3DSI_NURBS_CRV, _Tokens().Range(1, 7)}});
}

int Y3dSI_PrototypeInitFace(Y3dSIPrototype **prototype, int create)
{
  if (Y3dSI_VersionIndex() < 5)
    return _Fill(prototype, create, {{Y3DSI_FACE, _Tokens().Add({1, 2})}}) &&
           Y3dSI_PrototypeInitSpline(prototype, 0);
  // The first call may allocate; the others extend the same prototype. If one fails, && stops the
  // chain with the prototype already freed.
  return _Fill(prototype, create, {{Y3DSI_FACE, _Tokens().Add({3, 1, 2, 4})}}) &&
         Y3dSI_PrototypeInitSpline(prototype, 0) && Y3dSI_PrototypeInitNurbsCrv(prototype, 0);
}

int Y3dSI_PrototypeInitMesh(Y3dSIPrototype **prototype, int create)
{
  const int v = Y3dSI_VersionIndex();
  _Tokens node;
  // With normals on, index 5 gives 3, 2, 4; with them off, 3, 4.
  node.Add({3});
  if (Y3dSI_NORMAL)
    node.Add({2});
  if (v >= 5)
    node.Add({4});
  return _Fill(prototype, create,
               {{Y3DSI_MESH, _Tokens().Add({6, 2, 7, 8, 9})},
                {Y3DSI_VERTEX, _Tokens().Add({1, 4})},
                {Y3DSI_POLYGON, v < 5 ? _Tokens().Add({2, 3}) : _Tokens().Add({2, 3, 4})},
                {Y3DSI_VERTEX_NODE, node},
                {Y3DSI_EDGE, _Tokens().Add({4, 3})}});
}

int Y3dSI_PrototypeInitPatch(Y3dSIPrototype **prototype, int create)
{
  const int last = Y3dSI_VersionIndex() < 5 ? 16 : 25;
  return _Fill(prototype, create, {{Y3DSI_PATCH, _Tokens().Range(1, last)}});
}

int Y3dSI_PrototypeInitNurbsSrf(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create, {{Y3DSI_NURBS_SRF, _Tokens().Range(1, 25)}});
}

int Y3dSI_PrototypeInitNurbsCompCrv(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create, {{Y3DSI_NURBS_COMPCRV, _Tokens().Add({1, 2})}});
}

int Y3dSI_PrototypeInitMaterial(Y3dSIPrototype **prototype, int create)
{
  const int v = Y3dSI_VersionIndex();
  _Tokens t;
  t.Add({1, 2, 14, 15, 3, 4, 5, 6, 7, 13, 11, 16, 17});
  // Index 0 stops at 17, indices 1 to 4 add 18 to 20, and 5 and 6 also take 21 to 23 with the UDF
  // list.
  if (v >= 1)
    t.Add({18, 19, 20});
  if (v < 5)
    return _Fill(prototype, create, {{Y3DSI_MATERIAL, t}});
  t.Add({21, 22, 23});
  return _Fill(prototype, create, {{Y3DSI_MATERIAL, t}, {Y3DSI_UDF, _UDFList()}});
}

int Y3dSI_PrototypeInitTexture(Y3dSIPrototype **prototype, int create)
{
  const int v = Y3dSI_VersionIndex();
  _Tokens t;
  // Tokens 17 and 19 are left out. The last token is 31 for indices 0 to 2, 35 for 3 and 4, and 37
  // from 5 on.
  t.Range(1, 16).Add({18}).Range(20, v <= 2 ? 31 : v <= 4 ? 35 : 37);
  if (v < 5)
    return _Fill(prototype, create, {{Y3DSI_TEXTURE2D, t}});
  return _Fill(prototype, create, {{Y3DSI_TEXTURE2D, t}, {Y3DSI_UDF, _UDFList()}});
}

int Y3dSI_PrototypeInitTexture3D(Y3dSIPrototype **prototype, int create)
{
  _Tokens t;
  t.Add({1, 2, 3, 4, 5, 22, 23, 24, 25, 26, 10, 27, 28}).Range(11, 19).Add({21, 29, 31, 32, 33});
  if (Y3dSI_VersionIndex() < 5)
    return _Fill(prototype, create, {{Y3DSI_TEXTURE3D, t}});
  t.Add({34, 35});
  return _Fill(prototype, create, {{Y3DSI_TEXTURE3D, t}, {Y3DSI_UDF, _UDFList()}});
}

int Y3dSI_PrototypeInitPhysical(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create, {{Y3DSI_PHYSICAL, _Tokens().Range(1, 7)}});
}

int Y3dSI_PrototypeInitJoint(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create, {{Y3DSI_DYNAJOINT, _Tokens().Add({1})}});
}

int Y3dSI_PrototypeInitEnvelopeData(Y3dSIPrototype **prototype, int create)
{
  _Tokens t;
  t.Add({1, 2});
  if (Y3dSI_VersionIndex() >= 1)
    t.Add({22, 23, 24});
  // Token 20 must precede 21: the envelope reader takes from 20 the number of groups it then reads
  // for 21.
  t.Add({5, 4, 7, 8, 9}).Range(11, 18).Add({20, 21});
  return _Fill(prototype, create, {{Y3DSI_ENVELOPE, t}});
}

int Y3dSI_PrototypeInitEnvelopeVertex(Y3dSIPrototype **prototype, int create)
{
  const int v = Y3dSI_VersionIndex();
  return _Fill(prototype, create,
               {{Y3DSI_ENVELOPE_VERTEX,
                 v >= 1 ? _Tokens().Add({1, 3, 4, 6}) : _Tokens().Add({1, 3, 4})}});
}

int Y3dSI_PrototypeInitCluster(Y3dSIPrototype **prototype, int create)
{
  // Token 2 must come before 3, since the cluster reader sizes field 3 by the count from field 2.
  return _Fill(prototype, create, {{Y3DSI_CLUSTER, _Tokens().Range(1, 4)}});
}

int Y3dSI_PrototypeInitMetaball(Y3dSIPrototype **prototype, int create)
{
  return _Fill(prototype, create,
               {{Y3DSI_METABALL1, _Tokens().Range(4, 7)},
                {Y3DSI_METABALL2, _Tokens().Range(1, 5)},
                {Y3DSI_METABALL3, _Tokens().Add({1, 2})},
                {Y3DSI_METABALL4, _Tokens().Add({1})}});
}

Y3dSIPrototype *Y3dSI_PrototypeForSave(void)
{
  Y3dSIPrototype *p = nullptr;
  const int v = Y3dSI_VersionIndex();
  if (!Y3dSI_PrototypeInitNode(&p, 1))
    return nullptr;
  // The node builder has allocated p, so these pass 0. A failing builder has freed p and set it to
  // null, hence the plain return.
  for (int (*build)(Y3dSIPrototype **, int) :
       {Y3dSI_PrototypeInitFace, Y3dSI_PrototypeInitMesh, Y3dSI_PrototypeInitPatch,
        Y3dSI_PrototypeInitMaterial, Y3dSI_PrototypeInitTexture3D, Y3dSI_PrototypeInitTexture,
        Y3dSI_PrototypeInitPhysical, Y3dSI_PrototypeInitJoint, Y3dSI_PrototypeInitEnvelopeData,
        Y3dSI_PrototypeInitEnvelopeVertex})
    if (!build(&p, 0))
      return nullptr;
  if (v > 0 && !(Y3dSI_PrototypeInitCluster(&p, 0) && Y3dSI_PrototypeInitMetaball(&p, 0)))
    return nullptr;
  if (v > 4 && !(_Fill(&p, 0, {{Y3DSI_UDF, _UDFList()}}) && Y3dSI_PrototypeInitNurbsCrv(&p, 0) &&
                 Y3dSI_PrototypeInitNurbsSrf(&p, 0) && Y3dSI_PrototypeInitNurbsCompCrv(&p, 0)))
    return nullptr;
  return p;
}

// ---- The block ----

Y3dSIPrototype *Y3dSI_PrototypeRead(Y3dSIFile *f)
{
  Y3dSIPrototype *p = Y3dSI_PrototypeNew();
  if (!p)
    return nullptr;
  // Reading starts at the first kind, after the "PROT" tag, and ends at kind 0 or on a failed
  // read.
  for (uint16_t kind = SI_U16(f); kind && !f->Failed; kind = SI_U16(f)) {
    const int16_t n = SI_I16(f);
    const int slot = Y3dSI_SlotOfKind(kind);
    uint16_t *list = nullptr;
    if (slot < 0) {
      printf("Error: %s %d): illegal token: %hd\n", SI_SOURCE, __LINE__, (short)kind);
    } else {
      // A count of 0 or less still gets one zero entry, so the slot holds an empty list.
      list = (uint16_t *)calloc(n > 0 ? (size_t)n : 1, sizeof(uint16_t));
      if (!list) {
        Y3dSI_PrototypeFree(&p);
        return nullptr;
      }
      // A kind listed twice keeps its last list.
      free(p->Lists[slot]);
      p->Lists[slot] = list;
      p->Counts[slot] = n;
    }
    // Tokens of an unknown kind are read too, though not stored, so that the next read lands on
    // the next kind.
    for (int16_t i = 0; i < n && !f->Failed; i++) {
      const uint16_t token = SI_U16(f);
      if (list)
        list[i] = token;
    }
  }
  // After a failed read the partly filled prototype is still returned; f->Failed tells the
  // difference.
  return p;
}

int Y3dSI_PrototypeWrite(Y3dSIFile *f, const Y3dSIPrototype *prototype)
{
  SI_WRITE(f, "PROT", 4);
  for (uint16_t kind : _WriteOrder) {
    // Each kind in _WriteOrder is also in _KindOfSlot, so the slot is not -1 here.
    const int slot = Y3dSI_SlotOfKind(kind);
    const int16_t n = prototype->Counts[slot];
    if (n <= 0 || !prototype->Lists[slot])
      continue;
    SI_W16(f, kind);
    // The count covers the closing 0, which is written as well: the list 1 to 4 goes out as 5,
    // then 1, 2, 3, 4, 0.
    SI_W16(f, n);
    for (int16_t i = 0; i < n; i++)
      SI_W16(f, prototype->Lists[slot][i]);
  }
  // Kind 0 ends the block and stops the loop in Y3dSI_PrototypeRead.
  SI_W16(f, 0);
  return 1;
}
