// The single selection of a scene by the wanted item types and the
// visibility mode, and whether an animation channel's target is selected.
#include "SceneTest.h"

namespace scene_selection_queries_test {

using namespace scene_test;

// A scene of models, each with the given objects; released with it.
struct Scene {
  Y3dScene *S = Y3dScene_New("s");
  // Holds the test's own reference to each object made by Object(), so a test can still read an
  // object's fields after its model took it.
  std::vector<Y3dObject *> Objects;
  // The scene goes first, while the objects are still held here; the references from NewObject are
  // dropped last.
  ~Scene()
  {
    Y3dScene_Free(S);
    for (Y3dObject *o : Objects)
      Release(o);
  }
  // Sets the node's selection field directly, so a test can build a state without running the
  // selection calls. The returned pointer is borrowed: it stays valid as long as the scene keeps
  // the model.
  Y3dModel *Model(int32_t selection, std::initializer_list<Y3dObject *> objects)
  {
    Y3dModel *m = NewModel("m");
    m->Node.Selection = selection;
    for (Y3dObject *o : objects)
      Y3dModel_AppendObject(m, o);
    Y3dScene_NodeHrcAdd(S, &m->Node, 0);
    // Must follow the add: by then the scene has its own reference, and this drops the one from
    // NewModel.
    Release(m);
    return m;
  }
  Y3dObject *Object(Y3dObjectClass *cls, uint8_t selection, uint8_t visible = 1)
  {
    Y3dObject *o = NewObject(cls);
    o->Selection = selection;
    o->Visible = visible;
    Objects.push_back(o);
    return o;
  }
  // Makes a spline of three CVs. The default selectedCV of -1 matches no index from 0 to 2, so no
  // segment is marked.
  Y3dSpline *Spline(uint8_t selection, int64_t selectedCV = -1)
  {
    Y3dSpline *s = (Y3dSpline *)Object(&Y3dSpline_class, selection);
    Y3dSpline_AddCVs(s, 3);
    for (int64_t i = 0; i < 3; i++)
      s->CVs[i].SegmentFlags = (uint16_t)(i == selectedCV ? Y3DSPLINESEG_SELECTED : 0);
    return s;
  }
  // Clears the item and plants 0xdead as its type before the query, so a test can tell a result
  // that was written from one left alone.
  uint32_t Get(Y3dItem &item, uint32_t wanted, uint32_t mode = 0)
  {
    item = {};
    item.type = 0xdead;
    return Y3dScene_GetSingleSelection(S, &item, wanted, mode);
  }
};

TEST(Y3dScene_GetSingleSelection, ModelsSelectedAsAWhole)
{
  Scene s;
  Y3dObject *hidden = s.Object(&Y3dMesh_class, 0, 0);
  Y3dModel *m = s.Model(Y3DNODE_SELECTED, {hidden});
  Y3dItem item;
  // The same hidden object is asked for in three modes: 4 skips it and finds nothing, 0 takes it
  // whatever its visibility, and 8 accepts it because it is hidden.
  EXPECT_EQ(s.Get(item, Y3DITEM_MESH, 4), 0u) << "only visible objects";
  EXPECT_EQ(item.type, 0xdeadu) << "not written";
  EXPECT_EQ(s.Get(item, Y3DITEM_MESH, 0), (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(item.model, m);
  EXPECT_EQ(item.object, hidden);
  EXPECT_EQ(s.Get(item, Y3DITEM_MESH, 8), (uint32_t)Y3DITEM_MODEL) << "only hidden objects";

  // A light under a mask bit of the geometries: the model with no object.
  Scene t;
  Y3dObject *light = t.Object(&Y3dLight_class, 0);
  t.Model(Y3DNODE_BRANCH_ROOT, {light});
  EXPECT_EQ(t.Get(item, Y3DITEM_MESH | Y3DITEM_LIGHT), (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(item.object, nullptr);
  EXPECT_EQ(t.Get(item, Y3DITEM_LIGHT), 0u) << "the light alone is not a geometry bit";
  // Added second, so the query below must stop at the earlier model. The two differ in their node
  // selection, which tells which one was returned.
  Y3dModel *empty = t.Model(Y3DNODE_IN_SELECTED_BRANCH, {});
  EXPECT_EQ(t.Get(item, Y3DITEM_MODEL), (uint32_t)Y3DITEM_MODEL);
  EXPECT_EQ(item.model->Node.Selection, Y3DNODE_BRANCH_ROOT) << "the first model in scene order";
  (void)empty;
}

TEST(Y3dScene_GetSingleSelection, SelectedObjectsPolyGroupsAndSegments)
{
  Y3dItem item;
  {
    Scene s;
    // A mesh at 2 is selected through its poly groups, a spline at 4 through its segments and a
    // face at 8 through its contours; 1 is the object itself. The Y3dSel calls in
    // Selection_test.cpp leave the same values.
    Y3dObject *mesh = s.Object(&Y3dMesh_class, 2);
    Y3dPolyGroup *a = Y3dMesh_PolyGroupAdd((Y3dMesh *)mesh), *b = Y3dMesh_PolyGroupAdd((Y3dMesh *)mesh);
    // The first group stays unselected, so the query has to go by the mark and not by the
    // position.
    b->Selected = 1;
    (void)a;
    s.Model(Y3DNODE_OBJECTS_SELECTED, {mesh});
    EXPECT_EQ(s.Get(item, Y3DITEM_SPLINE), 0u) << "neither MESH nor POLYGROUP wanted";
    EXPECT_EQ(s.Get(item, Y3DITEM_MESH | Y3DITEM_POLYGROUP), (uint32_t)Y3DITEM_POLYGROUP);
    EXPECT_EQ(item.subObject, &b->Base.Header);
  }
  {
    // Segment selection without a marked CV ends the search with 0 even
    // though a selected mesh follows.
    Scene s;
    s.Model(Y3DNODE_OBJECTS_SELECTED, {&s.Spline(4)->Geometry.Object, s.Object(&Y3dMesh_class, 1)});
    EXPECT_EQ(s.Get(item, Y3DITEM_MESH), 0u);
    Scene t;
    Y3dSpline *spline = t.Spline(4, 2);
    t.Model(Y3DNODE_OBJECTS_SELECTED, {&spline->Geometry.Object});
    // A wanted mask of 0 still finds the segment, and the contour further down: these two need no
    // wanted bit.
    EXPECT_EQ(t.Get(item, 0), (uint32_t)Y3DITEM_SPLINE_SEGMENT);
    EXPECT_EQ(item.pointIndex, 2);
    EXPECT_EQ(item.subObject, &spline->Geometry.Object.Header);
  }
  {
    // A face whose second hole is selected.
    Scene s;
    Y3dFace *face = (Y3dFace *)s.Object(&Y3dFace_class, 8);
    Y3dSpline *holes[2] = {s.Spline(0), s.Spline(1)};
    face->Holes = holes;
    face->Holes_Count = 2;
    s.Model(Y3DNODE_OBJECTS_SELECTED, {&face->VertexGeometry.Geometry.Object});
    EXPECT_EQ(s.Get(item, 0), (uint32_t)Y3DITEM_FACE_CONTOUR);
    // The index is one above the position in Holes: holes[1] gives 2.
    EXPECT_EQ(item.index, 2);
    EXPECT_EQ(item.subObject, &holes[1]->Geometry.Object.Header);
    // Holes points at an array on this function's stack, so it is detached before the scene's
    // destructor releases the face.
    face->Holes = nullptr;
    face->Holes_Count = 0;
  }
  {
    // Objects selected one by one, by class and wanted bit.
    Scene s;
    Y3dObject *camera = s.Object(&Y3dCamera_class, 1), *points = s.Object(&Y3dPointSet_class, 1);
    Y3dModel *m = s.Model(Y3DNODE_OBJECTS_SELECTED, {camera, points});
    // The camera comes first and is selected too, but its bit is not wanted. Once both bits are
    // given, the camera wins by its place in the model.
    EXPECT_EQ(s.Get(item, Y3DITEM_POINTSET), (uint32_t)Y3DITEM_OBJECT);
    EXPECT_EQ(item.object, points);
    EXPECT_EQ(item.model, m);
    EXPECT_EQ(s.Get(item, Y3DITEM_CAMERA | Y3DITEM_POINTSET), (uint32_t)Y3DITEM_OBJECT);
    EXPECT_EQ(item.object, camera);
  }
}

TEST(Y3dAnimationChannel_TargetSelected, ByTargetKind)
{
  Y3dModel *model = NewModel("m");
  Y3dObject *object = NewObject(&Y3dMesh_class);
  Y3dAnimationChannel *channel = (Y3dAnimationChannel *)YObject_New(&Y3dAnimationChannel_class);
  channel->Header.RefCnt = 1;
  EXPECT_FALSE(Y3dAnimationChannel_TargetSelected(channel));
  channel->TargetObject = &model->Node.Header;
  // A node counts as selected with 2, 4 or 8. The value 1 says that something inside the model is
  // selected, not the node itself.
  const struct {
    int32_t Selection;
    bool Selected;
  } nodes[] = {{1, false}, {2, true}, {4, true}, {8, true}, {0, false}};
  for (const auto &c : nodes) {
    model->Node.Selection = c.Selection;
    EXPECT_EQ((bool)Y3dAnimationChannel_TargetSelected(channel), c.Selected) << c.Selection;
  }
  channel->TargetObject = &object->Header;
  object->Selection = 1;
  EXPECT_TRUE(Y3dAnimationChannel_TargetSelected(channel));
  // For an object it is the other way round: 1 is the object itself, while 2 marks a selection
  // among its parts and does not count.
  object->Selection = 2;
  EXPECT_FALSE(Y3dAnimationChannel_TargetSelected(channel));
  // The target was stored without taking a reference, so it is cleared before the channel is
  // released.
  channel->TargetObject = nullptr;
  Release(channel);
  Release(object);
  Release(model);
}

} // namespace scene_selection_queries_test
