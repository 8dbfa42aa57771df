// GPU context records: a new OpenGL record, one glUseProgram per change of
// the bound program, and the GLX context destroyed with the record.
#include <gtest/gtest.h>

#include "gl/GLFixture.h"
#include "gl/GLHeaders.h"
#include "xy/Widget.h"
#include "ygl/GPUContext.h"

namespace gpucontext_test {

using ygltest::GuiGLTest;

TEST(GPUContext, NewRecordIsAnOpenGLOneWithNothingBound)
{
  Y3dGPUContext *context = Y3dGLContext_New();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->API, YpAPI_OpenGL);
  EXPECT_EQ(context->BoundProgram, nullptr);
  EXPECT_EQ(context->Flags, 0);
  EXPECT_EQ(context->GLXContext, nullptr);
  Y3dGPUContext_Free(context);
  Y3dGPUContext_Free(nullptr);
}

class GuiGPUContext : public GuiGLTest {
protected:
  // A linked program that does nothing.
  static GLuint Program()
  {
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char *source = "void main() { gl_FragColor = vec4(1.0); }";
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    return program;
  }
  static GLint Current()
  {
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
  }
};

// A program made current behind the record's back shows which binds reached
// GL: binding the bound program again, or null again, makes no call.
TEST_F(GuiGPUContext, OneUseProgramPerChange)
{
  Y3dGLSLProgram a = {Program()}, b = {Program()};
  Y3dGPUContext *record = Y3dGLContext_New();
  struct Step {
    Y3dGLSLProgram *Bind;
    GLuint Behind; // made current directly before the bind
    GLint Current; // after the bind
  } steps[] = {
      {&a, 0, (GLint)a.Program},
      {&a, 0, 0},                 // already bound: no call
      {&b, 0, (GLint)b.Program},
      {nullptr, a.Program, 0},
      {nullptr, a.Program, (GLint)a.Program}, // null already bound: no call
      {&a, 0, (GLint)a.Program},
  };
  int i = 0;
  for (const Step &s : steps) {
    glUseProgram(s.Behind);
    Y3dGL_ContextBindShader(record, s.Bind);
    EXPECT_EQ(Current(), s.Current) << "step " << i;
    EXPECT_EQ(record->BoundProgram, s.Bind) << "step " << i;
    i++;
  }
  glUseProgram(0);
  glDeleteProgram(a.Program);
  glDeleteProgram(b.Program);
  Y3dGPUContext_Free(record);
}

TEST_F(GuiGPUContext, FreeDestroysItsGLXContextAndMakesNoneCurrent)
{
  auto *info = (XVisualInfo *)visual->VisualInfo;
  GLXContext own = glXCreateContext(xy->XDisplay, info, nullptr, True);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(glXMakeCurrent(xy->XDisplay, window, own));
  Y3dGPUContext *record = Y3dGLContext_New();
  record->GLXContext = own;
  Y3dGPUContext_Free(record);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  // The fixture's context is made current again for its tear-down.
  ASSERT_TRUE(glXMakeCurrent(xy->XDisplay, window, context));
}

} // namespace gpucontext_test
