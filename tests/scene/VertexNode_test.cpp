// Vertex-node attribute lists: insertion by semantic rank and index, offsets
// summed from byte 4, lookups, and the values mixed, averaged and compared.
#include "PolyTest.h"

namespace vertex_node_test {

// Owns one attribute list for the length of a test. The list starts zeroed and the destructor
// frees it, so a failed ASSERT that leaves the test early still releases it.
struct List {
  YResourceList L = {};
  ~List() { Y3dVertexAttribute_ListFree(&L); }
  int Add(const void *semantic, int32_t index = -1, const YResource *templ = nullptr)
  {
    // The result goes back unchanged: the tests expect 0 for an attribute put in and
    // YRES_NOTHING_TO_DO for an index already there.
    return Y3dVertexNodeAttribute_Add(&L, nullptr, semantic, index, templ, nullptr);
  }
  std::vector<std::pair<const void *, int64_t>> Layout() const
  {
    // Pairs hold the semantic's pointer, not its text, so comparing two layouts compares addresses
    // as well as offsets and order.
    std::vector<std::pair<const void *, int64_t>> out;
    for (int64_t i = 0; i < L.Count; i++)
      out.push_back({L.Resources[i].Semantic, L.Resources[i].Offset});
    return out;
  }
};

TEST(Y3dVertexNodeAttribute, AttributesTakeTheirSemanticsRankInAnyOrder)
{
  const std::vector<std::vector<const char *>> orders = {
    {Y3dVtxAttribute_Normal, Y3dVtxAttribute_Color, Y3dVtxAttribute_UV},
    {Y3dVtxAttribute_UV, Y3dVtxAttribute_Color, Y3dVtxAttribute_Normal},
    {Y3dVtxAttribute_Color, Y3dVtxAttribute_UV, Y3dVtxAttribute_Normal}};
  for (auto &order : orders) {
    // A fresh list per order, since attributes left from the previous one would add to the count
    // and shift the offsets.
    List list;
    for (const char *semantic : order)
      ASSERT_EQ(list.Add(semantic), 0);
    using L = std::vector<std::pair<const void *, int64_t>>;
    // Each offset is the previous one plus that attribute's size: 4 + 12 for the normal gives 16,
    // and 16 + 16 for the colour gives 32.
    EXPECT_EQ(list.Layout(), (L{{Y3dVtxAttribute_Normal, 4}, {Y3dVtxAttribute_Color, 16},
                               {Y3dVtxAttribute_UV, 32}}));
    EXPECT_EQ(Y3dVertexNode_Size(&list.L), 40);
  }
}

TEST(Y3dVertexNodeAttribute, IndexRulesWithinASemantic)
{
  List list;
  ASSERT_EQ(list.Add(Y3dVtxAttribute_UV), 0);
  ASSERT_EQ(list.Add(Y3dVtxAttribute_UV), 0);
  // The two calls with index -1 took indices 0 and 1, so index 1 exists and the count stays 2.
  EXPECT_EQ(list.Add(Y3dVtxAttribute_UV, 1), YRES_NOTHING_TO_DO);
  EXPECT_EQ(list.L.Count, 2);
  // An index past the end leaves no gap: 5 becomes the third UV, found at index 2 with offset 4 +
  // 2 * 8 = 20, and index 3 finds nothing.
  EXPECT_EQ(list.Add(Y3dVtxAttribute_UV, 5), 0);
  EXPECT_EQ(list.L.Count, 3);
  EXPECT_EQ(Y3dVertexNodeAttribute_Offset(&list.L, Y3dVtxAttribute_UV, 2), 20);
  EXPECT_EQ(Y3dVertexNodeAttribute_Offset(&list.L, Y3dVtxAttribute_UV, 3), -1);
  EXPECT_EQ(Y3dVertexNodeAttribute_GetIndex(&list.L, Y3dVtxAttribute_UV, 1), 1);

  // An edge index goes before colour and UV and moves their offsets by 4.
  List other;
  other.Add(Y3dVtxAttribute_Color);
  other.Add(Y3dVtxAttribute_UV);
  other.Add(Y3dVtxAttribute_EdgeIndex);
  using L = std::vector<std::pair<const void *, int64_t>>;
  EXPECT_EQ(other.Layout(), (L{{Y3dVtxAttribute_EdgeIndex, 4}, {Y3dVtxAttribute_Color, 8},
                              {Y3dVtxAttribute_UV, 24}}));
  // A custom semantic takes no space and goes last.
  static const char custom[] = "Weights";
  EXPECT_EQ(other.Add(custom), 0);
  EXPECT_EQ(other.L.Resources[3].Type, 0u);
  EXPECT_EQ(Y3dVertexNode_Size(&other.L), 32);
  // A template of a built-in semantic gives the semantic's own form.
  YResource templ = {};
  templ.Semantic = Y3dVtxAttribute_ST;
  templ.Type = YRESTYPE_UINT8;
  // The UINT8 type is not taken over: the size grows by the 24 bytes of an ST, from 32 to 56.
  EXPECT_EQ(other.Add(Y3dVtxAttribute_ST, -1, &templ), 0);
  EXPECT_EQ(Y3dVertexNode_Size(&other.L), 56);
}

TEST(Y3dVertexNodeAttribute, LookupsAndSemantics)
{
  EXPECT_EQ(Y3dVertexNode_SemanticGetBuiltIn("Position"), nullptr);
  EXPECT_EQ(Y3dVertexNode_SemanticGetBuiltIn("TexTangent"), Y3dVtxAttribute_TxTangent);
  EXPECT_EQ(Y3dVertexNode_SemanticGetBuiltIn("ST"), Y3dVtxAttribute_ST);
  // Semantics are compared by address, never by text.
  char copy[] = "Normal";
  List list;
  list.Add(Y3dVtxAttribute_UV);
  EXPECT_EQ(Y3dVertexNodeAttribute_Offset(&list.L, copy, 0), -1);
  Y3dPolyGroup *g = poly_test::NewGroup();
  Y3dVertexNodeAttribute_Add(&g->Base.VertexNodeAttributes, "uv", Y3dVtxAttribute_UV, -1, nullptr,
                             nullptr);
  // With a single UV, index -1 finds the same attribute as index 0. The name check below proves
  // that one was found, as two failed lookups would also compare equal.
  EXPECT_EQ(Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, -1),
            Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_UV, 0));
  EXPECT_STREQ(Y3dPolyGroup_VertexAttributeResource(&g->Base, Y3dVtxAttribute_UV, -1)->Name, "uv");
  scene_test::Release(g);

  int64_t count;
  uint32_t element;
  EXPECT_EQ(Y3dSemantic_ToType(Y3dVtxAttribute_ST, &count, &element), (uint32_t)YRESTYPE_STRUCT);
  EXPECT_EQ(element, 24u);
  // The byte count, INT64_MAX / 2 times 64, does not fit in 64 bits, so the call must give null
  // rather than a block of a wrapped size.
  EXPECT_EQ(Y3dVertexNodes_New(INT64_MAX / 2, 64), nullptr);
  EXPECT_EQ(Y3dVertexNodes_New(0, 64), nullptr);
}

TEST(Y3dAttributes, InterpolateAverageAndCompare)
{
  List list;
  list.Add(Y3dVtxAttribute_Normal);
  list.Add(Y3dVtxAttribute_ST);
  list.Add(Y3dVtxAttribute_UV);
  // Node: index, normal (4), ST (16), UV (40); 48 bytes.
  struct Node {
    int32_t Index;
    float N[3];
    float ST[5];
    // Two 16-bit values after five floats complete the 24 bytes of an ST.
    uint16_t Mark, Spare;
    float UV[2];
  };
  static_assert(sizeof(Node) == 48);
  // Must hold before the calls below, which reach into Node by the list's offsets.
  ASSERT_EQ(Y3dVertexNode_Size(&list.L), 48);
  Node a = {1, {0, 0, 1}, {0, 0, 7, 7, 7}, 8, 0, {0, 0}};
  Node b = {2, {0, 0, -1}, {1, 2, 9, 9, 9}, 3, 0, {4, 8}};
  Node out;
  // A nonzero fill makes a field that is never written differ from an expected 0.
  memset(&out, 0x55, sizeof out);
  Y3dAttributes_Interpolate1D(&list.L, &a, &b, &out, 0.5f);
  EXPECT_EQ(out.N[0], 0);
  EXPECT_EQ(out.N[2], 0); // opposite normals mix to nothing
  EXPECT_FLOAT_EQ(out.ST[0], 0.5f);
  EXPECT_FLOAT_EQ(out.ST[1], 1);
  // The mark is not blended: 8 and 3 give 8, not a value halfway.
  EXPECT_EQ(out.Mark, 8);
  EXPECT_FLOAT_EQ(out.UV[1], 4);

  Node single = {5, {0, 3, 4}, {1, 2, 3, 4, 5}, 8, 9, {6, 7}};
  // Even one node is not simply copied: its normal of length 5 is scaled to (0, 0.6, 0.8), while
  // the ST's third float and the mark become 0.
  Y3dAttributes_InterpolateCentroid(&list.L, &single, sizeof single, 1, &out);
  EXPECT_FLOAT_EQ(out.N[1], 0.6f);
  EXPECT_FLOAT_EQ(out.N[2], 0.8f);
  EXPECT_EQ(out.ST[0], 1);
  EXPECT_EQ(out.ST[2], 0);
  EXPECT_EQ(out.Mark, 0);
  EXPECT_EQ(out.UV[1], 7);

  EXPECT_EQ(Y3dAttributes_CompareValues(&list.L, &a, &a, 0), 1);
  EXPECT_EQ(Y3dAttributes_CompareValues(&list.L, &a, &b, 0.5f), 0);
  // The normals differ by 2 in z, above 0.5 but under 3. The second UV values lie 8 apart and
  // still do not make the nodes differ here.
  EXPECT_EQ(Y3dAttributes_CompareValues(&list.L, &a, &b, 3), 1);
}

} // namespace vertex_node_test
