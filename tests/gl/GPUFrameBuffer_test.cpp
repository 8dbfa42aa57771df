// GPU frame buffers in Mesa's GL: the storage a resize allocates (and when it
// allocates none), shared and own depth buffers, the colour target, the
// read-back of Save and the completeness report.
#include <gtest/gtest.h>

#include "gl/FrameBufferStatus.h"
#include "gl/GLFixture.h"
#include "gl/GLHeaders.h"
#include "xy/Widget.h"
#include "yimage/Image.h"
#include "yimage/ImageIO.h"
#include "yimage/PixelBuffer.h"

#include <stdarg.h>
#include <string.h>

#include <string>
#include <vector>

namespace gpuframebuffer_test {

using ygltest::GuiGLTest;

// Runs frame buffer calls against the GL context of the base fixture and checks the record's
// fields against what GL itself reports. Frame buffers are created through the fixture, which
// remembers them and deletes them before the base teardown runs. A test that deletes one itself
// must null its slot, or it would be deleted twice. Save and the status report are observed
// through callbacks that copy their arguments into globals, which are reset before they are filled
// again. The tests of status texts and of record initialisation use no fixture.
class GuiGPUFrameBuffer : public GuiGLTest {
protected:
  std::vector<YpOpenGLFrameBuffer *> made;

  // Hands out the address of the embedded FrameBuffer, while the list keeps the outer GL record.
  YpGPUFrameBuffer *Make(const char *name = "Test")
  {
    YpOpenGLFrameBuffer *fb = YpGPUFrameBuffer_New(name);
    made.push_back(fb);
    return &fb->FrameBuffer;
  }
  void TearDown() override
  {
    // Null slots belong to frame buffers a test has already deleted.
    for (YpOpenGLFrameBuffer *fb : made)
      if (fb)
        _Y_Delete(&fb->FrameBuffer.Header);
    GuiGLTest::TearDown();
  }
  // The cast back to the GL record is valid only while FrameBuffer is its first member.
  static GLuint Texture(YpGPUFrameBuffer *fb) { return ((YpOpenGLFrameBuffer *)fb)->GLTextureID; }
  static GLint Level(YpGPUFrameBuffer *fb, GLenum parameter)
  {
    GLint value = 0;
    // Queries by texture name, so no binding changes and the call serves 2D and rectangle textures
    // alike. If GL rejects the query, value stays 0.
    glGetTextureLevelParameteriv(Texture(fb), 0, parameter, &value);
    return value;
  }
};

TEST_F(GuiGPUFrameBuffer, NewRecordHoldsNoGLObjectUntilResized)
{
  YpGPUFrameBuffer *fb = Make("XyAppFBO");
  ASSERT_NE(fb, nullptr);
  auto *gl = (YpOpenGLFrameBuffer *)fb;
  EXPECT_STREQ(fb->Header.Name, "XyAppFBO");
  EXPECT_EQ(fb->Header.Class, &YpOpenGLFrameBuffer_class);
  EXPECT_EQ(YpOpenGLFrameBuffer_class.SuperClass, &YpGPUFrameBuffer_class);
  EXPECT_EQ(fb->API, YpAPI_OpenGL);
  // The OR is 0 only if all three names are 0.
  EXPECT_EQ(gl->GLFrameBufferID | gl->GLTextureID | gl->GLBufferID, 0u);
  EXPECT_EQ(fb->DepthBuffer, nullptr);
  EXPECT_EQ(YpGPUFrameBuffer_IsDrawable(fb), -10);
  // With a null depth argument the frame buffer makes a depth buffer of its own, which it holds
  // with a count of 1.
  ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 16, 8, YpPIXEL_RGBA, 3, nullptr, 0), 0);
  EXPECT_EQ(YpGPUFrameBuffer_IsDrawable(fb), 0);
  EXPECT_EQ(fb->Width, 16);
  EXPECT_EQ(fb->Height, 8);
  ASSERT_NE(fb->DepthBuffer, nullptr);
  EXPECT_EQ(fb->DepthBuffer->RefCount, 1);
  EXPECT_EQ(fb->DepthBuffer->Width, 16);
  // Looks at whatever is bound to GL_FRAMEBUFFER, so it relies on the resize leaving its frame
  // buffer bound.
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
}

TEST_F(GuiGPUFrameBuffer, OtherAPITagsAreIncompatible)
{
  YpGPUFrameBuffer *fb = Make();
  // Only the tag changes; the GL record behind it stays intact. Each of the three calls must
  // refuse it with -13.
  fb->API = YpAPI_Vulkan;
  EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, 16, 8, YpPIXEL_RGBA, 3, nullptr, 0), -13);
  EXPECT_EQ(YpGPUFrameBuffer_IsDrawable(fb), -13);
  EXPECT_EQ(YpGPUFrameBuffer_Save(fb, "/tmp/never.png", nullptr), -13);
  // Restores the tag so that the teardown deletes the record under the API it was made for.
  fb->API = YpAPI_OpenGL;
  EXPECT_EQ(YpGPUFrameBuffer_Resize(nullptr, 16, 8, YpPIXEL_RGBA, 3, nullptr, 0), -13);
}

// The second resize with the same arguments touches no GL state: the frame
// buffer and texture bindings made behind its back stay as they are.
TEST_F(GuiGPUFrameBuffer, UnchangedArgumentsDoNothing)
{
  YpGPUFrameBuffer *fb = Make();
  ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 32, 32, YpPIXEL_RGBA, 3, nullptr, 1), 0);
  // Clears both bindings, so that a resize that binds anything would show up in the queries below.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(YpGPUFrameBuffer_TextureTarget(), 0);
  EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, 32, 32, YpPIXEL_RGBA, 3, nullptr, 1), -71);
  // Starting at -1 means that a 0 read later must have come from GL.
  GLint binding = -1, texture = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  glGetIntegerv(YpGPUFrameBuffer_TextureTarget() == GL_TEXTURE_RECTANGLE
                    ? GL_TEXTURE_BINDING_RECTANGLE
                    : GL_TEXTURE_BINDING_2D,
                &texture);
  EXPECT_EQ(binding, 0);
  EXPECT_EQ(texture, 0);
}

TEST_F(GuiGPUFrameBuffer, StorageIsKeptOrReallocated)
{
  // The rows run in order on one frame buffer, so each expectation depends on the row before. The
  // last one reallocates only because the fifth cut the storage to 32x16: 40x20 would still have
  // fitted in 64x48.
  struct Step {
    int64_t Width, Height;
    int32_t Pixel, Component;
    uint8_t AllowLarger;
    int64_t AllocatedWidth, AllocatedHeight;
    GLenum RedType;
  } steps[] = {
      {64, 48, YpPIXEL_RGBA, 3, 1, 64, 48, GL_UNSIGNED_NORMALIZED},
      {32, 16, YpPIXEL_RGBA, 3, 1, 64, 48, GL_UNSIGNED_NORMALIZED},   // smaller: kept
      {64, 48, YpPIXEL_RGBA, 3, 1, 64, 48, GL_UNSIGNED_NORMALIZED},   // back within it
      {64, 48, YpPIXEL_RGBA, 11, 1, 64, 48, GL_FLOAT},                // component alone
      {32, 16, YpPIXEL_RGBA, 11, 0, 32, 16, GL_FLOAT},                // exact size wanted
      {40, 20, YpPIXEL_RGBA, 11, 1, 40, 20, GL_FLOAT},                // larger: reallocated
  };
  YpGPUFrameBuffer *fb = Make();
  // The GL_FLOAT rows need this capability; without it float components get 8-bit storage.
  ASSERT_TRUE(Yp_GPUInfo.CapsB & YPGPU_B_TEXTURE_FLOAT);
  for (const Step &s : steps) {
    SCOPED_TRACE(testing::Message() << s.Width << "x" << s.Height << " component " << s.Component);
    ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, s.Width, s.Height, s.Pixel, s.Component, nullptr,
                                      s.AllowLarger),
              0);
    // Width and Height are the logical size, which may be smaller than the storage: in the second
    // step they are 32x16 while 64x48 stays allocated.
    EXPECT_EQ(fb->Width, s.Width);
    EXPECT_EQ(fb->Height, s.Height);
    EXPECT_EQ(fb->AllocatedWidth, s.AllocatedWidth);
    EXPECT_EQ(fb->AllocatedHeight, s.AllocatedHeight);
    EXPECT_EQ(Level(fb, GL_TEXTURE_WIDTH), s.AllocatedWidth);
    EXPECT_EQ(Level(fb, GL_TEXTURE_HEIGHT), s.AllocatedHeight);
    EXPECT_EQ(Level(fb, GL_TEXTURE_RED_TYPE), (GLint)s.RedType);
    // The depth buffer follows the allocated size, not the logical one, so it matches the colour
    // texture even when the storage is kept.
    EXPECT_EQ(fb->DepthBuffer->Width, s.AllocatedWidth);
    EXPECT_EQ(fb->DepthBuffer->Height, s.AllocatedHeight);
  }
}

// The colour storage by pixel and component type: RGBA keeps its alpha in
// every component type, float components stay float where the GPU has float
// textures, and pixel types without storage leave the frame buffer unusable.
TEST_F(GuiGPUFrameBuffer, ColourStorageByTypes)
{
  struct Case {
    int32_t Pixel, Component;
    int Result;
    bool Alpha;
    GLenum RedType;
  } cases[] = {
      {YpPIXEL_RGB, 3, 0, false, GL_UNSIGNED_NORMALIZED},
      {YpPIXEL_RGBA, 3, 0, true, GL_UNSIGNED_NORMALIZED},
      {YpPIXEL_RGB, 10, 0, false, GL_FLOAT},
      {YpPIXEL_RGBA, 10, 0, true, GL_FLOAT},
      {YpPIXEL_RGB, 11, 0, false, GL_FLOAT},
      {YpPIXEL_RGBA, 11, 0, true, GL_FLOAT},
      {YpPIXEL_GRAY, 3, -503, false, GL_NONE},
      {YpPIXEL_GRAY, 10, -503, false, GL_NONE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.Pixel << " component " << c.Component);
    // A new record for each case, so the width of 0 expected after a failure cannot be hidden by
    // an earlier success.
    YpGPUFrameBuffer *fb = Make();
    // The refusal of a pixel type is printed to standard output, so the output is captured around
    // the call.
    testing::internal::CaptureStdout();
    int result = YpGPUFrameBuffer_Resize(fb, 8, 8, c.Pixel, c.Component, nullptr, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.Result);
    if (c.Result == 0) {
      // Tests only whether alpha bits exist, not how many.
      EXPECT_EQ(Level(fb, GL_TEXTURE_ALPHA_SIZE) > 0, c.Alpha);
      EXPECT_EQ(Level(fb, GL_TEXTURE_RED_TYPE), (GLint)c.RedType);
      EXPECT_EQ(fb->Width, 8);
    } else {
      EXPECT_NE(out.find("UNSUPPORTED PixelFormat"), std::string::npos) << out;
      EXPECT_EQ(fb->Width, 0);
      // A refused resize still records the requested pixel type, though the width stays 0.
      EXPECT_EQ(fb->PixelType, c.Pixel);
    }
  }
}

// Without float textures float components fall back to 8-bit storage, RGBA
// still with its alpha.
TEST_F(GuiGPUFrameBuffer, FloatComponentsWithoutFloatTextures)
{
  // The complement is computed as an int; the cast brings it back to the eight bits of CapsB,
  // leaving the other capabilities set.
  Yp_GPUInfo.CapsB &= (uint8_t)~YPGPU_B_TEXTURE_FLOAT;
  for (int32_t pixel : {YpPIXEL_RGB, YpPIXEL_RGBA})
    for (int32_t component : {10, 11}) {
      YpGPUFrameBuffer *fb = Make();
      ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 8, 8, pixel, component, nullptr, 0), 0);
      EXPECT_EQ(Level(fb, GL_TEXTURE_RED_TYPE), (GLint)GL_UNSIGNED_NORMALIZED);
      EXPECT_EQ(Level(fb, GL_TEXTURE_ALPHA_SIZE) > 0, pixel == YpPIXEL_RGBA);
    }
}

TEST_F(GuiGPUFrameBuffer, ColourTargetFollowsRectangleTextures)
{
  for (bool rectangles : {true, false}) {
    if (rectangles)
      Yp_GPUInfo.CapsB |= YPGPU_B_TEXTURE_RECTANGLE;
    else
      Yp_GPUInfo.CapsB &= (uint8_t)~YPGPU_B_TEXTURE_RECTANGLE;
    // Made and resized after the bit is changed, because the resize picks the texture target from
    // it.
    YpGPUFrameBuffer *fb = Make();
    ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 8, 8, YpPIXEL_RGBA, 3, nullptr, 0), 0);
    // A texture binds only to the target it was made on.
    glGetError();
    // The target that was not used must be refused. Reading the error also clears it, so the next
    // check sees only the second bind.
    glBindTexture(rectangles ? GL_TEXTURE_2D : GL_TEXTURE_RECTANGLE, Texture(fb));
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glBindTexture(rectangles ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D, Texture(fb));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  }
}

TEST_F(GuiGPUFrameBuffer, SharedDepthBufferIsCountedByEachHolder)
{
  // A new depth buffer has no holder and a count of 0; each frame buffer that takes it in a resize
  // adds one.
  YpGPU2DBuffer *depth = YpGPU2DBuffer_New();
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->RefCount, 0);
  EXPECT_EQ(depth->API, YpAPI_OpenGL);
  // Kept in a local because the record can't be read once its last holder is gone.
  GLuint name = depth->RenderBuffer;
  ASSERT_NE(name, 0u);
  YpGPUFrameBuffer *first = Make("Shared0"), *second = Make("Shared1");
  ASSERT_EQ(YpGPUFrameBuffer_Resize(first, 32, 32, YpPIXEL_RGBA, 3, depth, 0), 0);
  // The holders differ in pixel type but share one size, so the depth buffer fits both.
  ASSERT_EQ(YpGPUFrameBuffer_Resize(second, 32, 32, YpPIXEL_RGB, 3, depth, 0), 0);
  EXPECT_EQ(first->DepthBuffer, depth);
  EXPECT_EQ(second->DepthBuffer, depth);
  EXPECT_EQ(depth->RefCount, 2);
  GLint attached = 0;
  // Reads the attachment of the bound frame buffer, which is the one resized last.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ((GLuint)attached, name);

  _Y_Delete(&first->Header);
  // Keeps TearDown from deleting it a second time.
  made[0] = nullptr;
  EXPECT_EQ(depth->RefCount, 1);
  EXPECT_TRUE(glIsRenderbuffer(name));
  _Y_Delete(&second->Header);
  made[1] = nullptr;
  // The last holder took the render buffer with it, so only the saved name is used here, not
  // depth.
  EXPECT_FALSE(glIsRenderbuffer(name));
}

// A GL error while the buffers are attached fails the resize and keeps the
// old logical size, so the same resize is tried again, not skipped.
TEST_F(GuiGPUFrameBuffer, GLErrorFailsTheResizeAndTheSameResizeTriesAgain)
{
  YpGPU2DBuffer *depth = YpGPU2DBuffer_New();
  YpGPUFrameBuffer *fb = Make();
  ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 8, 8, YpPIXEL_RGBA, 3, depth, 0), 0);
  // GL holds the error until someone reads it, so the next resize finds it and returns -2.
  glEnable(0xFFFF); // GL_INVALID_ENUM, pending
  EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, 16, 16, YpPIXEL_RGBA, 3, depth, 0), -2);
  // Had the failed call stored 16x16, the retry would match the current arguments and return -71
  // without doing anything.
  EXPECT_EQ(fb->Width, 8);
  EXPECT_EQ(fb->Height, 8);
  // Succeeds because the failed call has already consumed the pending error.
  EXPECT_EQ(YpGPUFrameBuffer_Resize(fb, 16, 16, YpPIXEL_RGBA, 3, depth, 0), 0);
  EXPECT_EQ(fb->Width, 16);
  EXPECT_EQ(depth->Width, 16);
  // Passing the same depth buffer through three resizes, one of them failed, must not count the
  // holder again.
  EXPECT_EQ(depth->RefCount, 1);
}

TEST_F(GuiGPUFrameBuffer, DepthBufferFreedOnlyByItsLastReference)
{
  YpGPU2DBuffer *depth = YpGPU2DBuffer_New();
  ASSERT_NE(depth, nullptr);
  GLuint name = depth->RenderBuffer;
  glBindRenderbuffer(GL_RENDERBUFFER, name); // a render buffer exists once bound
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  YpGPU2DBuffer_Free(depth); // count 0: nothing to release
  EXPECT_TRUE(glIsRenderbuffer(name));
  EXPECT_EQ(depth->RefCount, 0);
  // Set by hand in place of two holders: the first free goes from 2 to 1 and keeps the render
  // buffer, the second reaches 0 and deletes it.
  depth->RefCount = 2;
  YpGPU2DBuffer_Free(depth);
  EXPECT_EQ(depth->RefCount, 1);
  EXPECT_TRUE(glIsRenderbuffer(name));
  YpGPU2DBuffer_Free(depth);
  EXPECT_FALSE(glIsRenderbuffer(name));
  YpGPU2DBuffer_Free(nullptr);
}

// An image-file module that keeps what it is given to save.
struct Captured {
  int32_t PixelType = 0, Channels = 0, ComponentType = 0;
  int64_t Width = 0, Height = 0;
  std::vector<uint8_t> Data;
  std::string Path;
};
Captured captured;

// Copies the path, format and bytes, so the test can inspect them after Save has returned.
int32_t _CaptureSave(YpImageFile *file, YpImage *image, void *)
{
  // Drops the previous case's data, so a save that delivers no buffer can't pass on old values.
  captured = Captured();
  captured.Path = file->Path ? file->Path : "";
  captured.Width = image->Width;
  captured.Height = image->Height;
  if (image->PixelBuffers_Count < 1)
    return -10;
  YpPixelBuffer *buffer = image->PixelBuffers[0];
  captured.PixelType = buffer->Format.PixelType;
  captured.Channels = buffer->Format.Channels;
  captured.ComponentType = buffer->Format.ComponentType;
  // Takes whole rows including any padding, so the size check in the test also requires tightly
  // packed rows.
  captured.Data.assign(buffer->Data, buffer->Data + buffer->BytesPerRow * image->Height);
  return 0;
}

// The logical size is read back, top row first, in the format the frame
// buffer's types call for; RGBA keeps its alpha.
TEST_F(GuiGPUFrameBuffer, SaveReadsTheLogicalSizeBackTopRowFirst)
{
  // Component type 10 is saved as 11, and RGB of component type 3 is saved with four channels, so
  // its alpha must read as 1.
  struct Case {
    int32_t Pixel, Component;
    int32_t SavedPixel, SavedChannels, SavedComponent;
  } cases[] = {
      {YpPIXEL_RGBA, 10, YpPIXEL_RGBA, 4, 11}, {YpPIXEL_RGBA, 11, YpPIXEL_RGBA, 4, 11},
      {YpPIXEL_RGB, 10, YpPIXEL_RGB, 3, 11},   {YpPIXEL_RGB, 11, YpPIXEL_RGB, 3, 11},
      {YpPIXEL_RGBA, 3, YpPIXEL_RGBA, 4, 3},   {YpPIXEL_RGB, 3, YpPIXEL_RGBA, 4, 3},
  };
  YpImageFormat module = {};
  module.Save = _CaptureSave;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.Pixel << " component " << c.Component);
    YpGPUFrameBuffer *fb = Make();
    // Storage larger than the logical size: only the logical size is read.
    ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 16, 16, c.Pixel, c.Component, nullptr, 1), 0);
    // Keeps the 16x16 storage and shrinks only the logical size to 5x3.
    ASSERT_EQ(YpGPUFrameBuffer_Resize(fb, 5, 3, c.Pixel, c.Component, nullptr, 1), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, ((YpOpenGLFrameBuffer *)fb)->GLFrameBufferID);
    glViewport(0, 0, 16, 16);
    // Fills the whole storage with red; the scissored clear then paints one row green. GL counts
    // rows from the bottom, so y = 2 must come back as row 0, and an unflipped read would show
    // green in the last row.
    glClearColor(1, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 2, 5, 1); // GL's top row of the logical size
    glClearColor(0, 1, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor would confine the next case's red clear to that one row.
    glDisable(GL_SCISSOR_TEST);
    // Save must find its frame buffer by itself, not through a binding left by the test.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    ASSERT_EQ(YpGPUFrameBuffer_Save(fb, "/tmp/frame.capture", &module), 0);
    EXPECT_EQ(captured.Path, "/tmp/frame.capture");
    EXPECT_EQ(captured.Width, 5);
    EXPECT_EQ(captured.Height, 3);
    EXPECT_EQ(captured.PixelType, c.SavedPixel);
    EXPECT_EQ(captured.Channels, c.SavedChannels);
    EXPECT_EQ(captured.ComponentType, c.SavedComponent);
    // Bytes per channel: a pixel takes 16 bytes as float RGBA, 12 as float RGB and 4 as 8-bit
    // RGBA, so the 15 pixels take 240, 180 or 60.
    size_t component = c.SavedComponent == 11 ? 4 : 1;
    size_t pixel = component * (size_t)c.SavedChannels;
    ASSERT_EQ(captured.Data.size(), pixel * 5 * 3);
    // Returns one channel as a float from 0 to 1. For float RGBA, x = 2, y = 1, k = 3 is at byte
    // 16 * (1 * 5 + 2) + 4 * 3 = 124.
    auto channel = [&](int x, int y, int k) {
      const uint8_t *p = captured.Data.data() + pixel * (size_t)(y * 5 + x) + component * (size_t)k;
      if (component == 1)
        return *p / 255.0f;
      float f;
      // Copied bytewise because the data is a byte array, not an array of floats.
      memcpy(&f, p, 4);
      return f;
    };
    bool alphaStored = c.Pixel == YpPIXEL_RGBA;
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 5; x++) {
        bool top = y == 0;
        EXPECT_NEAR(channel(x, y, 0), top ? 0 : 1, 0.01) << x << "," << y;
        EXPECT_NEAR(channel(x, y, 1), top ? 1 : 0, 0.01) << x << "," << y;
        if (c.SavedChannels == 4) {
          // An alpha of 0.5 has no exact 8-bit value (127/255 is 0.498, 128/255 is 0.502); the
          // tolerance of 0.01 covers both.
          EXPECT_NEAR(channel(x, y, 3), alphaStored ? 0.5 : 1.0, 0.01) << x << "," << y;
        }
      }
  }
}

// The report's texts and levels, by status.
TEST(FramebufferStatus, TextsAndLevels)
{
  // A complete status has level 8 and the others level 2. An unknown code still sets a level but
  // has no text.
  struct Case {
    uint32_t Code;
    const char *Text;
    int Level;
  } cases[] = {
      {0x8CA6, "GL_FRAMEBUFFER_BINDING", 2},
      {GL_FRAMEBUFFER_COMPLETE, "GL_FRAMEBUFFER_COMPLETE", 8},
      {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT", 2},
      {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT",
       2},
      {0x8CD9, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS", 2},
      {0x8CDA, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS", 2},
      {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER", 2},
      {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER", 2},
      {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED", 2},
      {0x1234, nullptr, 2},
  };
  for (const Case &c : cases) {
    // No case expects 0, so a level that was never written is noticed.
    int level = 0;
    const char *text = _YpGL_FramebufferStatusText(c.Code, &level);
    // EXPECT_STREQ accepts two null pointers as equal, which the unknown code relies on.
    EXPECT_STREQ(text, c.Text) << std::hex << c.Code;
    EXPECT_EQ(level, c.Level) << std::hex << c.Code;
  }
}

struct Logged {
  int Level;
  std::string Component, Message;
};
std::vector<Logged> logged;

// Stands in for the log hook and stores the formatted message. vsnprintf cuts a message at 511
// characters, and a null component is stored as an empty string.
void _Log(int level, const char *component, const char *format, ...)
{
  char message[512];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  logged.push_back({level, component ? component : "", message});
}

// A frame buffer without attachments, reported to the log hook and to
// standard output; a complete one only when asked; nothing without a label.
TEST_F(GuiGPUFrameBuffer, StatusReports)
{
  // The hook is global. It is put back before the ASSERT below, which would leave the test early
  // on failure.
  YLogFunc previous = Yp_LogFunc;
  Yp_LogFunc = _Log;
  logged.clear();
  GLuint empty = 0;
  glGenFramebuffers(1, &empty);
  glBindFramebuffer(GL_FRAMEBUFFER, empty);
  EXPECT_EQ(YpGL_CheckFramebufferStatus("Check ", 0, 0, 0),
            (uint32_t)GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
  testing::internal::CaptureStdout();
  // With the last argument 1 the label and text go to standard output without a newline, and
  // nothing reaches the hook.
  YpGL_CheckFramebufferStatus("Check ", 0, 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Check GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
  YpGL_CheckFramebufferStatus(nullptr, 1, 1, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &empty);
  // The window's own frame buffer is complete. These two calls swap the middle flags, and just one
  // of them may log, which makes two entries in all with the first report.
  YpGL_CheckFramebufferStatus("Window ", 0, 1, 0);
  YpGL_CheckFramebufferStatus("Window ", 1, 0, 0);
  Yp_LogFunc = previous;
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].Level, 2);
  EXPECT_EQ(logged[0].Component, "Check ");
  EXPECT_EQ(logged[0].Message, "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
  EXPECT_EQ(logged[1].Level, 8);
  EXPECT_EQ(logged[1].Message, "GL_FRAMEBUFFER_COMPLETE");
}

TEST(GPUFrameBuffer, InitOfARecordInOtherStorage)
{
  YpGPUFrameBuffer fb;
  // Fills the record with a non-zero pattern, so any checked field that Init fails to set shows
  // up.
  memset(&fb, 0x5a, sizeof fb);
  // Holds the fill pattern, not a real class. It is only compared, never followed, to show that
  // Init leaves the class alone.
  YClass *cls = fb.Header.Class;
  YpGPUFrameBuffer_Init(&fb, YpAPI_OpenGL, "Main", 1);
  EXPECT_STREQ(fb.Header.Name, "Main");
  EXPECT_TRUE(fb.Header.Flags & YOBJECT_STATIC);
  EXPECT_EQ(fb.Header.Class, cls);
  EXPECT_EQ(fb.API, YpAPI_OpenGL);
  EXPECT_EQ(fb.Width | fb.Height | fb.AllocatedWidth | fb.AllocatedHeight, 0);
  EXPECT_EQ(fb.PixelType | fb.ComponentType, 0);
  EXPECT_EQ(fb.DepthBuffer, nullptr);
  // The record lives on the stack and is not deleted as an object, so the name that Init allocated
  // is freed by hand.
  free(fb.Header.Name);
}

} // namespace gpuframebuffer_test
