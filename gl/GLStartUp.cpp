// The one-time GL start-up of the 3D display (rendering defaults, buffer
// flags, the capability probe and the features it makes available), the
// reset of a GPU information record and a dump of the GL state.
#include "gl/GLHeaders.h"
#include <GL/glx.h>

#include "y3d/Basics.h"
#include "ygl/Display.h"
#include "yrender/Rendering.h"

#include <stdio.h>
#include <string.h>

// Brings up the GL side of the renderer and offers a diagnostic view of its state. Y3dGL_Init sets
// the defaults and these two flags, then, if a context is current, probes the GPU and registers
// features from the capability bits in Yp_GPUInfo. Y3dp_RenderingHWInfoInit clears such a record,
// and Y3dGL_PrintState prints the current texture, capability and program state.
uint8_t Y3dGL_DoubleBufferOK = 0;
uint8_t Y3dGL_ZBufferOK = 0;

void Y3dGL_Init(void)
{
  Y3d_RenderingInit();
  // Both flags are set without asking GL, so they are 1 even when the function returns early for
  // lack of a context.
  Y3dGL_DoubleBufferOK = 1;
  Y3dGL_ZBufferOK = 1;
  // The probe reads the current context; without one there is nothing to
  // learn yet, and probing would mark the capabilities known.
  if (!glXGetCurrentContext())
    return;
  // Has to come before the capability bits are tested below.
  YpGL_InitExtensions();
  const YpGPUInfo &gpu = Yp_GPUInfo;
  if (gpu.CapsB & YPGPU_B_ANISOTROPIC)
    Y3dFeature_Register(1, "Anisotropic filtering");
  if (gpu.CapsB & YPGPU_B_TEXTURE_FLOAT)
    Y3dFeature_Register(1, "HDR textures");
  const bool multisample = gpu.CapsA & YPGPU_A_MULTISAMPLE;
  // Supersampling is listed whenever framebuffer objects exist, while multisampling also needs its
  // own bit; without framebuffer objects it can still be listed alone.
  if (gpu.CapsA & YPGPU_A_FRAMEBUFFER_OBJECT) {
    Y3dFeature_Register(1, "HDR rendering");
    Y3dFeature_Register(1, "VR / lens correction");
    Y3dFeature_Register(1, multisample ? "SSAA, MSAA" : "SSAA");
  } else if (multisample) {
    Y3dFeature_Register(1, "MSAA");
  }
}

void Y3dp_RenderingHWInfoInit(YpGPUInfo *info)
{
  info->API = nullptr;
  info->Vendor = info->Renderer = nullptr;
  // Clears just these three bits; the others in CapsA survive the reset.
  info->CapsA &= (uint8_t) ~(YPGPU_A_GL12 | YPGPU_A_FRAMEBUFFER_OBJECT | YPGPU_A_MULTISAMPLE);
  // A ratio of 1 means no anisotropic filtering.
  info->MaxAnisotropy = 1.0f;
  // Keeps the top bit and clears the seven capability bits below it.
  info->CapsB &= 0x80;
}

void Y3dGL_PrintState(const char *function, const char *file, int line)
{
  static const char *const green = "\033[32m", *const red = "\033[31m", *const normal = "\033[0m";
  struct Target {
    GLenum Target, Binding;
    const char *Name;
  };
  static const Target targets[] = {
    {GL_TEXTURE_1D, GL_TEXTURE_BINDING_1D, "1D"},
    {GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, "2D"},
    {GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D, "3D"},
    {GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, "CUBE_MAP"},
    {GL_TEXTURE_RECTANGLE, GL_TEXTURE_BINDING_RECTANGLE, "RECTANGLE"}};
  printf("OpenGL state at %s() %s:%d\n{\n", function, file, line);
  fflush(stdout);
  GLint active = GL_TEXTURE0;
  // Remembered because the loop has to switch units: texture bindings and enables are read for the
  // active unit only. It is restored after the loop, so the dump leaves the state as it found it.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (int unit = 0; unit < YpGL_MAX_TEXTURE_UNITS; unit++) {
    glActiveTexture((GLenum)(GL_TEXTURE0 + unit));
    if (GL_TEXTURE0 + unit == active)
      printf("%s>%sTx %d :", green, normal, unit);
    else
      printf(" Tx %d :", unit);
    for (const Target &t : targets) {
      GLint bound = 0;
      glGetIntegerv(t.Binding, &bound);
      const bool on = glIsEnabled(t.Target);
      // A target is skipped only when it is both disabled and unbound. A bound but disabled one is
      // printed as OFF, and shaders can still sample it, since the enable matters to
      // fixed-function texturing alone.
      if (!on && !bound)
        continue;
      if (on)
        printf("  GL_TEXTURE_%s  %sON%s", t.Name, green, normal);
      else
        printf("  %s %sOFF%s", t.Name, red, normal);
      printf(" bound to : %d", bound);
    }
    printf("\n");
  }
  glActiveTexture((GLenum)active);
  fflush(stdout);
  struct Capability {
    GLenum Cap;
    const char *Name;
  };
  static const Capability capabilities[] = {
    {GL_LIGHTING, "LIGHTING"},           {GL_BLEND, "BLEND"},
    {GL_DEPTH_TEST, "DEPTH_TEST"},       {GL_TEXTURE_GEN_S, "TEXTURE_GEN_S"},
    {GL_TEXTURE_GEN_T, "TEXTURE_GEN_T"}, {GL_TEXTURE_GEN_Q, "TEXTURE_GEN_Q"},
    {GL_TEXTURE_GEN_R, "TEXTURE_GEN_R"}, {GL_MULTISAMPLE_ARB, "MULTISAMPLE_ARB"}};
  for (const Capability &c : capabilities)
    if (glIsEnabled(c.Cap))
      printf(" %s\n", c.Name);
  fflush(stdout);
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  printf(" Active GLSL program ID: %d\n", program);
  // Reuses the name and enum pair for integer queries; these go through glGetIntegerv, not
  // glIsEnabled.
  static const Capability values[] = {{GL_UNPACK_ROW_LENGTH, "UNPACK_ROW_LENGTH"},
                                      {GL_UNPACK_ALIGNMENT, "UNPACK_ALIGNMENT"},
                                      {GL_MAX_TEXTURE_SIZE, "MAX_TEXTURE_SIZE"}};
  for (const Capability &v : values) {
    GLint value = 0;
    glGetIntegerv(v.Cap, &value);
    printf(" GL_%s: %d\n", v.Name, value);
  }
  printf("}\n");
  fflush(stdout);
}
