// What the mesh-edit files share: the undo state an apply keeps, the
// common start of the edit-mesh and delete-vertices records, and a view of
// the delete-vertices lists in either record form.
#ifndef APP_EDIT_MESHEDITPRIVATE_H
#define APP_EDIT_MESHEDITPRIVATE_H

#include "yapp/MeshEdit.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// What an apply took out of one poly group.
struct Y3dOpPolyGroupSaved {
  int64_t MeshIndex = -1; // where a kind 1 or 2 group was put or taken
  std::vector<int64_t> EditedIndices;
  std::vector<Y3dPolygon> Edited;      // the polygons as they were, nodes owned
  std::vector<int64_t> DeletedIndices; // ascending
  std::vector<Y3dPolygon> Deleted;     // owned
  int64_t Added = 0;
};

// A poly group's edge list as it was before the edge list changed.
struct _SavedEdgeList {
  Y3dPolyGroup *Group;
  int64_t *Indices; // owned
  int64_t Count;
};

// What an apply took out of the mesh.
struct Y3dOpMeshSaved {
  int64_t VerticesAdded = 0;
  std::vector<int64_t> DeletedEdgeIndices; // ascending, before the edit
  std::vector<Y3dEdge> DeletedEdges;
  std::vector<int64_t> InsertedEdgePositions; // in insertion order
  bool EdgeListsSaved = false;
  std::vector<_SavedEdgeList> EdgeLists;
  std::vector<int64_t> DeletedVertexIndices; // ascending
  std::vector<char> DeletedVertices;
};

// The fields the edit-mesh and delete-vertices records begin with.
struct _MeshOpHead {
  YOperator Operator;
  Y3dMesh *Mesh;
  Y3dOpPolyGroup *PolyGroups;
  int64_t PolyGroups_Count;
};

// The lists a vertex deletion reads and fills, in whichever record form.
struct _DeleteView {
  Y3dMesh *Mesh;
  int64_t **Vertices;
  int64_t *Vertices_Count;
  int64_t **Edges;
  int64_t *Edges_Count;
  Y3dEdge **NewEdges;
  int64_t *NewEdges_Count;
};

// Grows a malloc'd array by one element (zero-filled); the new element or
// null (the array unchanged) when memory runs out.
template <typename T> T *_GrowOne(T **array, int64_t *count)
{
  T *grown = (T *)realloc(*array, (size_t)(*count + 1) * sizeof(T));
  if (!grown)
    return nullptr;
  *array = grown;
  memset(&grown[*count], 0, sizeof(T));
  return &grown[(*count)++];
}

// A malloc'd copy of the vector's elements, or null when it is empty.
template <typename T> T *_MallocCopy(const std::vector<T> &v)
{
  if (v.empty())
    return nullptr;
  T *out = (T *)malloc(v.size() * sizeof(T));
  if (out)
    memcpy(out, v.data(), v.size() * sizeof(T));
  return out;
}

// Calls visit with every vertex index the poly group's polygons name, the
// hole markers (below 0) left out.
template <typename F> void _ForEachCorner(const Y3dPolyGroup *group, F visit)
{
  const int32_t nodeSize = group->Base.VertexNodeSize;
  for (int64_t j = 0; j < group->Polygons_Count; j++) {
    const Y3dPolygon &p = group->Polygons[j];
    for (int64_t i = 0; p.VertexNodes && i < p.NumOfVertexNodes; i++) {
      int32_t v;
      memcpy(&v, (const char *)p.VertexNodes + i * nodeSize, sizeof v);
      if (v >= 0)
        visit(v);
    }
  }
}

// Records object in the list's change list with the flags (ORed into its
// entry when it has one).
void _MeshEdit_Touch(YOps *list, YObject *object, uint32_t flags);
// Sets the record's mesh, taking a reference; nothing when it already is.
void _MeshEdit_SetMesh(Y3dMesh **field, Y3dMesh *mesh);
// The entry of that poly group, or a new one; in the record's poly-group
// list.
Y3dOpPolyGroup *_MeshEdit_PolyGroupEntry(_MeshOpHead *op, Y3dPolyGroup *group, int64_t index,
                                         uint8_t kind);
// Applies the operation through its class (mode 1 applies, 2 undoes).
uint32_t _MeshEdit_Run(YOps *list, YOperator *op, int mode);

#endif
