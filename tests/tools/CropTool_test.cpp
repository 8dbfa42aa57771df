// utrim's image-tool class: registration and deactivation, and a crop
// computed from the image of the upstream tool.
#include "CropTool.h"

#include <gtest/gtest.h>

TEST(CropTool, RegistersCropsAndDeactivates)
{
  ASSERT_EQ(Y_PluginInit(nullptr), 0);
  ASSERT_NE(ToolClass, nullptr);
  YpToolClass *registered = ToolClass;
  EXPECT_STREQ(registered->Tool.Class.Name, "Size/Crop / add margin");

  // Upstream: a tool of the same class whose image an 8 x 4 grey 8-bit picture.
  CropTool *source = (CropTool *)YTool_New(&registered->Tool.Class);
  CropTool *crop = (CropTool *)YTool_New(&registered->Tool.Class);
  ASSERT_TRUE(source && crop);
  ASSERT_EQ(crop->Quality, 90);
  ASSERT_EQ(crop->Tool.Tool.Interfaces_Count, 2);
  source->Tool.Image = YpImage_New(8, 4, YpPIXEL_GRAY, 0, YRESTYPE_UINT8, 1);
  ASSERT_NE(source->Tool.Image, nullptr);
  source->Tool.Image->Header.RefCnt++;
  YpPixelBuffer *pixels = source->Tool.Image->PixelBuffers[0];
  for (int i = 0; i < 32; i++)
    pixels->Data[i] = (uint8_t)i;
  ASSERT_EQ(YTool_InterfacesConnect(source->Tool.Tool.Interfaces[1], crop->Tool.Tool.Interfaces[0]), 0);

  crop->Left = -2, crop->Right = 1, crop->Top = -1, crop->Bottom = 0;
  crop->Background = {200 * 256, 0, 0, 0};
  crop->Tool.Tool.CacheResult = 1;
  ASSERT_EQ(YTool_Execute(&crop->Tool.Tool, 0, 0), 0);
  YpImage *out = crop->Tool.Image;
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Width, 7);
  EXPECT_EQ(out->Height, 3);
  const YpPixelBuffer *grey = YpImage_PixelBufferByFormat(out, YpPIXEL_GRAY, 0, YRESTYPE_UINT8, 0, nullptr);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->Data[0], 10);          // source pixel (2, 1)
  EXPECT_EQ(grey->Data[6], 200);         // the added column
  EXPECT_EQ(crop->Tool.Tool.Interfaces[1]->ChangeFlags, 6u);

  // Margins that would remove more than the whole width are dropped.
  crop->Left = -20;
  ASSERT_EQ(YTool_Execute(&crop->Tool.Tool, 0, 0), 0);
  EXPECT_EQ(crop->Left, 0);
  EXPECT_EQ(crop->Tool.Image->Width, 8);

  // Without an upstream image there is no data.
  CropTool *lone = (CropTool *)YTool_New(&registered->Tool.Class);
  EXPECT_EQ(YTool_Execute(&lone->Tool.Tool, 0, 0), YRES_NO_DATA);

  _Y_Delete(&lone->Tool.Tool.Header);
  _Y_Delete(&crop->Tool.Tool.Header);
  _Y_Delete(&source->Tool.Tool.Header);
  EXPECT_EQ(Y_PluginExit(1), 0);
  EXPECT_EQ(ToolClass, nullptr);
  EXPECT_EQ(registered->Tool.Execute, nullptr);
  ASSERT_EQ(Y_PluginInit(nullptr), 0);
  EXPECT_EQ(ToolClass, registered);
  EXPECT_EQ(ToolClass->Tool.Execute, YpTool_Execute);
  Y_PluginExit(1);
}
