// Clearing highlights: which flags clear what, and which clears count.
#include "MeshTest.h"

namespace scene_highlights_test {

using namespace scene_test;

// Checks what Y3dScene_UnhighlightAll clears for each flag and what it adds to its return value.
// Highlighted builds a scene with one model and a one-triangle mesh whose corners carry texture
// points. The tests set highlight fields by hand, call the function with one flag at a time, and
// compare both the count and the bits left behind.
struct Highlighted {
  Y3dScene *S = Y3dScene_New("s");
  Y3dModel *M = NewModel("m");
  mesh_test::TestMesh Mesh;
  Y3dPolyGroup *Group;
  Highlighted()
  {
    Mesh.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Group = Mesh.Group({{0, 1, 2}}, Y3DVERTEXNODE_ST0);
    Y3dModel_AppendObject(M, &Mesh.V.Geometry.Object);
    Y3dScene_NodeHrcAdd(S, &M->Node, 0);
  }
  ~Highlighted()
  {
    Y3dScene_Free(S);
    Release(M);
  }
  // Finds a corner's texture point by hand: the corner times the node size, plus the offset of the
  // first ST attribute within the node.
  Y3dST *ST(int64_t corner)
  {
    const int at = Y3dVertexNodeAttribute_Offset(&Group->Base.VertexNodeAttributes,
                                                 Y3dVtxAttribute_ST, 0);
    return (Y3dST *)((char *)Group->Polygons[0].VertexNodes +
                     corner * Group->Base.VertexNodeSize + at);
  }
};

TEST(Y3dScene_UnhighlightAll, WhatEachFlagClears)
{
  Highlighted h;
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 1023), 0);

  // The node's highlight only with flag 1; its schematics byte does not count.
  h.M->Node.Highlight = 1;
  h.M->Node.Base.Schem.Highlighted = 1;
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x80), 0);
  EXPECT_EQ(h.M->Node.Highlight, 1);
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 1), 1);
  EXPECT_EQ(h.M->Node.Highlight | h.M->Node.Base.Schem.Highlighted, 0);

  // Objects always; without a current anim stack flag 0x80 does nothing more.
  h.Mesh.V.Geometry.Object.Highlight = 1;
  h.Group->HighlightFlags = 0x3;
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x80), 1);
  EXPECT_EQ(h.Mesh.V.Geometry.Object.Highlight, 0);
  EXPECT_EQ(h.Group->HighlightFlags, 0x1) << "bit 1 cleared";
  h.Group->HighlightFlags = 0x2;
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0), 0) << "the poly group's bit does not count";
  EXPECT_EQ(h.Group->HighlightFlags, 0);

  // Texture points only with 0x100.
  ASSERT_GE(Y3dPolyGroup_GetTextureMappers(nullptr, h.Group, nullptr), 1);
  // Bit 1 is the highlight and must go; bit 0 is unrelated and must survive, so 0x3 becomes 0x1.
  h.ST(1)->STFlags = 0x3;
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 1), 0);
  EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x100), 1);
  EXPECT_EQ(h.ST(1)->STFlags, 0x1);
}

TEST(Y3dScene_UnhighlightAll, FunctionCurvesOfTheCurrentStack)
{
  Y3d_Init();
  {
    // The inner block destroys the scene and model before Y3d_Free runs.
    Highlighted h;
    Y3dScene_AddDefaultAnimStack(h.S);
    Y3dAnimation *key = Y3dAnimStack_AnimationAdd(h.S->CurrentAnimStack, Y3dKeyFrameAnimation_class);
    ASSERT_NE(key, nullptr);
    auto *channel = (Y3dKeyFrameAnimationChannel *)Y3dAnimation_AddChannel(key);
    ASSERT_NE(channel, nullptr);
    Y3dSpline *curve = (Y3dSpline *)YObject_New(&Y3dSpline_class.Core);
    curve->Geometry.Object.Header.RefCnt = 1; // the channel's
    channel->Curve = curve;
    // AddCVs returns the first of the two new control vertices, so index 1 marks the second.
    Y3dSpline_AddCVs(curve, 2)[1].Flags = 0x100;
    EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 1), 0);
    EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x80), 1);
    EXPECT_EQ(curve->CVs[1].Flags, 0);
    // The curve's own highlight counts as well as its vertices; the repeated call returning 0
    // shows it was really cleared.
    curve->Geometry.Object.Highlight = 1;
    EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x80), 1);
    EXPECT_EQ(Y3dScene_UnhighlightAll(h.S, 0x80), 0);
    Y3dScene_Clear(h.S, 1, 1);
  }
  Y3d_Free();
}

} // namespace scene_highlights_test
