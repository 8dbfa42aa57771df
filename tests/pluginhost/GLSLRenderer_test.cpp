// The "GLSL" renderer plug-in loaded as the programs load it: its two
// classes and their order, the resources, what a new renderer holds, the
// change check, the built-in shader classes' bindings, the feature and the
// refused exit; and the code-generation target it gives the outside
// generator (version table, preludes, type callbacks).
#include "pluginhost/PluginHost.h"
#include "plugins/glslrenderer/GLSLRenderer.h"
#include "yapp/Prefs.h"
#include "y3d.h"
#include "ygl/GLRenderer.h"
#include "ygl/GLRenderers.h"

#include <dlfcn.h>
#include <elf.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace glsl_plugin_test {

// Taking a void pointer lets the tests pass a renderer, the larger plug-in renderer struct or a
// renderer set without a cast at each call.
void Release(void *object) { _Y_Delete((YObject *)object); }

// The plug-in loaded into an empty renderer registry beside the built-in
// shader classes.
class GLSLPlugin : public ::testing::Test {
protected:
  pluginhost::Plugin M{"GLSL", "glslrenderer"};
  // The registry is emptied before the load, so a class found by name in a test comes from this
  // load and not from an earlier test.
  void SetUp() override
  {
    Y3dRenderer_ClassesFree();
    // SetUp runs for each test, but a static local is initialised once per process, so the
    // built-in shader classes are added a single time. The comma expression only gives the
    // variable a value.
    static const bool shaders = (Y3d_AddBuiltInShaders(), true);
    (void)shaders;
    ASSERT_EQ(M.Load(), 0);
    // A zero from Load alone is not taken as proof. If the module did not get in, the failure
    // prints the loader's own error text, guarded for a missing record or a null text.
    ASSERT_TRUE(M.Loaded()) << (M.Record() && M.Record()->Error ? M.Record()->Error : "");
  }
  // The unload comes first because the plug-in's exit still works on its class records; freeing
  // the registry before it would take them away. Some tests have already run the exit or unloaded
  // by hand when this is reached.
  void TearDown() override
  {
    M.Unload();
    Y3dRenderer_ClassesFree();
  }
  static Y3dRendererClass *GLSL() { return Y3dRenderer_ClassByName("GLSL"); }
  static Y3dRendererClass *Base() { return Y3dRenderer_ClassByName("PGPURenderer"); }
  // Looks in the first plug-in slot, so it holds only while this is the one plug-in loaded. dlsym
  // gives null for a name that is not exported, which the tests use to check that a name is
  // absent.
  void *Symbol(const char *name) { return dlsym(Y3d_Plugins[0].Handle, name); }
};

TEST_F(GLSLPlugin, ExportsItsEntryPointsAndTextButNoName)
{
  EXPECT_NE(Symbol("Y_PluginInit"), nullptr);
  EXPECT_NE(Symbol("Y_PluginExit"), nullptr);
  EXPECT_EQ(Symbol("Y_PluginName"), nullptr);
  EXPECT_EQ(Symbol("Y_PluginInfo"), nullptr);
  // dlsym returns the address of the exported variable, not its value, so the text is one
  // dereference further on.
  auto *info = (const char **)Symbol("GLSL_Y_PluginInfo");
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(*info, "GPU renderer with advanced shaders and full-screen\neffects, using the "
                      "GLSL shading language.");
  for (const char *name : {"Y3dGPURenderer_ClassRegister", "Y3dPGPURenderer_class",
                           "Y3dPGPURenderer_GUI", "Y3dRenderer_BloomGUI", "Y3dBloomUI_Radius",
                           "Y3dBloomUI_Strength", "Y3dBloomUI_Power"})
    EXPECT_NE(Symbol(name), nullptr) << name;
  // Its own names stay inside it.
  EXPECT_EQ(Symbol("GLSL_Update"), nullptr);
  // The loader's record has no description either, in line with the unprefixed Y_PluginInfo being
  // absent above.
  EXPECT_EQ(Y3d_Plugins[0].Info, nullptr);
}

// The names a module file defines in its dynamic symbol table for other
// objects to bind to: global, weak and unique symbols of default or
// protected visibility.
std::vector<std::string> _ExportedNames(const std::string &path)
{
  // The whole file is kept in one string and the ELF structures are read in place through pointers
  // into it. The names are copied out, so the result does not depend on the buffer.
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened, is too short or is not ELF gives an empty list. That can never
  // equal the expected ten names, so the caller's comparison fails instead of passing unnoticed.
  if (file.size() < sizeof(Elf64_Ehdr) || memcmp(file.data(), ELFMAG, SELFMAG) != 0)
    return {};
  const auto *ehdr = (const Elf64_Ehdr *)file.data();
  // The section table has to end inside the file: 30 headers of 64 bytes at offset 1000 need at
  // least 2920 bytes.
  if (ehdr->e_shoff + (uint64_t)ehdr->e_shnum * sizeof(Elf64_Shdr) > file.size())
    return {};
  const auto *sections = (const Elf64_Shdr *)(file.data() + ehdr->e_shoff);
  std::vector<std::string> names;
  for (int i = 0; i < ehdr->e_shnum; i++) {
    const Elf64_Shdr &dynsym = sections[i];
    // For a dynamic symbol section, sh_link is the index of the string table that holds its names,
    // so it is checked before it is used as an index.
    if (dynsym.sh_type != SHT_DYNSYM || dynsym.sh_link >= ehdr->e_shnum)
      continue;
    const Elf64_Shdr &strtab = sections[dynsym.sh_link];
    if (dynsym.sh_offset + dynsym.sh_size > file.size() ||
        strtab.sh_offset + strtab.sh_size > file.size())
      return {};
    const auto *symbols = (const Elf64_Sym *)(file.data() + dynsym.sh_offset);
    for (uint64_t k = 0; k < dynsym.sh_size / sizeof(Elf64_Sym); k++) {
      const Elf64_Sym &sym = symbols[k];
      // st_info packs two values: the binding in the upper four bits and the symbol type in the
      // lower four. 0x12 is binding 1 (global) and type 2 (function).
      const int bind = ELF64_ST_BIND(sym.st_info), vis = ELF64_ST_VISIBILITY(sym.st_other);
      // An undefined symbol is one the module imports, so it is no export. This also drops the
      // reserved entry at index 0, which is undefined by the ELF format.
      if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strtab.sh_size ||
          (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) ||
          (vis != STV_DEFAULT && vis != STV_PROTECTED))
        continue;
      names.emplace_back(file.data() + strtab.sh_offset + sym.st_name);
    }
  }
  // The order in the symbol table is up to the linker, so both sides are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Looking names up one at a time cannot show an export too many. Comparing the whole list catches
// a missing, an extra and a repeated name alike, so a newly exported symbol has to be added here.
TEST_F(GLSLPlugin, ExportsExactlyItsEntryPointsTextAndSharedNames)
{
  std::vector<std::string> expected = {"Y_PluginInit",
                                       "Y_PluginExit",
                                       "GLSL_Y_PluginInfo",
                                       "Y3dGPURenderer_ClassRegister",
                                       "Y3dPGPURenderer_class",
                                       "Y3dPGPURenderer_GUI",
                                       "Y3dRenderer_BloomGUI",
                                       "Y3dBloomUI_Radius",
                                       "Y3dBloomUI_Strength",
                                       "Y3dBloomUI_Power"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(_ExportedNames(YLV_BIN_DIR "/Plugins/glslrenderer.so"), expected);
}

TEST_F(GLSLPlugin, RegistersAnAbstractBaseAndTheGLSLClassBelowIt)
{
  Y3dRendererClass *base = Base(), *glsl = GLSL();
  ASSERT_NE(base, nullptr);
  ASSERT_NE(glsl, nullptr);
  // The exported symbol is a pointer variable that the plug-in sets when it registers the class,
  // hence the extra dereference.
  EXPECT_EQ(*(Y3dRendererClass **)Symbol("Y3dPGPURenderer_class"), base);
  EXPECT_EQ(base->Core.SuperClass, &Y3dGPURenderer_class.Core);
  EXPECT_EQ(glsl->Core.SuperClass, &base->Core);
  EXPECT_TRUE(base->Core.ResFlags & Y3DRENDERERCLASS_ABSTRACT);
  EXPECT_FALSE(glsl->Core.ResFlags & Y3DRENDERERCLASS_ABSTRACT);
  // Both classes give the same instance size, so "GLSL" adds no fields of its own to the base's
  // struct.
  EXPECT_EQ(base->Core.StructSize, (int64_t)sizeof(Y3dPGPURenderer));
  EXPECT_EQ(glsl->Core.StructSize, (int64_t)sizeof(Y3dPGPURenderer));
  EXPECT_EQ(base->Core.NumOfResources, 0);
  // The slots the base leaves empty and the ones "GLSL" fills.
  EXPECT_EQ(base->Update, nullptr);
  EXPECT_EQ(base->RenderFrame, nullptr);
  EXPECT_NE(glsl->Update, nullptr);
  EXPECT_NE(glsl->RenderFrame, nullptr);
  EXPECT_NE(glsl->BindMaterial, nullptr);
  EXPECT_NE(glsl->UnbindMaterial, nullptr);
  EXPECT_NE(glsl->GUI, nullptr);
  EXPECT_NE(glsl->ShaderClassFree, nullptr);
  // ClassFree is the host's release of a target with its two owned texts
  // (shown on a scratch copy of the class, which keeps the live target).
  ASSERT_NE(glsl->ClassFree, nullptr);
  Y3dRendererClass scratch = *glsl;
  auto *released = (Y3dSLTarget *)calloc(1, sizeof(Y3dSLTarget));
  ASSERT_NE(released, nullptr);
  released->LanguageName = strdup("GLSL");
  released->LanguageVersion = strdup("130");
  scratch.ClassData = released;
  EXPECT_EQ(glsl->ClassFree(&scratch), 0);
  EXPECT_EQ(scratch.ClassData, nullptr);
  EXPECT_EQ(glsl->ThreadInit, nullptr);
  EXPECT_EQ(glsl->Core.Copy, nullptr);
  EXPECT_EQ(glsl->Reserved, nullptr);
  EXPECT_EQ(glsl->ShaderClassRendererBindingSize, (int32_t)sizeof(Y3dShaderClassRendererBinding));
  EXPECT_EQ(glsl->UserSize, (int32_t)sizeof(Y3dShaderVariant));
  // The target is made zero-filled, with its registration-time fields.
  auto *t = (Y3dSLTarget *)glsl->ClassData;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Initialised, 0);
  EXPECT_EQ(t->LanguageName, nullptr);
  EXPECT_NE(t->ShaderVariantInit, nullptr);
  EXPECT_NE(t->VertexProgramInit, nullptr);
  EXPECT_NE(t->VertexProgramFree, nullptr);
  EXPECT_EQ(t->CheckNeededTerms, nullptr);
  EXPECT_EQ(t->NumOfPixelFormats, 0);

  // A renderer set makes a "GLSL" renderer and none of the abstract base.
  Y3dRendererSet *set = Y3dRendererSet_New();
  ASSERT_NE(set, nullptr);
  // The set walks the registered classes itself, so this shows the abstract flag at work: the base
  // is registered but gets no instance.
  Y3dRendererSet_CreateRenderers(set);
  EXPECT_NE(Y3dRendererSet_RendererByClass(set, glsl), nullptr);
  EXPECT_EQ(Y3dRendererSet_RendererByClass(set, base), nullptr);
  // The set owns a live "GLSL" renderer, so it goes before TearDown unloads the plug-in.
  Release(set);
}

TEST_F(GLSLPlugin, ListsTheNineResourcesInFileOrder)
{
  // Offsets into Y3dRenderer and into Y3dPGPURenderer can stand side by side because Base lies at
  // the start of the larger struct, so both count from the same address.
  struct Row {
    const char *Name;
    uint32_t Type;
    int64_t Offset;
    const char *Tip;
  } rows[] = {
    {"Shadows", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dRenderer, Shadows), nullptr},
    {"Reflections", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dRenderer, Reflections), nullptr},
    {"Transparency", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dRenderer, Transparency), nullptr},
    {"Z-first", YRESTYPE_BOOLEAN, (int64_t)offsetof(Y3dPGPURenderer, DrawZOnlyFirst),
     "Draw Z-buffer only first. This might produce a better\nframe-rate if there are complex "
     "shaders in the scene."},
    {"SSO SamplesSqrt", YRESTYPE_INT32, (int64_t)offsetof(Y3dPGPURenderer, SSOSamplesSqrt),
     "Maximum number of samples used for screen-space occlusion."},
    {"SSO Sampling radius", YRESTYPE_FLOAT32,
     (int64_t)offsetof(Y3dPGPURenderer, SSOSamplingRadius),
     "Maximum radius used for screen-space occlusion."},
    {"Bloom radius", YRESTYPE_FLOAT32, (int64_t)offsetof(Y3dRenderer, Bloom.Radius),
     "Maximum radius used for bloom (glow) effect.\nSpecified as a fraction of the image height."},
    {"Bloom strength", YRESTYPE_FLOAT32, (int64_t)offsetof(Y3dRenderer, Bloom.Strength),
     "The strength of bloom (glow) effect."},
    {"Bloom power", YRESTYPE_FLOAT32, (int64_t)offsetof(Y3dRenderer, Bloom.Power),
     "Fall-off power function of the bloom (glow) effect."},
  };
  Y3dRendererClass *glsl = GLSL();
  // This stops the test on a mismatch, since the loop below indexes nine entries.
  ASSERT_EQ(glsl->Core.NumOfResources, 9);
  for (int i = 0; i < 9; i++) {
    const YResource &r = glsl->Core.Resources[i];
    SCOPED_TRACE(rows[i].Name);
    EXPECT_STREQ(r.Name, rows[i].Name);
    EXPECT_EQ(r.Type, rows[i].Type);
    EXPECT_EQ(r.Offset, rows[i].Offset);
    // A hint list ends at the entry with a null name. Values are stored as integers, so a text
    // hint such as the tip is a pointer cast back.
    auto *hints = (const YResUIArg *)r.UIData;
    ASSERT_NE(hints, nullptr);
    const char *tip = nullptr;
    for (const YResUIArg *h = hints; h->Name; h++)
      if (!strcmp(h->Name, "TipString8"))
        tip = (const char *)h->Value;
    // For a row without a tip both sides are null, which EXPECT_STREQ accepts as equal; a tip
    // appearing there would fail.
    EXPECT_STREQ(tip, rows[i].Tip);
  }
  // The first three share one empty list; the bloom lists are the exported ones.
  EXPECT_EQ(glsl->Core.Resources[0].UIData, glsl->Core.Resources[1].UIData);
  EXPECT_EQ(glsl->Core.Resources[1].UIData, glsl->Core.Resources[2].UIData);
  EXPECT_EQ(glsl->Core.Resources[6].UIData, Symbol("Y3dBloomUI_Radius"));
  EXPECT_EQ(glsl->Core.Resources[7].UIData, Symbol("Y3dBloomUI_Strength"));
  EXPECT_EQ(glsl->Core.Resources[8].UIData, Symbol("Y3dBloomUI_Power"));
  auto *power = (const YResUIArg *)Symbol("Y3dBloomUI_Power");
  // The remaining hints are gathered in list order, so the comparison fixes their order as well as
  // their values.
  std::vector<std::pair<std::string, intptr_t>> limits;
  for (const YResUIArg *h = power; h->Name; h++)
    if (strcmp(h->Name, "TipString8"))
      limits.push_back({h->Name, h->Value});
  EXPECT_EQ(limits, (std::vector<std::pair<std::string, intptr_t>>{
                        {"DecimalPoints", 2}, {"Minimum", 1}, {"Maximum", 500}}));
}

TEST_F(GLSLPlugin, ANewRendererHasTheDefaults)
{
  // The preference is global to the process. It is put back straight after the renderer is made
  // and before the first check, so a failing assertion cannot leave the changed colour to later
  // tests.
  const YcRGBAiColor kept = Y3dp_Prefs.ViewBackgroundRGBAiColor;
  Y3dp_Prefs.ViewBackgroundRGBAiColor = {0x9000, 0x9000, 0x9000, 0};
  auto *r = (Y3dPGPURenderer *)Y3dRenderer_New(GLSL());
  Y3dp_Prefs.ViewBackgroundRGBAiColor = kept;
  ASSERT_NE(r, nullptr);
  // 0x9000 / 65535, about 0.5625.
  for (int i = 0; i < 3; i++)
    EXPECT_FLOAT_EQ(r->Base.BGColor[i], 0x9000 / 65535.0f);
  EXPECT_EQ(r->Base.BGColor[3], 0.0f);
  // Bits 0 to 3 and bit 5 must all be set, and the other bits are ignored: 0x3f passes, 0x0f does
  // not.
  EXPECT_EQ(r->Base.DrawingMode & 0x2f, 0x2f);
  EXPECT_EQ(r->Base.Tx, 1);
  EXPECT_EQ(r->Base.Shadows, 1);
  EXPECT_EQ(r->Base.Reflections, 0);
  EXPECT_EQ(r->Base.Transparency, 0);
  EXPECT_EQ(r->DrawZOnlyFirst, 1);
  EXPECT_EQ(r->SSOSamplesSqrt, 0);
  EXPECT_EQ(r->SSOSamplingRadius, 10.0f);
  EXPECT_EQ(r->Reserved1, 1);
  EXPECT_EQ(r->Reserved2, 1);
  EXPECT_EQ(r->Reserved3, 1);
  EXPECT_EQ(r->Base.Bloom.Radius, 0.0f);
  EXPECT_EQ(r->Base.Bloom.Strength, 0.5f);
  EXPECT_EQ(r->Base.Bloom.Power, 2.0f);
  EXPECT_EQ(r->Base.GPUAA.MSAA, 1);
  EXPECT_EQ(r->Base.GPUAA.SSAA, 4);
  EXPECT_EQ(r->Base.GPUAA.LineAA, 0);
  EXPECT_EQ(r->Base.GPUAA.PolyAA, 0);
  // The three buffers are asserted first because their names are read through these pointers next.
  ASSERT_NE(r->MainFrameBuffer, nullptr);
  ASSERT_NE(r->TmpFrameBuffer, nullptr);
  ASSERT_NE(r->ReflectionFrameBuffer, nullptr);
  EXPECT_STREQ(r->MainFrameBuffer->Header.Name, "Main");
  EXPECT_STREQ(r->TmpFrameBuffer->Header.Name, "Tmp");
  EXPECT_STREQ(r->ReflectionFrameBuffer->Header.Name, "Reflection");
  EXPECT_EQ(r->Buffer2D, nullptr);
  EXPECT_EQ(r->Object, nullptr);
  EXPECT_NE(r->VertexAttributePointer, nullptr);
  EXPECT_NE(r->DisableVertexAttributeArray, nullptr);
  // A generator seeded with 42 must match the renderer's state byte for byte, so each new renderer
  // starts from the same random sequence.
  YRandom seeded;
  Y_RandomInit(42, &seeded);
  EXPECT_EQ(memcmp(&seeded, &r->Random, sizeof seeded), 0);
  Release(r);
}

// Edited fields and the pending words the change check leaves.
TEST_F(GLSLPlugin, TheChangeCheckFlagsBackgroundAndBloomEdits)
{
  // The captureless lambdas convert to plain function pointers, so each case carries its own edit.
  // The NaN rows matter because NaN differs from every value under an inequality test, while a
  // check built on less-than would miss it.
  struct Case {
    const char *What;
    void (*Edit)(Y3dRenderer *);
    uint32_t SceneFlags, RendererFlags;
    int Result;
  } cases[] = {
    {"nothing", [](Y3dRenderer *) {}, 0, 0, 0},
    {"background red", [](Y3dRenderer *r) { r->BGColor[0] = 1; }, 0x20, 0x7f, 1},
    {"background alpha", [](Y3dRenderer *r) { r->BGColor[3] = 0.5f; }, 0x20, 0x7f, 1},
    {"background NaN", [](Y3dRenderer *r) { r->BGColor[1] = NAN; }, 0x20, 0x7f, 1},
    {"bloom power", [](Y3dRenderer *r) { r->Bloom.Power = 3; }, 0, 0x04, 1},
    {"bloom strength", [](Y3dRenderer *r) { r->Bloom.Strength = 1; }, 0, 0x04, 1},
    {"bloom radius", [](Y3dRenderer *r) { r->Bloom.Radius = 0.25f; }, 0, 0x04, 1},
    {"bloom radius NaN", [](Y3dRenderer *r) { r->Bloom.Radius = NAN; }, 0, 0x04, 1},
    {"shadows only", [](Y3dRenderer *r) { r->Shadows = 0; }, 0, 0, 0},
  };
  Y3dRendererClass *glsl = GLSL();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    auto *before = (Y3dPGPURenderer *)Y3dRenderer_New(glsl);
    auto *after = (Y3dPGPURenderer *)Y3dRenderer_New(glsl);
    ASSERT_TRUE(before && after);
    // Both renderers start from the same background, so the edit is the only difference the check
    // can find.
    memcpy(after->Base.BGColor, before->Base.BGColor, sizeof before->Base.BGColor);
    c.Edit(&after->Base);
    // The check compares the first renderer with the second and leaves its flags in the second. A
    // background edit sets 0x7f, which includes the 0x04 that a bloom edit sets alone; a change of
    // shadows is not reported here.
    EXPECT_EQ(glsl->Update(&before->Base, &after->Base), c.Result);
    EXPECT_EQ(after->Base.Pending.SceneFlags, c.SceneFlags);
    EXPECT_EQ(after->Base.Pending.RendererFlags, c.RendererFlags);
    Release(before);
    Release(after);
  }
  // A change pending from an earlier edit asks for a redraw too.
  auto *a = (Y3dPGPURenderer *)Y3dRenderer_New(glsl);
  auto *b = (Y3dPGPURenderer *)Y3dRenderer_New(glsl);
  // No field differs between these two renderers, so the result of 1 can come only from the word
  // already pending.
  b->Base.Pending.RendererFlags = 0x100;
  EXPECT_EQ(glsl->Update(&a->Base, &b->Base), 1);
  Release(a);
  Release(b);
}

TEST_F(GLSLPlugin, BindsTheBuiltInShadersAndAnnouncesTheFeature)
{
  Y3dRendererClass *glsl = GLSL();
  // The tables and the shader text are compared by address, so a binding has to point at the
  // host's own data and a copy with equal contents would fail.
  struct Row {
    const char *Name;
    YResource *Resources;
    int64_t Count;
    const char *Core;
  } rows[] = {
    {"Constant", Y3dSL_ConstantResources, 2, Material_Constant_core_sl},
    {"Lambert", Y3dSL_LambertResources, 6, Material_Lambert_core_sl},
    {"Phong", Y3dSL_PhongResources, 10, Material_Phong_core_sl},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Name);
    Y3dShaderClassRendererBinding *b =
        Y3dShader_ClassGetRendererBinding(Y3dShader_ClassByName(row.Name), &glsl->Core);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->SLResources, row.Resources);
    EXPECT_EQ(b->SLResources_Count, row.Count);
    EXPECT_EQ(b->Code, row.Core);
    // Only the low twelve bits are compared, and of those exactly bits 1 and 5 may be set: 0x1022
    // would pass, 0x0122 would not.
    EXPECT_EQ(b->TermFlags & 0x0fff, 0x22);
    EXPECT_GT(b->InstanceDataSize, 0);
    EXPECT_EQ(b->InstanceInit, nullptr);
    EXPECT_EQ(b->Callback, nullptr);
  }
  Y3dFeature *f = Y3dFeature_ByName("GLSL shaders");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Value, 1);

  // Unloading takes the bindings, both classes and the feature back.
  M.Unload();
  EXPECT_EQ(Y3dFeature_ByName("GLSL shaders"), nullptr);
  for (const Row &row : rows)
    EXPECT_EQ(Y3dShader_ClassGetRendererBinding(Y3dShader_ClassByName(row.Name), &glsl->Core),
              nullptr);
  // The class records outlive the unload and are only marked inactive, which is why glsl can still
  // be read and Base() still finds its class by name.
  EXPECT_FALSE(glsl->Core.Flags & YCLASS_ACTIVE);
  EXPECT_FALSE(Base()->Core.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(glsl->ClassData, nullptr);

  // Loading again fills the same records.
  ASSERT_EQ(M.Reload(), 0);
  // The same address must come back, so a class pointer kept from before the unload is valid again
  // after the reload.
  EXPECT_EQ(GLSL(), glsl);
  EXPECT_TRUE(glsl->Core.Flags & YCLASS_ACTIVE);
  EXPECT_NE(Y3dFeature_ByName("GLSL shaders"), nullptr);
}

TEST_F(GLSLPlugin, RefusesToExitWithLiveRenderersOnlyWhenTheProgramExits)
{
  // The entry point is called directly as well as through the loader, to tell the plug-in's own
  // answer from the way the loader handles it.
  auto exitFunc = (int (*)(int))Symbol("Y_PluginExit");
  ASSERT_NE(exitFunc, nullptr);
  // The loader's exiting unload passes the refusal on.
  Y3dRenderer *held = Y3dRenderer_New(GLSL());
  // An argument of 1 means the program is exiting. One live renderer is enough for the refusal,
  // and the module must then stay loaded.
  EXPECT_EQ(M.Unload(1), -76);
  EXPECT_TRUE(M.Loaded());
  Release(held);
  Y3dRenderer *r = Y3dRenderer_New(GLSL());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(exitFunc(1), -76);
  // A refused exit must change nothing: both classes are still active and the feature is still
  // announced.
  EXPECT_TRUE(GLSL()->Core.Flags & YCLASS_ACTIVE);
  EXPECT_TRUE(Base()->Core.Flags & YCLASS_ACTIVE);
  EXPECT_NE(Y3dFeature_ByName("GLSL shaders"), nullptr);
  Release(r);
  // Without live renderers the exiting program's call goes through.
  EXPECT_EQ(exitFunc(1), 0);
  EXPECT_FALSE(GLSL()->Core.Flags & YCLASS_ACTIVE);
  // With the base gone, "GLSL" is linked to the base's own parent, so its superclass chain does
  // not pass through a class that was taken back.
  EXPECT_EQ(GLSL()->Core.SuperClass, &Y3dGPURenderer_class.Core);
  EXPECT_EQ(*(Y3dRendererClass **)Symbol("Y3dPGPURenderer_class"), nullptr);
  // A second exit does nothing more.
  EXPECT_EQ(exitFunc(0), 0);
}

// A window's renderer set holds its "GLSL" renderer over the user's unload
// and frees it later: the unload takes its frame buffers, and the renderer
// freed afterwards still runs the host's part of the release.
TEST_F(GLSLPlugin, ARendererHeldOverAnUnloadIsReleasedWhole)
{
  // The pointer is fetched before the unload because the class record is examined after it.
  Y3dRendererClass *glsl = GLSL();
  auto *held = (Y3dPGPURenderer *)Y3dRenderer_New(glsl);
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held->MainFrameBuffer, nullptr);
  // With 0 the unload goes through although a renderer is alive, where the same situation with 1
  // gives -76.
  EXPECT_EQ(M.Unload(0), 0);
  // The buffers are released by the unload, so the pointers in the held renderer must be null or
  // its later release would free them again.
  EXPECT_EQ(held->MainFrameBuffer, nullptr);
  EXPECT_EQ(held->TmpFrameBuffer, nullptr);
  EXPECT_EQ(held->ReflectionFrameBuffer, nullptr);
  // The class has left "PGPURenderer" but is still below the host's root renderer class, and
  // through that chain the final release finds the host's code.
  EXPECT_FALSE(_Y_IsSubClass(&glsl->Core, &Base()->Core));
  EXPECT_TRUE(_Y_IsSubClass(&glsl->Core, &Y3dRenderer_class.Core));
  Release(held);
}

// The exit takes back the base only when no other class needs it. Here "GLSL" goes inactive while
// the base stays active, because a second class was registered below it.
TEST_F(GLSLPlugin, AnUnloadKeepsABaseAnotherPluginStillUses)
{
  auto exitFunc = (int (*)(int))Symbol("Y_PluginExit");
  Y3dRendererClass *base = Base();
  // Another plug-in's class below "PGPURenderer".
  Y3dRendererClass d = {};
  // The name field is not const, hence the cast. The rest of the record stays zero, as the base
  // class is all that matters here.
  d.Core.Name = (char *)"OtherGPU";
  d.Core.StructSize = sizeof(Y3dPGPURenderer);
  d.Core.SuperClass = &base->Core;
  ASSERT_NE(Y3dRenderer_ClassRegister(&d), nullptr);
  EXPECT_EQ(exitFunc(0), 0);
  EXPECT_FALSE(GLSL()->Core.Flags & YCLASS_ACTIVE);
  EXPECT_TRUE(base->Core.Flags & YCLASS_ACTIVE);
  // The exported pointer keeps its value along with the class; when the base is taken back, the
  // same variable reads null.
  EXPECT_EQ(*(Y3dRendererClass **)Symbol("Y3dPGPURenderer_class"), base);
}

// This needs no plug-in, since the tables and semantic strings belong to the host.
TEST(GLSLSemantics, TheBuiltInShadersNameTheirSemanticInputsByPointer)
{
  // The rows with a null semantic sit at the first plain parameter of each table: index 3 of
  // Lambert's six entries, index 5 of Phong's ten and index 0 for Constant.
  struct Row {
    YResource *Resources;
    int Index;
    const char *Semantic;
  } rows[] = {
    {Y3dSL_LambertResources, 0, Y3dSLSemantic_Position},
    {Y3dSL_LambertResources, 1, Y3dSLSemantic_Normal},
    {Y3dSL_LambertResources, 2, Y3dSLSemantic_LightColor},
    {Y3dSL_LambertResources, 3, nullptr},
    {Y3dSL_PhongResources, 0, Y3dSLSemantic_Position},
    {Y3dSL_PhongResources, 1, Y3dSLSemantic_Normal},
    {Y3dSL_PhongResources, 2, Y3dSLSemantic_PointToEye},
    {Y3dSL_PhongResources, 3, Y3dSLSemantic_LightColor},
    {Y3dSL_PhongResources, 4, Y3dSLSemantic_LightDiffuseSpecularFactors},
    {Y3dSL_PhongResources, 5, nullptr},
    {Y3dSL_ConstantResources, 0, nullptr},
  };
  // The cast to a void pointer makes this a comparison of addresses. An equal string at another
  // address would not count as the semantic.
  for (const Row &row : rows)
    EXPECT_EQ(row.Resources[row.Index].Semantic, (const void *)row.Semantic)
        << row.Resources[row.Index].Name;
  // The entry's name and its semantic are worded differently, so code has to tell inputs apart by
  // the semantic pointer and not by the name.
  EXPECT_STREQ(Y3dSL_PhongResources[4].Name, "Y3dShaderSemantic::LightAmbientDiffuseFactors");
  // Nine distinct strings.
  const char *all[] = {Y3dSLSemantic_Position,     Y3dSLSemantic_Normal,
                       Y3dSLSemantic_PointToEye,   Y3dSLSemantic_LightColor,
                       Y3dSLSemantic_LightDiffuseSpecularFactors, Y3dSLSemantic_Tangent,
                       Y3dSLSemantic_VertexAttribute, Y3dSLSemantic_VertexAttributeVS,
                       Y3dSLSemantic_PolyGroupVertexAttribute};
  // Each pair is compared once, 36 in all, and by content, so two semantics with the same text
  // fail even at different addresses.
  for (int i = 0; i < 9; i++)
    for (int j = i + 1; j < 9; j++)
      EXPECT_STRNE(all[i], all[j]);
}

// The hooks are process-wide globals, so this also relies on each test that installs a generator
// removing it again.
TEST(GLSLHooks, TheShadingLanguageHooksStartEmpty)
{
  EXPECT_EQ(Y3dShader_GenerateCode, nullptr);
  EXPECT_EQ(Y3dSL_IsTextureUsed, nullptr);
  EXPECT_EQ(Y3dShader_GLUpdateNormalMap, nullptr);
  EXPECT_EQ(Y3dSL_ShaderCheckNeededTerms, nullptr);
  EXPECT_EQ(Y3dSL_ProceduralPlanar, 0);
  EXPECT_EQ(Y3dSL_DebugRec.Step, nullptr);
  EXPECT_EQ(Y3dShadowMap_Settings, nullptr);
  EXPECT_EQ(Y3dShadowMap_DrawFrustum, nullptr);
}

} // namespace glsl_plugin_test
