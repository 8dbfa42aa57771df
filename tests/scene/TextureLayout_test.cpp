// Texture layout of poly groups: coordinates inside the margins, polygons
// turned along their longest edge, no overlaps, and the merging of poly
// groups with their strips.
#include "MeshTest.h"

#include <string.h>

#include <random>
#include <regex>

namespace texture_layout_test {

using namespace mesh_test;
using namespace poly_test;

// Axis-aligned rectangles (x, y, width, height) in the XY plane as quads of
// one group.
struct Rectangles : TestMesh {
  Y3dPolyGroup *G;
  explicit Rectangles(const std::vector<std::array<float, 4>> &rects)
  {
    std::vector<std::array<float, 3>> points;
    Faces faces;
    for (const auto &r : rects) {
      const int32_t b = (int32_t)points.size();
      points.push_back({r[0], r[1], 0});
      points.push_back({r[0] + r[2], r[1], 0});
      points.push_back({r[0] + r[2], r[1] + r[3], 0});
      points.push_back({r[0], r[1] + r[3], 0});
      faces.push_back({b, b + 1, b + 2, b + 3});
    }
    Points(points);
    G = Group(faces);
    Y3dMesh_RecomputePolygonNormals(M);
  }
  // The UV box of polygon i.
  std::array<float, 4> Box(int64_t i)
  {
    const int uv = Y3dPolyGroup_VertexAttributeOffset(&G->Base, Y3dVtxAttribute_UV, 0);
    const Y3dPolygon &p = G->Polygons[i];
    std::array<float, 4> box = {2, 2, -2, -2};
    for (int64_t k = 0; k < p.NumOfVertexNodes; k++) {
      const float *c = (const float *)((const char *)p.VertexNodes + k * G->Base.VertexNodeSize + uv);
      box = {std::min(box[0], c[0]), std::min(box[1], c[1]), std::max(box[2], c[0]),
             std::max(box[3], c[1])};
    }
    return box;
  }
  int Layout(float margin, float spacing, float *aspect = nullptr)
  {
    testing::internal::CaptureStdout();
    const int r = Y3dMeshPolyGroup_TextureLayout(M, G, Y3dVtxAttribute_UV, 0, aspect, margin,
                                                 margin, spacing, spacing);
    Printed = testing::internal::GetCapturedStdout();
    return r;
  }
  std::string Printed;
};

TEST(Y3dMeshPolyGroup_TextureLayout, OnePolygonFillsThePageInsideTheMargins)
{
  for (float margin : {0.0f, 0.1f}) {
    Rectangles m({{0, 0, 2, 1}});
    float aspect = 0;
    EXPECT_EQ(m.Layout(margin, 0, &aspect), 0);
    const auto box = m.Box(0);
    EXPECT_FLOAT_EQ(box[0], margin);
    EXPECT_FLOAT_EQ(box[1], margin);
    EXPECT_FLOAT_EQ(box[2], 1 - margin);
    EXPECT_FLOAT_EQ(box[3], 1 - margin);
    // v is scaled twice as much as u: the rectangle is twice as wide.
    EXPECT_NEAR(aspect, 2, 1e-5f);
    // One rough run; fine tuning stops at the first shrink.
    EXPECT_NE(m.Printed.find("Iterations: 1"), std::string::npos);
    // Every packing run names the layout function.
    EXPECT_TRUE(std::regex_search(
        m.Printed, std::regex("Y3dMeshPolyGroup_TextureLayout\\(\\) \\S+:[0-9]+  Rough pass")));
    EXPECT_NE(m.Printed.find("Fine tuning"), std::string::npos);
  }
  Rectangles none({});
  EXPECT_EQ(none.Layout(0, 0), YRES_NO_DATA);
}

TEST(Y3dMeshPolyGroup_TextureLayout, SpacingIsAFractionOfThePageSideWithoutMargins)
{
  // Two equal squares of side w end side by side on a page of side S with
  // margins 0.25, i.e. 1.5·S wide, while 2w + 0.15·S fits: fine tuning stops
  // near S = 1.485·w, which leaves a gap of about 0.223·w between them.
  // Spacing taken from the page width with its margins would need two
  // pages at first and end with a gap above 0.35·w.
  Rectangles m({{0, 0, 1, 1}, {3, 0, 1, 1}});
  EXPECT_EQ(m.Layout(0.25f, 0.15f), 0);
  auto a = m.Box(0), b = m.Box(1);
  if (a[0] > b[0])
    std::swap(a, b);
  EXPECT_FLOAT_EQ(a[1], b[1]);
  const float w = a[2] - a[0], gap = b[0] - a[2];
  EXPECT_NEAR(gap / w, 0.223f, 0.01f);
}

TEST(Y3dMeshPolyGroup_TextureLayout, AFailedPackingEndsTheRoughPass)
{
  // Margins below -0.5 leave a page narrower than any polygon: the packer
  // fails at once, and the search stops there instead of running 10000
  // times.
  Rectangles m({{0, 0, 1, 1}, {2, 0, 1, 2}});
  EXPECT_EQ(m.Layout(-0.6f, 0), 0);
  EXPECT_NE(m.Printed.find("_PolygonsPack2D()  FAILED"), std::string::npos);
  EXPECT_NE(m.Printed.find("Iterations: 1"), std::string::npos);
  EXPECT_NE(m.Printed.find("Failed to pack on one page"), std::string::npos);
}

TEST(Y3dMeshPolyGroup_TextureLayout, PolygonsTurnAlongTheirLongestEdge)
{
  // A square and a thin polygon standing upright.
  Rectangles m({{0, 0, 1, 1}, {3, 0, 0.2f, 3}});
  float aspect = 0;
  ASSERT_EQ(m.Layout(0, 0, &aspect), 0);
  const auto thin = m.Box(1), square = m.Box(0);
  EXPECT_GT((thin[2] - thin[0]) / (thin[3] - thin[1]) * aspect, 10);
  EXPECT_NEAR((square[2] - square[0]) / (square[3] - square[1]) * aspect, 1, 1e-3f);
}

TEST(Y3dMeshPolyGroup_TextureLayout, ManyRectanglesDoNotOverlap)
{
  std::mt19937 random(31);
  std::uniform_real_distribution<float> size(0.1f, 2);
  std::vector<std::array<float, 4>> rects;
  for (int i = 0; i < 200; i++)
    rects.push_back({(float)(i % 20) * 3, (float)(i / 20) * 3, size(random), size(random)});
  Rectangles m(rects);
  ASSERT_EQ(m.Layout(0.01f, 0.002f), 0);
  EXPECT_EQ(m.Printed.find("Failed to pack"), std::string::npos);
  std::vector<std::array<float, 4>> boxes;
  for (int64_t i = 0; i < 200; i++) {
    boxes.push_back(m.Box(i));
    EXPECT_GE(boxes.back()[0], 0.01f - 1e-6f);
    EXPECT_LE(boxes.back()[3], 0.99f + 1e-6f);
  }
  for (size_t a = 0; a < boxes.size(); a++)
    for (size_t b = a + 1; b < boxes.size(); b++) {
      const bool apart = boxes[a][2] <= boxes[b][0] + 1e-6f || boxes[b][2] <= boxes[a][0] + 1e-6f ||
                         boxes[a][3] <= boxes[b][1] + 1e-6f || boxes[b][3] <= boxes[a][1] + 1e-6f;
      EXPECT_TRUE(apart) << a << " and " << b;
    }
}

// Three one-triangle groups with an ST attribute whose first component is
// 0 and 1 at the ends and 0.5 between.
struct Groups : TestMesh {
  std::vector<Y3dPolyGroup *> G;
  Groups(std::vector<Y3dMaterial *> materials, std::vector<bool> content)
  {
    Points(3);
    for (size_t i = 0; i < materials.size(); i++) {
      Y3dPolyGroup *g = Group(content[i] ? Faces{{0, 1, 2}} : Faces{});
      Y3dPolyGroup_VertexAttributeAdd(g, nullptr, Y3dVtxAttribute_ST, 0, nullptr);
      const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
      for (int64_t p = 0; p < g->Polygons_Count; p++)
        for (int k = 0; k < 3; k++) {
          float *c = (float *)((char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + st);
          c[0] = c[1] = k * 0.5f;
        }
      if (materials[i]) {
        materials[i]->Header.RefCnt++;
        g->Material = materials[i];
      }
      G.push_back(g);
    }
  }
  std::vector<std::array<float, 2>> Range(int component)
  {
    std::vector<std::array<float, 2>> out;
    Y3dPolyGroup *g = M->PolyGroups[0];
    const int st = Y3dPolyGroup_VertexAttributeOffset(&g->Base, Y3dVtxAttribute_ST, 0);
    for (int64_t p = 0; p < g->Polygons_Count; p++) {
      std::array<float, 2> r = {2, -2};
      for (int k = 0; k < 3; k++) {
        const float c = ((float *)((char *)g->Polygons[p].VertexNodes + k * g->Base.VertexNodeSize + st))[component];
        r = {std::min(r[0], c), std::max(r[1], c)};
      }
      out.push_back(r);
    }
    return out;
  }
};

TEST(Y3dMesh_MergePolyGroups, StripsPerMergedGroup)
{
  Y3dMaterial *material = Y3dMaterial_New(nullptr), *other = Y3dMaterial_New(nullptr);
  material->Header.RefCnt = other->Header.RefCnt = 1;
  for (uint8_t mode : {1, 2}) {
    Groups m({material, material, material}, {true, true, true});
    Y3dMergePolyGroupsOptions options = {};
    ((unsigned char *)&options)[4] = mode; // the ST0 layout byte
    EXPECT_EQ(Y3dMesh_MergePolyGroups(m.M, &options), 2);
    ASSERT_EQ(m.M->PolyGroups_Count, 1);
    ASSERT_EQ(m.M->PolyGroups[0]->Polygons_Count, 3);
    const auto ranges = m.Range(mode - 1);
    for (int s = 0; s < 3; s++) {
      EXPECT_FLOAT_EQ(ranges[s][0], s / 3.0f);
      EXPECT_FLOAT_EQ(ranges[s][1], (s + 1) / 3.0f);
    }
    EXPECT_FLOAT_EQ(m.Range(2 - mode)[2][1], 1); // the other component is left alone
  }
  {
    // An empty group of the same material goes and takes no strip.
    Groups m({material, material, material}, {true, false, true});
    Y3dMergePolyGroupsOptions options = {};
    options.LayoutST0 = 1;
    EXPECT_EQ(Y3dMesh_MergePolyGroups(m.M, &options), 2);
    const auto ranges = m.Range(0);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_FLOAT_EQ(ranges[1][0], 0.5f);
  }
  {
    Groups m({material, other, nullptr}, {true, true, true});
    Y3dMergePolyGroupsOptions options = {};
    options.LayoutST0 = 1;
    EXPECT_EQ(Y3dMesh_MergePolyGroups(m.M, &options), 0);
    EXPECT_EQ(m.M->PolyGroups_Count, 3);
    EXPECT_FLOAT_EQ(m.Range(0)[0][1], 1);
  }
  {
    // Re-packing each group writes its aspect back at byte 36. The settings
    // are written as a panel's client writes them: the layout byte at the
    // channel's position, the spacing right after it.
    Groups m({material, other}, {true, true});
    Y3dMesh_RecomputePolygonNormals(m.M);
    Y3dMergePolyGroups options = {};
    unsigned char *bytes = (unsigned char *)&options;
    const float spacing = 0.1f, unset = -1.0f;
    bytes[28] = 3;
    memcpy(bytes + 32, &spacing, 4);
    memcpy(bytes + 36, &unset, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Y3dMesh_MergePolyGroups(m.M, &options), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(Y3dPolyGroup_VertexAttributeOffset(&m.M->PolyGroups[1]->Base, Y3dVtxAttribute_UV, 0), 0);
    float aspect = 0;
    memcpy(&aspect, bytes + 36, 4);
    EXPECT_GT(aspect, 0.0f);
    EXPECT_EQ(options.LayoutST0 | options.LayoutST1, 0) << "the other channels stay None";
  }
  _Y_Delete(&material->Header);
  _Y_Delete(&other->Header);
}

} // namespace texture_layout_test
