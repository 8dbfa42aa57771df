// Image-tool classes: registration, deactivation and re-registration, and
// the fields of a new image tool.
#include "ImageTest.h"

#include "ycore/ObjectList.h"

#include <stdlib.h>

using namespace imagetest;

namespace {

int executed = 0, cacheFreed = 0, hooked = 0;

int _Execute(YTool *tool, int)
{
  executed++;
  YpTool *t = (YpTool *)tool;
  if (!t->Image)
    t->Image = YpImage_New(2, 2, YpPIXEL_GRAY, 1, U8, 1);
  return 0;
}
void _FreeCache(YTool *) { cacheFreed++; }
void _Hook(YpToolClass *) { hooked++; }

struct ConvolveTool {
  YpTool Head;
  int Kernel;
};

YpToolClass Definition()
{
  YpToolClass d{};
  d.Tool.Class.Name = (char *)"Convolve";
  d.Tool.Class.StructSize = sizeof(ConvolveTool);
  d.Tool.Class.SuperClass = &YpTool_class.Tool.Class;
  d.Tool.Execute = _Execute;
  d.Tool.FreeCache = _FreeCache;
  d.Value16 = 3;
  d.Value32 = -4;
  d.Value8 = 5;
  d.Word = 99;
  return d;
}

class ImageToolTest : public testing::Test {
protected:
  void SetUp() override { executed = cacheFreed = hooked = 0; }
  void TearDown() override
  {
    YpTools_Free();
    YpTool_ClassesFree();
    YpTool_ClassRegisterFunc = nullptr;
  }
};

} // namespace

TEST_F(ImageToolTest, RegisterDeactivateReregister)
{
  YpToolClass d = Definition();
  YpTool_ClassRegisterFunc = _Hook;
  YpToolClass *cls = YpTool_ClassRegister(&d);
  ASSERT_TRUE(cls);
  EXPECT_NE(cls, &d);
  EXPECT_STREQ(cls->Tool.Class.Name, "Convolve");
  EXPECT_EQ(cls->Tool.Class.Flags & (YCLASS_FAMILY | YCLASS_ACTIVE), YCLASS_FAMILY | YCLASS_ACTIVE);
  EXPECT_TRUE(cls->Tool.Class.ResFlags & YCLASS_RES_FROM_DEFINITION);
  EXPECT_EQ(cls->Tool.Execute, _Execute);
  EXPECT_EQ(cls->Value32, -4);
  EXPECT_EQ(cls->Word, 0); // not copied
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(YpTool_ClassRegister(&d), cls);
  EXPECT_EQ(Yp_ToolClasses_Count, 1);

  YpTool_ClassDeactivate(cls);
  EXPECT_EQ(cls->Tool.Execute, nullptr);
  EXPECT_EQ(cls->Value8, 0);
  EXPECT_FALSE(cls->Tool.Class.Flags & YCLASS_ACTIVE);
  EXPECT_EQ(YpTool_ClassRegister(&d), cls);
  EXPECT_EQ(cls->Tool.Execute, _Execute);
  EXPECT_EQ(Yp_ToolClasses_Count, 1);
}

TEST_F(ImageToolTest, ToolsKeepTheirImageAndDropTheCache)
{
  YpToolClass d = Definition();
  YpToolClass *cls = YpTool_ClassRegister(&d);
  YpTool *tool = (YpTool *)YTool_New(&cls->Tool.Class);
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->Image, nullptr);
  EXPECT_EQ(tool->Channels, 31);
  EXPECT_TRUE(tool->Params);
  EXPECT_EQ(tool->Tool.CacheResult, 0);

  EXPECT_EQ(YTool_Execute(&tool->Tool, 0, 0), 0);
  EXPECT_EQ(YTool_Execute(&tool->Tool, 0, 0), 0);
  EXPECT_EQ(executed, 2);
  EXPECT_EQ(cacheFreed, 2);
  ASSERT_TRUE(tool->Image);

  // The library-wide list releases its tools, and each tool its image.
  ASSERT_EQ(_YLst_ObjectAddA(&Yp_Tools, &Yp_Tools_Count, &Yp_Tools_CountAllocated, 8,
                             &tool->Tool.Header),
            1);
  YpTools_Free();
  EXPECT_EQ(Yp_Tools_Count, 0);
  YpTools_Free(); // nothing left: nothing happens
}
