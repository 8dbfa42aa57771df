// Shader classes: registration with its slot defaults, re-registration that
// converts live instances, deactivation, renderer bindings and the mean
// transparency.
#include "ShaderTest.h"
#include "yrender/Renderer.h"

#include <stddef.h>

using namespace scene_test;
using namespace shader_test;

namespace shader_class_test {

// A plug-in's class in two versions: the second grows and moves "Value".
struct PlugV1 {
  // The base comes first in each of these structs, and its header first in the base, so the casts
  // between YObject, Y3dShader and the plug-in's type keep the same address.
  Y3dShader Base;
  float Value;
};
// Extra sits ahead of Value, so Value lies at least 8 bytes further on than in the first version.
// Bytes of an old instance cannot simply be reused in place.
struct PlugV2 {
  Y3dShader Base;
  double Extra;
  float Value;
  float Added;
};

struct PlugObject {
  Y3dShader Base;
  YObject *Texture;
};
YResource V1Resources[] = {{"Value", YRESTYPE_FLOAT32, offsetof(PlugV1, Value), 0, 0, 0, 0,
                            "tip", nullptr}};
// The field that holds the text "tip" for a float holds a class pointer here, so the registry has
// to look at the type before it duplicates it.
YResource ObjectResources[] = {{"Texture", YRESTYPE_OBJECT, offsetof(PlugObject, Texture), 0, 0,
                                0, 0, &Y3dShader_class, nullptr}};
// Value is second here but first in the old table. Matching by index would carry the old value
// into Added, so the order checks that names are compared.
YResource V2Resources[] = {
  {"Added", YRESTYPE_FLOAT32, offsetof(PlugV2, Added), 0, 0, 0, 0, nullptr, nullptr},
  {"Value", YRESTYPE_FLOAT32, offsetof(PlugV2, Value), 0, 0, 0, 0, nullptr, nullptr}};

// The defaults differ on purpose: 1 here, 2 and 7 in the second version. A test that stores 3 can
// then tell a carried value from a default of either version.
void V1Init(YObject *o) { ((PlugV1 *)o)->Value = 1; }
void V2Init(YObject *o)
{
  ((PlugV2 *)o)->Value = 2;
  ((PlugV2 *)o)->Added = 7;
  ((PlugV2 *)o)->Extra = 0;
}

// Serves only as an address to compare with the slot; the tests here never call it.
int32_t OwnSampler(Y3dShadingHit *, Y3dMaterial *, Y3dShader *, Y3dShader *, YRandom *, int32_t,
                   float, int32_t, Y3dLightSample *)
{
  return 0;
}

// Everything not passed in stays zero, so all function slots but Init are null and open to the
// defaults. The name and the resource table are borrowed, not copied, and must last until the
// class is registered.
Y3dShaderClass Description(const char *name, int64_t size, YResource *resources, int64_t count,
                           YClassInitFunc init)
{
  Y3dShaderClass d = {};
  d.Core.Name = (char *)name;
  d.Core.StructSize = size;
  d.Core.Resources = resources;
  d.Core.NumOfResources = count;
  d.Core.Init = init;
  return d;
}

int g_inits = 0, g_frees = 0;
// Writes 16 bytes, so a binding template that uses it needs an InstanceDataSize of at least 16.
// The data may be null, in which case only the call is counted.
void CountInit(Y3dShader *, void *data)
{
  g_inits++;
  if (data)
    memset(data, 0xAB, 16);
}
void CountFree(Y3dShader *, void *) { g_frees++; }

// The renderer classes' release of a binding, recorded.
std::vector<const void *> g_freedBindings;
void RecordBindingFree(Y3dShaderClass *, Y3dShaderClassRendererBinding *binding)
{
  g_freedBindings.push_back(binding);
}

// Builds a record that belongs to the caller. The binding size covers the common binding struct
// plus the bytes a renderer adds, 32 in the fixture's first record, and 0 marks a renderer that
// cannot be bound.
Y3dRendererClass RendererClass(const char *name, int32_t bindingSize)
{
  Y3dRendererClass cls;
  memset(&cls, 0, sizeof cls);
  cls.Core.Name = (char *)name;
  cls.Core.StructSize = 64;
  cls.ShaderClassFree = RecordBindingFree;
  cls.ShaderClassRendererBindingSize = bindingSize;
  return cls;
}

// The renderer records are members because a binding keeps a pointer to its renderer class.
// Members are destroyed after TearDown, so the records are still there when the shader classes and
// any bindings left are freed.
struct ShaderClassTest : BuiltIns {
  Y3dRendererClass RendererRecord =
      RendererClass("GLSL", sizeof(Y3dShaderClassRendererBinding) + 32);
  Y3dRendererClass EmptyRecord = RendererClass("Cg", 0);
  YClass &Renderer = RendererRecord.Core;
  YClass &Empty = EmptyRecord.Core;
  void SetUp() override
  {
    // The built-in classes are registered first and the counters cleared after, so that the counts
    // start from zero for the test body.
    BuiltIns::SetUp();
    g_inits = g_frees = 0;
    g_freedBindings.clear();
  }
};

} // namespace shader_class_test

using namespace shader_class_test;

TEST_F(ShaderClassTest, DefaultSlotsAreInstalledForNullSlotsOrWhenForced)
{
  Y3dShaderClass d = Description("Own", sizeof(PlugV1), V1Resources, 1, V1Init);
  Y3dShaderClass *cls = Y3dShader_ClassRegister(&d);
  EXPECT_EQ(cls->SampleDirection, Y3dShader_DefaultSampleDirection);
  EXPECT_EQ(cls->SampleDirections, Y3dShader_DefaultSampleDirections);
  EXPECT_EQ(cls->Phase, Y3d_HGPhase);
  EXPECT_EQ(cls->PhaseSample, Y3d_HGPhaseSample);
  EXPECT_EQ(cls->Core.SuperClass, &Y3dShader_class);
  EXPECT_EQ(Y3dShader_ClassByName("Own"), cls);
  EXPECT_NE(cls->Core.Resources, V1Resources); // the registry keeps its own copy
  EXPECT_STREQ((const char *)cls->Core.Resources[0].Semantic, "tip");
  // An object parameter's class is kept as it is, not copied as text.
  Y3dShaderClass o = Description("Holder", sizeof(PlugObject), ObjectResources, 1, nullptr);
  EXPECT_EQ(Y3dShader_ClassRegister(&o)->Core.Resources[0].Semantic, &Y3dShader_class);

  // The same description is registered again, now with a sampler of its own, and then under the
  // force switch. The first time the own slot wins, the second time the default replaces it
  // although the slot is not null.
  d.SampleDirection = OwnSampler;
  Printed([&] { Y3dShader_ClassRegister(&d); });
  EXPECT_EQ(cls->SampleDirection, OwnSampler);
  Y3d_DefaultBRDFSampling_Force = 1;
  Printed([&] { Y3dShader_ClassRegister(&d); });
  EXPECT_EQ(cls->SampleDirection, Y3dShader_DefaultSampleDirection);
}

TEST_F(ShaderClassTest, ReRegistrationConvertsInstancesByNameAndMovesGrownOnes)
{
  Y3dShaderClass v1 = Description("Plug", sizeof(PlugV1), V1Resources, 1, V1Init);
  Y3dShaderClass *cls = Y3dShader_ClassRegister(&v1);
  Y3dShaderClassRendererBinding templ = {};
  templ.InstanceDataSize = 16;
  templ.InstanceInit = CountInit;
  ASSERT_NE(Y3dShader_ClassAddRenderer(cls, &Renderer, &templ), nullptr);
  // The material holds the instance that will be converted; it is not updated for display, as only
  // the shader's memory matters here.
  Y3dMaterial *material = NewMaterial(cls, false);
  ((PlugV1 *)material->Shader)->Value = 3;
  Y3dShader *old = material->Shader;
  // Read before the class changes, since the instance may move when it grows and the old pointer
  // must not be followed afterwards.
  void *data = old->BindingData[0];

  Y3dShaderClass v2 = Description("Plug", sizeof(PlugV2), V2Resources, 2, V2Init);
  std::string printed = Printed([&] { EXPECT_EQ(Y3dShader_ClassRegister(&v2), cls); });
  EXPECT_NE(printed.find("Check if this Material is being edited and update the UI"),
            std::string::npos);
  EXPECT_EQ(printed.find("IMPLEMENT ME"), std::string::npos);
  // The shader is fetched from the material again, because conversion has to redirect the material
  // to the instance's new place.
  auto *now = (PlugV2 *)material->Shader;
  EXPECT_EQ(cls->Core.StructSize, (int64_t)sizeof(PlugV2));
  // The 3 was written at the first version's offset and is read at the second's. It also has to
  // win over the 2 that V2Init sets.
  EXPECT_EQ(now->Value, 3);   // carried over by name from its old place
  EXPECT_EQ(now->Added, 7);   // a new parameter takes its default
  // The class's list of objects must follow the move: one entry, holding the new address, with no
  // trace of the old one.
  ASSERT_EQ(cls->Core.Objects_Count, 1);
  EXPECT_EQ(cls->Core.Objects[0], &now->Base.Header);
  EXPECT_EQ(cls->RendererBindings_Count, 1); // bindings and their data stay
  // The per-renderer block is handed on rather than made anew, so what a renderer keeps there
  // survives the conversion.
  EXPECT_EQ(now->Base.BindingData[0], data);
  // The material's single reference carries over, so releasing the material deletes the shader and
  // empties the object list.
  EXPECT_EQ(material->Shader->Header.RefCnt, 1);
  Release(material);
  EXPECT_EQ(cls->Core.Objects_Count, 0);
}

TEST_F(ShaderClassTest, PlaceholderInstancesBecomeInstancesOfTheRealClass)
{
  // A placeholder has a name but no parameters. It lets a material refer to a class that has not
  // been loaded, and updating such a material prints a notice.
  Y3dShaderClass *placeholder = Y3dShader_ClassRegisterInactive("Later");
  EXPECT_FALSE(placeholder->Core.Flags & YCLASS_ACTIVE);
  Y3dMaterial *material = NewMaterial(placeholder, false);
  std::string printed =
      Printed([&] { Y3dMaterial_UpdateForDisplay(material, nullptr, 0, 0); });
  EXPECT_NE(printed.find("is not loaded"), std::string::npos);

  Y3dShaderClass real = Description("Later", sizeof(PlugV2), V2Resources, 2, V2Init);
  // The real class takes over the placeholder's record, so pointers to it held by materials stay
  // valid.
  Printed([&] { EXPECT_EQ(Y3dShader_ClassRegister(&real), placeholder); });
  EXPECT_TRUE(placeholder->Core.Flags & YCLASS_ACTIVE);
  auto *now = (PlugV2 *)material->Shader;
  // Added lies beyond the base struct, so this write would run past an instance that had kept the
  // placeholder's size. The default 7 becomes 8.
  now->Added += 1; // the instance now has the class's size
  EXPECT_EQ(now->Added, 8);
  // There was no earlier value to carry over, so the default from V2Init stands.
  EXPECT_EQ(now->Value, 2);
  Release(material);
}

TEST_F(ShaderClassTest, DeactivationKeepsInstancesAndResourcesButNoSlots)
{
  Y3dShaderClass d = Description("Gone", sizeof(PlugV1), V1Resources, 1, V1Init);
  Y3dShaderClass *cls = Y3dShader_ClassRegister(&d);
  // A null template makes a binding without data per instance, which is enough to see it released
  // below.
  Y3dShader_ClassAddRenderer(cls, &Renderer, nullptr);
  Y3dMaterial *material = NewMaterial(cls, false);
  std::string printed = Printed([&] { Y3dShader_ClassDeactivate(cls); });
  EXPECT_NE(printed.find("Gone"), std::string::npos);
  EXPECT_FALSE(cls->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(cls->SampleDirection, nullptr);
  EXPECT_EQ(cls->RendererBindings_Count, 0);
  EXPECT_EQ(g_freedBindings.size(), 1u);
  // The parameter table has to outlive the slots, because the instance that remains is still laid
  // out by it.
  EXPECT_EQ(cls->Core.NumOfResources, 1);
  EXPECT_EQ(cls->Core.Objects_Count, 1);
  Release(material);
}

TEST_F(ShaderClassTest, BindingsGrowAndShrinkEveryInstance)
{
  Y3dShaderClass *cls = Y3dPhongShader_class;
  // Both exist before the binding is added, so adding it has to reach back and give each of them
  // its block.
  Y3dShader *a = Y3dShader_New(cls), *b = Y3dShader_New(cls);
  Y3dShaderClassRendererBinding templ = {};
  templ.InstanceDataSize = 16;
  templ.InstanceInit = CountInit;
  templ.InstanceFree = CountFree;
  Y3dShaderClassRendererBinding *first = Y3dShader_ClassAddRenderer(cls, &Renderer, &templ);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Y3dShader_ClassAddRenderer(cls, &Renderer, &templ), first); // one per renderer
  // One call each for a and b. The second add for the same renderer returned the existing binding
  // and set nothing up again.
  EXPECT_EQ(g_inits, 2);
  for (Y3dShader *s : {a, b}) {
    ASSERT_NE(s->BindingData, nullptr);
    // Byte 15 is the last of the 16, so the whole block was there for CountInit to fill.
    EXPECT_EQ(((uint8_t *)s->BindingData[0])[15], 0xAB);
  }
  // A new instance gets one block per binding at its Init.
  Y3dShader *c = Y3dShader_New(cls);
  EXPECT_EQ(g_inits, 3);

  // Has the same name as the fixture's renderer but gets a binding of its own, since bindings are
  // told apart by the class's address. The record is local, so its binding must be removed before
  // the test returns.
  Y3dRendererClass secondRecord = RendererClass("GLSL", sizeof(Y3dShaderClassRendererBinding));
  YClass &second = secondRecord.Core;
  ASSERT_NE(Y3dShader_ClassAddRenderer(cls, &second, nullptr), nullptr);
  EXPECT_EQ(a->BindingData[1], nullptr); // no per-instance size: no block

  Y3dShader_ClassRemoveRenderer(cls, &Renderer);
  // One free for each of a, b and c, matching the three inits.
  EXPECT_EQ(g_frees, 3);
  EXPECT_EQ(cls->RendererBindings_Count, 1);
  // Removing the first binding moves the second from index 1 to index 0, so an index must not be
  // kept across a removal. The blocks of the instances have to shift in step.
  EXPECT_EQ(cls->RendererBindings[0]->RendererClass, &second);
  Y3dShader_ClassRemoveRenderer(cls, &second);
  // With the last binding gone, the array of blocks goes too and the pointer returns to null.
  EXPECT_EQ(a->BindingData, nullptr);
  EXPECT_EQ(g_freedBindings.size(), 2u);
  for (Y3dShader *s : {a, b, c})
    _Y_Del(&s->Header);
  EXPECT_EQ(cls->Core.Objects_Count, 0);
}

TEST_F(ShaderClassTest, ZeroBindingSizeIsRefused)
{
  Y3dShaderClassRendererBinding *binding = nullptr;
  std::string printed =
      Printed([&] { binding = Y3dShader_ClassAddRenderer(Y3dPhongShader_class, &Empty, nullptr); });
  EXPECT_EQ(binding, nullptr);
  EXPECT_NE(printed.find("Renderer class 'Cg' has 0 ShaderClassRendererBindingSize\n"),
            std::string::npos);
  // A refusal leaves the class as it was, with no half-made binding in its list.
  EXPECT_EQ(Y3dPhongShader_class->RendererBindings_Count, 0);
}

TEST_F(ShaderClassTest, RendererBindingsAddBindsTheNamedRenderers)
{
  // Bindings go to the registered class of the name.
  Y3dRendererClass *glsl = Y3dRenderer_ClassRegister(&RendererRecord);
  ASSERT_NE(glsl, nullptr);
  // Set on the registered class, which is the one that gets bound; with a size of 0 the binding
  // would be refused.
  glsl->ShaderClassRendererBindingSize = RendererRecord.ShaderClassRendererBindingSize;
  Y3dShaderClass *cls = Y3dLambertShader_class;
  Y3dShaderClass_RendererBindingsAdd(cls, Y3dSL_LambertResources, Y3dSL_LambertResources_Count,
                                     0x45, Material_Lambert_core_sl);
  ASSERT_EQ(cls->RendererBindings_Count, 1);
  const Y3dShaderClassRendererBinding *binding = cls->RendererBindings[0];
  // Only the low six bits are compared: 0x45 is 0x40 + 0x05, and the mask drops the 0x40.
  EXPECT_EQ(binding->TermFlags & 0x3f, 0x05);
  EXPECT_EQ(binding->Code, Material_Lambert_core_sl);
  EXPECT_EQ(binding->SLResources, Y3dSL_LambertResources);
  EXPECT_EQ(Y3dShader_ClassGetRendererBinding(cls, &glsl->Core), binding);
  // The fixture's own record shares the name, but it is not the class that was registered, and the
  // lookup goes by address.
  EXPECT_EQ(Y3dShader_ClassGetRendererBinding(cls, &Renderer), nullptr);
  // Freeing the renderer classes drops their bindings.
  Y3dRenderer_ClassesFree();
  // A binding points at its renderer class, so it must not outlive it. The release goes through
  // the callback in the renderer's record, which is why it shows up in the recorded list.
  EXPECT_EQ(cls->RendererBindings_Count, 0);
  EXPECT_EQ(g_freedBindings.size(), 1u);
}

TEST_F(ShaderClassTest, TransparencyIsTheClampedMean)
{
  Y3dShader *shader = Y3dShader_New(Y3dLambertShader_class);
  // One value inside the range, one above it that is cut from 3 to 1, and the lower end itself.
  const struct {
    float Transparency, Expected;
  } cases[] = {{0.5f, 0.5f}, {3, 1}, {0, 0}};
  for (auto c : cases) {
    shader->Transparency = c.Transparency;
    EXPECT_FLOAT_EQ(Y3dShader_GetTransparency(shader), c.Expected) << c.Transparency;
  }
  // A null shader is allowed and counts as opaque.
  EXPECT_EQ(Y3dShader_GetTransparency(nullptr), 0);
  _Y_Del(&shader->Header);
}

TEST_F(ShaderClassTest, CopyTakesValuesButNotTheName)
{
  Y3dShader *shader = Y3dShader_New(Y3dPhongShader_class);
  YObject_SetName(&shader->Header, strdup("Source"), 0);
  ((Y3dPhongShader *)shader)->Shininess = 40;
  Y3dShader *copy = Y3dShader_Copy(shader);
  EXPECT_EQ(((Y3dPhongShader *)copy)->Shininess, 40);
  // Had the copy taken the pointer, two objects would hold one string, and each is deleted on its
  // own below.
  EXPECT_EQ(copy->Header.Name, nullptr);
  _Y_Del(&shader->Header);
  _Y_Del(&copy->Header);
}

// The head of a variant as the code generator makes it: a name and one
// blender list per texture; the sanitizer build finds what is left over.
TEST_F(ShaderClassTest, VariantCoreFreeReleasesBlenderListsAndName)
{
  // With 0 textures the list array stays null from calloc, so the free has to cope with that. With
  // 3 there are six allocations: the variant, its name, the array and three lists.
  for (int32_t textures : {0, 1, 3}) {
    auto *variant = (Y3dShaderVariant *)calloc(1, sizeof(Y3dShaderVariant));
    variant->Name = strdup("Phong_1");
    // The count must match the number of lists made below, as it is what tells the free how many
    // there are.
    variant->TextureCount = textures;
    variant->BlenderParamCount = 2;
    if (textures > 0) {
      variant->BlenderParams =
        (Y3dShaderBlenderParam **)calloc((size_t)textures, sizeof(Y3dShaderBlenderParam *));
      for (int32_t i = 0; i < textures; i++)
        variant->BlenderParams[i] = (Y3dShaderBlenderParam *)calloc(
          (size_t)variant->BlenderParamCount, sizeof(Y3dShaderBlenderParam));
    }
    Y3dShaderVariant_CoreFree(variant);
  }
  // Null is accepted and does nothing.
  Y3dShaderVariant_CoreFree(nullptr);
}
