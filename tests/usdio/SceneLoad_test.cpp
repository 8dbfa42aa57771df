// Building scenes from USD text: the assembly, prims to models, skeletons
// with their animation, skin binding and materials.
#include "USDScene.h"
#include "UsdTest.h"

#include "y3d.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cmath>
#include <string>
#include <vector>

namespace usd_scene_test {

using usd_test::Parse;
using usd_test::Parsed;

// Loads the text through the scene load as a file; *scene may hold a scene.
int32_t Load(const std::string &text, Y3dScene **scene)
{
  // The file vanishes when it is closed. Writing leaves the position at the end of the text and
  // nothing rewinds it here, so the load has to go to the start by itself.
  FILE *file = tmpfile();
  fwrite(text.data(), 1, text.size(), file);
  Y3dIOFile context = {};
  context.Path = "test.usda";
  context.File = file;
  // No probe runs on this path, so the kind of file is set by hand; with 0 here the load would
  // return 0 without reading.
  context.Reserved = USD_FILE_TEXT;
  const int32_t result = _USD_SceneLoad(&context, scene);
  fclose(file);
  return result;
}

std::vector<Y3dNode *> Children(const Y3dNode *node)
{
  // Direct children only, in sibling order, so tests can index them in the order of the prims in
  // the text.
  std::vector<Y3dNode *> children;
  for (Y3dNode *c = node->FirstChild; c; c = c->NextSibling)
    children.push_back(c);
  return children;
}

std::string NameOf(const Y3dNode *node)
{
  // A null node and a node without a name both give "", which lets a test compare an unnamed model
  // without a null check.
  return node && node->Header.Name ? node->Header.Name : "";
}

std::vector<Y3dAnimation *> Animations(const Y3dScene *scene)
{
  std::vector<Y3dAnimation *> list;
  for (int64_t s = 0; s < scene->AnimStacks_Count; s++)
    for (int64_t i = 0; i < scene->AnimStacks[s]->Animations_Count; i++)
      list.push_back(scene->AnimStacks[s]->Animations[i]);
  return list;
}

class UsdScene : public ::testing::Test {
protected:
  // Null makes the first Load create a scene. Later loads into the same pointer add to that scene.
  Y3dScene *Scene = nullptr;
  void SetUp() override { Y3d_Init(); }
  void TearDown() override
  {
    // The scene has to go before Y3d_Free ends the library that its objects belong to.
    if (Scene)
      Y3dScene_Free(Scene);
    Y3d_Free();
  }
};

TEST_F(UsdScene, HeaderOnlyGivesAnEmptyNamedSceneAndARejectedTextBuildsNothing)
{
  ASSERT_EQ(Load("#usda 1.0\n", &Scene), 0);
  ASSERT_NE(Scene, nullptr);
  EXPECT_STREQ(Scene->Name, "USD Scene");
  EXPECT_EQ(Scene->RootNodes_Count, 0);
  EXPECT_EQ(Scene->Materials_Count, 0);

  // The reader's result stands and no scene is made.
  Y3dScene *rejected = nullptr;
  EXPECT_EQ(Load("#usda 1.0\n}\n", &rejected), YRES_CORRUPT_DATA);
  EXPECT_EQ(rejected, nullptr);
  // A given scene is added to and kept.
  Y3dScene *given = Scene;
  ASSERT_EQ(Load("#usda 1.0\n(\n)\ndef Xform \"A\"\n{\n}\n", &Scene), 0);
  EXPECT_EQ(Scene, given);
  EXPECT_EQ(Scene->RootNodes_Count, 1);
}

TEST_F(UsdScene, PrimsBecomeModelsAndUnconvertedPrimsHideWhatIsBelowThem)
{
  const char *text = "#usda 1.0\n"
                     "(\n  defaultPrim = \"World\"\n)\n"
                     "def Xform \"World\"\n{\n"
                     "    double3 xformOp:translate = (1, 2, 3)\n"
                     "    uniform token[] xformOpOrder = [\"xformOp:translate\"]\n"
                     "    def Xform \"Arm\"\n    {\n"
                     "        def \"Hand\"\n        {\n        }\n"
                     "    }\n"
                     "    def Scope \"Hidden\"\n    {\n"
                     "        def Xform \"Inside\"\n        {\n        }\n"
                     "    }\n"
                     "    def SkelRoot \"Rig\"\n    {\n    }\n"
                     "}\n"
                     "def Xform \"Second\"\n{\n}\n"
                     "def Mesh \"Top\"\n{\n"
                     "    point3f[] points = [(0, 0, 0), (1, 0, 0), (1, 1, 0)]\n"
                     "}\n"
                     "def Scope \"Geo\"\n{\n"
                     "    def Mesh \"a\"\n    {\n    }\n"
                     "    def Xform \"NotAMesh\"\n    {\n    }\n"
                     "    def Mesh \"b\"\n    {\n    }\n"
                     "}\n";
  // The five roots: World, Second, and one each for the meshes Top, a and b. The Scope "Geo" makes
  // no node, and its Xform "NotAMesh" is dropped, because only Mesh prims are taken out of a
  // top-level Scope.
  ASSERT_EQ(Load(text, &Scene), 0);
  // World, Second and the top-level Mesh's model in file order, then a
  // root model per Mesh of the Scope; each unnamed model holds its mesh.
  ASSERT_EQ(Scene->RootNodes_Count, 5);
  Y3dNode *world = Scene->RootNodes[0];
  EXPECT_EQ(NameOf(world), "World");
  EXPECT_EQ(NameOf(Scene->RootNodes[1]), "Second");
  const char *meshes[3] = {"Top", "a", "b"};
  for (int i = 0; i < 3; i++) {
    const auto *model = (const Y3dModel *)Scene->RootNodes[2 + i];
    EXPECT_EQ(NameOf(&model->Node), "");
    ASSERT_EQ(model->Objects_Count, 1);
    EXPECT_STREQ(model->Objects[0]->Header.Name, meshes[i]);
  }
  EXPECT_EQ(((const Y3dMesh *)((const Y3dModel *)Scene->RootNodes[2])->Objects[0])
              ->VertexGeometry.NumOfVertices,
            3);
  // No xformOp is read.
  const Y3dModel *model = (const Y3dModel *)world;
  EXPECT_EQ(model->Transform.Translation[0], 0.0f);
  const std::vector<Y3dNode *> children = Children(world);
  // World has three child prims but two child nodes: the Scope "Hidden" gives none and takes
  // "Inside" with it.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(NameOf(children[0]), "Arm");
  EXPECT_EQ(NameOf(children[1]), "Rig");
  ASSERT_EQ(Children(children[0]).size(), 1u);
  // "Hand" is a def without a type name and still becomes a model.
  EXPECT_EQ(NameOf(Children(children[0])[0]), "Hand");
  // The hierarchies were brought up to date.
  EXPECT_EQ(children[0]->Parent, world);
}

// Three joints under a Skeleton named unlike its root joint, after the
// usual skinning layout, with comment lines.
std::string SkeletonText(int samples, bool bind = true)
{
  // The bind matrices stand in the skeleton's space and the rest matrices relative to the parent
  // joint. Head rests 3 above Spine, which rests 2 above Hips, and that makes the 5 of Head's bind
  // matrix. Translations are in the last row. The tests' expected numbers depend on these values.
  std::string text = "#usda 1.0\n"
                      "# A comment line: def Xform \"NotAPrim\" { }\n"
                      "(\n    startTimeCode = 0\n)\n"
                      "def SkelRoot \"Character\"\n{\n"
                      "    # joints, bind and rest transforms\n"
                      "    def Skeleton \"Rig\"\n    {\n"
                      "        uniform token[] joints = [\"Hips\", \"Hips/Spine\", "
                      "\"Hips/Spine/Head\"]\n";
  // Without bind the property is missing altogether, not empty; the rest transforms stay.
  if (bind)
    text += "        uniform matrix4d[] bindTransforms = [((1,0,0,0),(0,1,0,0),(0,0,1,0),(0,0,0,1)), "
            "((1,0,0,0),(0,1,0,0),(0,0,1,0),(0,2,0,1)), "
            "((1,0,0,0),(0,1,0,0),(0,0,1,0),(0,5,0,1))]\n";
  text += "        uniform matrix4d[] restTransforms = [((1,0,0,0),(0,1,0,0),(0,0,1,0),(0,0,0,1)), "
          "((1,0,0,0),(0,1,0,0),(0,0,1,0),(0,2,0,1)), "
          "((2,0,0,0),(0,2,0,0),(0,0,2,0),(0,3,0,1))]\n"
          "        def SkelAnimation \"Anim\"\n        {\n"
          "            uniform token[] joints = [\"Hips/Spine\", \"Missing\", \"Hips\"]\n"
          "            # rotations as (w, x, y, z)\n"
          "            quatf[] rotations.timeSamples = {\n";
  // Each sample lists its values in the order of the animation's own joints: Hips/Spine, Missing,
  // Hips. The first value therefore belongs to Spine and the third to Hips, although the Skeleton
  // lists Hips first.
  for (int i = 0; i < samples; i++) {
    // A quarter turn about Z in the last sample, no turn before it.
    const char *q = i == samples - 1 ? "(0.70710677, 0, 0, 0.70710677)" : "(1, 0, 0, 0)";
    text += "                " + std::to_string(i) + ": [" + q + ", (1, 0, 0, 0), (1, 0, 0, 0)],\n";
  }
  text += "            }\n"
          "            float3[] translations.timeSamples = {\n";
  // Spine's x equals the sample's time, so a key shows which sample it came from: with 30 samples
  // the last key is 29. Hips stays at (0, 1, 2) throughout.
  for (int i = 0; i < samples; i++)
    text += "                " + std::to_string(i) + ": [(" + std::to_string(i) +
            ", 0, 0), (0, 0, 0), (0, 1, 2)],\n";
  // The mesh's joint indices count in its own skel:joints, so 0 is Spine and 1 is Head. With
  // elementSize 2 the eight values make four points, whose weights for Spine and Head are (1, 0),
  // (1, 0), (0.5, 0.5) and (0, 1).
  text += "            }\n"
          "            half3[] scales.timeSamples = {\n"
          "                0: [(1, 1, 1), (1, 1, 1), (1, 1, 1)],\n"
          "            }\n"
          "        }\n"
          "    }\n"
          "    # a quad skinned to Spine and Head\n"
          "    def Mesh \"Body\"\n    {\n"
          "        int[] faceVertexCounts = [4]\n"
          "        int[] faceVertexIndices = [0, 1, 2, 3]\n"
          "        point3f[] points = [(0, 0, 0), (1, 0, 0), (1, 4, 0), (0, 4, 0)]\n"
          "        uniform token[] skel:joints = [\"Hips/Spine\", \"Hips/Spine/Head\"]\n"
          "        int[] primvars:skel:jointIndices = [0, 1, 0, 1, 0, 1, 0, 1] (\n"
          "            elementSize = 2\n            interpolation = \"vertex\"\n        )\n"
          "        float[] primvars:skel:jointWeights = [1, 0, 1, 0, 0.5, 0.5, 0, 1] (\n"
          "            elementSize = 2\n            interpolation = \"vertex\"\n        )\n"
          "    }\n"
          "}\n";
  return text;
}

// The key-frame animations of a name whose channels target the model.
std::vector<Y3dKeyFrameAnimationChannel *> ChannelsOf(const Y3dScene *scene, const char *name,
                                                      const Y3dNode *target)
{
  // Channels are added in X, Y, Z order, three for each animation that matches. A caller that
  // finds exactly 3 thus knows that one animation matched: none would give 0 and a duplicate 6.
  std::vector<Y3dKeyFrameAnimationChannel *> channels;
  for (Y3dAnimation *a : Animations(scene))
    if (a->Header.Name && strcmp(a->Header.Name, name) == 0 && a->Channels_Count == 3 &&
        a->Channels[0]->TargetObject == &target->Header)
      for (int i = 0; i < 3; i++)
        channels.push_back((Y3dKeyFrameAnimationChannel *)a->Channels[i]);
  return channels;
}

TEST_F(UsdScene, SkeletonJointsHangUnderTheirParentPathsWithRestTransformsAndKeys)
{
  ASSERT_EQ(Load(SkeletonText(30), &Scene), 0);
  // The comment line made no prim.
  ASSERT_EQ(Scene->RootNodes_Count, 1);
  Y3dNode *character = Scene->RootNodes[0];
  ASSERT_EQ(Children(character).size(), 1u);
  // The mesh lands on the SkelRoot's model.
  const Y3dModel *root = (const Y3dModel *)character;
  ASSERT_EQ(root->Objects_Count, 1);
  const Y3dMesh *body = (const Y3dMesh *)root->Objects[0];
  EXPECT_STREQ(body->VertexGeometry.Geometry.Object.Header.Name, "Body");
  EXPECT_EQ(body->VertexGeometry.NumOfVertices, 4);
  ASSERT_EQ(body->PolyGroups_Count, 1);
  EXPECT_EQ(body->PolyGroups[0]->Polygons_Count, 1);
  // The root joint Hips gets no node of its own. The Skeleton's model stands for it, keeps the
  // name "Rig", and carries the root's joint component and keys.
  Y3dNode *rig = Children(character)[0];
  EXPECT_EQ(NameOf(rig), "Rig");
  ASSERT_EQ(Children(rig).size(), 1u);
  Y3dNode *spine = Children(rig)[0];
  EXPECT_EQ(NameOf(spine), "Spine");
  ASSERT_EQ(Children(spine).size(), 1u);
  Y3dNode *head = Children(spine)[0];
  EXPECT_EQ(NameOf(head), "Head");
  // Rest transforms, decomposed, and the joint component.
  const Y3dModel *headModel = (const Y3dModel *)head;
  // The 3 is the rest translation relative to Spine; the bind matrix would have given 5. The
  // factor 2 comes from the diagonal of the same rest matrix.
  EXPECT_FLOAT_EQ(headModel->Transform.Translation[1], 3.0f);
  EXPECT_FLOAT_EQ(headModel->Transform.Scaling[0], 2.0f);
  for (Y3dNode *joint : {rig, spine, head}) {
    ASSERT_EQ(joint->Components_Count, 1) << NameOf(joint);
    EXPECT_EQ((void *)joint->Components[0]->Header.Class, (void *)Y3dJointNodeInfo_class);
  }

  // Rotation and translation keys of Spine and Hips (the Skeleton's model);
  // the joint that matches nothing and the scales' samples give none.
  ASSERT_EQ(Animations(Scene).size(), 4u);
  // First and Last are the X, Y, Z values of keys 0 and 29, rotations in degrees. The last
  // quaternion (0.7071, 0, 0, 0.7071) has w = cos 45 and z = sin 45, a turn of 90 degrees about Z.
  struct Case {
    Y3dNode *Target;
    const char *Name;
    const char *Member;
    float First[3], Last[3];
  } cases[] = {{spine, "Rotation", "Rotation.X", {0, 0, 0}, {0, 0, 90}},
               {rig, "Rotation", "Rotation.X", {0, 0, 0}, {0, 0, 0}},
               {spine, "Translation", "Translation.X", {0, 0, 0}, {29, 0, 0}},
               {rig, "Translation", "Translation.X", {0, 1, 2}, {0, 1, 2}}};
  static const char *const axes[3] = {"X", "Y", "Z"};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " of " + NameOf(c.Target));
    const std::vector<Y3dKeyFrameAnimationChannel *> channels =
      ChannelsOf(Scene, c.Name, c.Target);
    ASSERT_EQ(channels.size(), 3u);
    for (int axis = 0; axis < 3; axis++) {
      const Y3dKeyFrameAnimationChannel *channel = channels[axis];
      EXPECT_STREQ(channel->Channel.Header.Name, axes[axis]);
      EXPECT_EQ(channel->Channel.ChangeFlags, 0x100u);
      // The last letter of Member is exchanged for the axis: for axis 1, "Rotation.X" becomes
      // "Rotation.Y".
      EXPECT_STREQ(channel->Channel.TargetMember->Name,
                   std::string(c.Member).replace(strlen(c.Member) - 1, 1, 1, "XYZ"[axis]).c_str());
      const uint32_t color = _USD_KeyColor(axis);
      EXPECT_EQ(memcmp(channel->Color, &color, 4), 0);
      ASSERT_EQ(channel->Curve->NumOfCVs, 30);
      // Position holds the time in [0] and the value in [1], so sample 29 of Spine's x translation
      // is the point (29, 29).
      const Y3dSplineCV &first = channel->Curve->CVs[0], &last = channel->Curve->CVs[29];
      EXPECT_EQ(first.Position[0], 0.0f);
      EXPECT_NEAR(first.Position[1], c.First[axis], 1e-4);
      EXPECT_EQ(last.Position[0], 29.0f);
      EXPECT_NEAR(last.Position[1], c.Last[axis], 1e-3);
      // The handle is level with its key, so the curve is flat at the last key.
      EXPECT_EQ(last.NextHandle[1], last.Position[1]);
      EXPECT_GT(channel->Curve->NumOfLinearSegments, 0);
    }
  }
}

TEST_F(UsdScene, SkeletonWithoutBindTransformsStillLinksItsJointsAndKeysStopAt600)
{
  // Of the 1000 samples the first 600 at most become keys. The joints are linked by their paths
  // alone, so Rig, Spine and Head still form a chain without the bind matrices.
  ASSERT_EQ(Load(SkeletonText(1000, false), &Scene), 0);
  Y3dNode *rig = Children(Scene->RootNodes[0])[0];
  ASSERT_EQ(Children(rig).size(), 1u);
  EXPECT_EQ(Children(Children(rig)[0]).size(), 1u);
  const std::vector<Y3dKeyFrameAnimationChannel *> channels =
    ChannelsOf(Scene, "Rotation", Children(rig)[0]);
  ASSERT_EQ(channels.size(), 3u);
  EXPECT_EQ(channels[0]->Curve->NumOfCVs, 600);
}

TEST_F(UsdScene, MaterialsAreListedWithTheirPathsAndTexturesAndJoinTheSceneAfterTheNodes)
{
  // "Second" tries three forms of inputs:file: a path between @ signs, an empty @@ and a bare
  // path. Only the first is to give a texture. "Surface" adds a property with another name, which
  // is to give none either.
  const char *text = "#usda 1.0\n(\n)\n"
                     "def Scope \"Looks\"\n{\n"
                     "    def Material \"Red\"\n    {\n"
                     "        def Shader \"Surface\"\n        {\n"
                     "            asset inputs:file = @tex/red.png@\n"
                     "            asset inputs:other = @tex/no.png@\n"
                     "        }\n"
                     "        def Shader \"Second\"\n        {\n"
                     "            asset inputs:file = @tex/second.png@\n"
                     "            asset inputs:file = @@\n"
                     "            asset inputs:file = tex/bare.png\n"
                     "        }\n"
                     "    }\n"
                     "    def Material \"Plain\"\n    {\n    }\n"
                     "}\n"
                     "def Xform \"World\"\n{\n"
                     "    def Material \"Inner\"\n    {\n    }\n"
                     "}\n";
  Parsed parsed;
  Parse(parsed, text);
  ASSERT_EQ(parsed.Result, 0);
  Scene = Y3dScene_New("s");
  USDMaterials materials;
  // The loop visits only the top-level nodes. _MaterialsTagRead goes down by itself and puts the
  // path together from the names of the prims on the way, also below an Xform.
  for (const YJsNode *node = parsed.Root(); node; node = node->Next)
    _MaterialsTagRead(Scene, node, &materials);
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ(materials[0].Path, "/Looks/Red");
  EXPECT_EQ(materials[1].Path, "/Looks/Plain");
  EXPECT_EQ(materials[2].Path, "/World/Inner");
  const Y3dMaterial *red = materials[0].Material;
  EXPECT_STREQ(red->Header.Name, "Red");
  EXPECT_EQ(red->Shader->Header.Class, &Y3dPhongShader_class->Core);
  // Textures of all the Material's Shader prims end up in one list, in file order: one from
  // Surface and one from Second.
  ASSERT_EQ(red->Textures_Count, 2);
  EXPECT_STREQ(red->Textures[0]->FileName, "tex/red.png");
  EXPECT_STREQ(red->Textures[1]->FileName, "tex/second.png");
  EXPECT_EQ(materials[1].Material->Textures_Count, 0);
  // Reading only lists the materials; adding them to the scene is a separate step, done by hand
  // here.
  for (const USDMaterial &m : materials)
    Y3dScene_MaterialAdd(Scene, m.Material);

  // Through the whole load: the materials are in the scene, in file order.
  Y3dScene *loaded = nullptr;
  ASSERT_EQ(Load(text, &loaded), 0);
  ASSERT_EQ(loaded->Materials_Count, 3);
  EXPECT_STREQ(loaded->Materials[0]->Header.Name, "Red");
  EXPECT_STREQ(loaded->Materials[2]->Header.Name, "Inner");
  ASSERT_EQ(loaded->RootNodes_Count, 1);
  // The Material below World makes no node.
  EXPECT_EQ(Children(loaded->RootNodes[0]).size(), 0u);
  Y3dScene_Free(loaded);
}

// The skin component as the registering plug-in frees it.
int _SkinFree(Y3dObject *, Y3dObjectComponent *c)
{
  // The component owns both arrays, and each skin vertex owns its lists of joints and weights.
  // Those inner lists have to be freed first, since they are reached through SkinVertices. The
  // influences point into Joints, so they own nothing there.
  auto *s = (Y3dSkinMeshInfo *)c;
  for (int64_t i = 0; s->SkinVertices && i < s->NumOfSkinVertices; i++)
    free(s->SkinVertices[i].Joints), free(s->SkinVertices[i].Weights);
  // The skin holds one reference on each joint's node. The nodes must still exist here, so a scene
  // has to release the skinned mesh before the skeleton.
  for (int64_t j = 0; j < s->Joints_Count; j++)
    ((YObject *)s->Joints[j].Node)->RefCnt--;
  free(s->SkinVertices);
  free(s->Joints);
  return 0;
}

class UsdSkin : public UsdScene {
protected:
  void SetUp() override
  {
    // The library has to be started before a component class can be registered with it.
    UsdScene::SetUp();
    Y3dObjectComponentClass skin = {};
    skin.Name = (char *)"SkinMeshInfo";
    skin.StructSize = sizeof(Y3dSkinMeshInfo);
    skin.Free = _SkinFree;
    Y3dSkinMeshInfo_class = Y3dObjectComponent_ClassRegister(&skin);
  }
  void TearDown() override
  {
    // The scene is freed in here, and its skins still need their class for _SkinFree. The global
    // is cleared only after that, so it does not keep pointing at a class of an ended library.
    UsdScene::TearDown();
    Y3dSkinMeshInfo_class = nullptr;
  }
};

TEST_F(UsdSkin, InfluencesNeedAWeightAndAnIndexWithinTheJointsAndBothElementSizesAgree)
{
  // The mesh's skin properties, read by the text reader.
  const std::string skinText = "#usda 1.0\n(\n)\n"
                               "def Mesh \"m\"\n{\n"
                               "    uniform token[] skel:joints = [\"Hips\", \"Hips/Spine\", "
                               "\"Hips/Spine/Head\"]\n"
                               "    int[] primvars:skel:jointIndices = [0, 1, 2, 3, -1, 0, 1, 2] (\n"
                               "        elementSize = 4\n        interpolation = \"vertex\"\n    )\n"
                               "    float[] primvars:skel:jointWeights = [0, 0.5, 0.5, 0, 0.5, "
                               "0.25, 0, 0.25] (\n"
                               "        elementSize = %d\n        interpolation = \"vertex\"\n    )\n"
                               "}\n";
  // WeightSize goes into the text as the weights' elementSize, while the indices keep 4. With 4
  // the eight values fit the mesh's two vertices; with 2 the sizes differ and no skin is to be
  // made.
  struct Case {
    int WeightSize;
    bool Bound;
  } cases[] = {{4, true}, {2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.WeightSize);
    // The mesh's model goes first: it releases its joints before they go.
    Y3dScene *scene = Y3dScene_New("s");
    auto *model = (Y3dModel *)YObject_New(&Y3dModel_class);
    Y3dScene_NodeHrcAdd(scene, &model->Node, 0);
    auto *mesh = (Y3dMesh *)Y3dModel_AddObject(model, &Y3dMesh_class);
    // Two vertices, to match eight values at four per vertex.
    ASSERT_NE(Y3dMesh_VerticesAdd(mesh, 2), nullptr);
    auto *position = (float *)mesh->VertexGeometry.Vertices;
    // Marks the first vertex, so that its position can be recognised in the skin vertex further
    // down.
    position[0] = 7;
    // The skeleton from its tree, and the mesh's properties.
    Parsed skeletonTree, meshTree;
    Parse(skeletonTree, SkeletonText(2));
    char text[1024];
    // The text has to fit the buffer: snprintf would cut a longer one and the mesh would lose its
    // last properties.
    snprintf(text, sizeof text, skinText.c_str(), c.WeightSize);
    Parse(meshTree, text);
    ASSERT_EQ(meshTree.Result, 0);
    USDLoadContext load;
    std::vector<Y3dNode *> roots;
    std::vector<Y3dMesh *> meshes;
    USDMaterials materials;
    // Fills load.Skeletons with the joints and bind matrices that the binding looks up by joint
    // path. Only the skeleton comes from this tree; the mesh under test was made by hand above.
    for (const YJsNode *n = skeletonTree.Root(); n; n = n->Next)
      _NodeRead(scene, &load, n, nullptr, &materials, &roots, &meshes);
    ASSERT_EQ(load.Skeletons.size(), 1u);
    // The Mesh prim is the second top-level node of this text, so it is reached through Next.
    const YJsNode *prim = meshTree.Root()->Next;
    USDSkinBinding binding = {mesh, nullptr, nullptr, nullptr};
    // Names are compared as pointers into the reader's string table, not as text. "skel:joints"
    // has its last part in Suffix, while "primvars:skel:jointIndices" has one part more and keeps
    // it in Suffix2.
    for (const YJsNode *p = prim->FirstChild; p; p = p->Next) {
      if (p->Suffix == _USD_Strings[USD_joints])
        binding.Joints = p;
      else if (p->Suffix2 == _USD_Strings[USD_jointIndices])
        binding.JointIndices = p;
      else if (p->Suffix2 == _USD_Strings[USD_jointWeights])
        binding.JointWeights = p;
    }
    ASSERT_TRUE(binding.Joints && binding.JointIndices && binding.JointWeights);
    // The binding only points at the properties, so meshTree has to live until _USD_SkinsBind is
    // done.
    load.SkinBindings.push_back(binding);
    _USD_SkinsBind(&load);

    // Stays null when the mesh has no component, which is what the case with differing sizes
    // expects.
    Y3dSkinMeshInfo *skin = nullptr;
    for (int64_t i = 0; i < mesh->VertexGeometry.Geometry.Object.Components_Count; i++)
      skin = (Y3dSkinMeshInfo *)mesh->VertexGeometry.Geometry.Object.Components[i];
    if (!c.Bound) {
      EXPECT_EQ(skin, nullptr);
      Y3dScene_Free(scene);
      continue;
    }
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->Joints_Count, 3);
    EXPECT_EQ(skin->Joints[0].Node, load.Skeletons[0].Joints[0]);
    EXPECT_EQ(skin->Joints[2].Index, -1);
    // The inverse of the Head's bind transform.
    EXPECT_FLOAT_EQ(skin->Joints[2].Matrix[13], -5.0f);
    ASSERT_EQ(skin->NumOfSkinVertices, 2);
    // Weights 0, 0.5, 0.5, 0 on joints 0..3: records 1 and 2.
    const Y3dSkinVertex &v0 = skin->SkinVertices[0], &v1 = skin->SkinVertices[1];
    // Leading starts with a copy of the vertex position, here the 7 set above.
    EXPECT_EQ(v0.Leading[0], 7.0f);
    ASSERT_EQ(v0.NumOfInfluences, 2);
    EXPECT_EQ(v0.Joints[0], &skin->Joints[1]);
    EXPECT_EQ(v0.Joints[1], &skin->Joints[2]);
    EXPECT_EQ(v0.Weights[0], 0.5f);
    // Index -1 is no joint; joint 0 (the root) is weighted; 0.25 on joint 2.
    ASSERT_EQ(v1.NumOfInfluences, 2);
    // The second vertex has the indices -1, 0, 1, 2 with the weights 0.5, 0.25, 0, 0.25. The first
    // is dropped for its index and the third for its weight, which leaves joints 0 and 2.
    EXPECT_EQ(v1.Joints[0], &skin->Joints[0]);
    // The weights are not scaled up to a sum of 1: after the 0.5 is dropped, both remaining ones
    // stay at 0.25.
    EXPECT_EQ(v1.Weights[0], 0.25f);
    EXPECT_EQ(v1.Joints[1], &skin->Joints[2]);
    // The scene belongs to this round, not to the fixture, and has to be freed before TearDown
    // ends the library.
    Y3dScene_Free(scene);
  }
}

TEST_F(UsdSkin, TheWholeLoadBindsTheSkinnedMeshToTheSkeletonByJointPath)
{
  ASSERT_EQ(Load(SkeletonText(2), &Scene), 0);
  Y3dNode *character = Scene->RootNodes[0];
  Y3dNode *rig = Children(character)[0];
  Y3dNode *spine = Children(rig)[0], *head = Children(spine)[0];
  const Y3dMesh *body = (const Y3dMesh *)((const Y3dModel *)character)->Objects[0];
  const Y3dObject &object = body->VertexGeometry.Geometry.Object;
  ASSERT_EQ(object.Components_Count, 1);
  const auto *skin = (const Y3dSkinMeshInfo *)object.Components[0];
  // The skin has the two joints of the mesh's own skel:joints, not the Skeleton's three. Each is
  // found by its path, so the skin's joint 0 is Spine and not Hips.
  ASSERT_EQ(skin->Joints_Count, 2);
  EXPECT_EQ(skin->Joints[0].Node, spine);
  EXPECT_EQ(skin->Joints[1].Node, head);
  // The inverse bind matrices of Spine (at y 2) and Head (at y 5).
  EXPECT_FLOAT_EQ(skin->Joints[0].Matrix[13], -2.0f);
  EXPECT_FLOAT_EQ(skin->Joints[1].Matrix[13], -5.0f);
  ASSERT_EQ(skin->NumOfSkinVertices, 4);
  // Zero weights are left out: the pairs (1, 0), (1, 0), (0.5, 0.5) and (0, 1) leave 1, 1, 2 and 1
  // influences.
  const int32_t influences[4] = {1, 1, 2, 1};
  for (int v = 0; v < 4; v++)
    EXPECT_EQ(skin->SkinVertices[v].NumOfInfluences, influences[v]) << v;
  // The last vertex has its whole weight on the second joint, so its only influence, stored at 0,
  // is Head.
  EXPECT_EQ(skin->SkinVertices[3].Joints[0], &skin->Joints[1]);
  // Vertex 2 is the point (1, 4, 0), so the y of its copied position is 4.
  EXPECT_FLOAT_EQ(skin->SkinVertices[2].Leading[1], 4.0f);
}

} // namespace usd_scene_test
