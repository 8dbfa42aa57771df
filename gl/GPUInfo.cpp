// The one-time probe of the GL version, vendor, limits and extensions that
// every GL drawer tests before it uses a texture target, a filter or a frame
// buffer.
#include "gl/GLHeaders.h"
#include "gl/GPUProbe.h"
#include "xy/Widget.h"
#include "ygl/GPU.h"

#include <stdio.h>
#include <string.h>

#include <string>

YpGPUInfo Yp_GPUInfo = {nullptr, nullptr, nullptr, 0, 1.0f, 0, 0, 0, 0};
int32_t YpGL_MAX_LIGHTS = 0;
int32_t YpGL_MAX_TEXTURE_UNITS = 0;
int32_t YpGL_MAX_TEXTURE_IMAGE_UNITS = 0;
uint8_t YpGL_ExtensionsInitialized = 0;

namespace {
// The extension string of the first context that had one, copied: GL's own
// string goes with its context, which the program may free and outlive.
std::string _ExtensionsText;
const char *_Extensions = nullptr;
// The vendor and renderer names the probe records, copied for the same
// reason.
std::string _Vendor, _Renderer;

const char *_Kept(std::string &copy, const GLubyte *text)
{
  if (!text)
    return nullptr;
  copy = (const char *)text;
  return copy.c_str();
}
} // namespace

bool _YpGL_ExtensionInList(const char *list, const char *name)
{
  if (!list || !name || !*name || strchr(name, ' '))
    return false;
  size_t length = strlen(name);
  for (const char *hit = strstr(list, name); hit; hit = strstr(hit + length, name)) {
    bool starts = hit == list || hit[-1] == ' ';
    bool ends = hit[length] == ' ' || hit[length] == '\0';
    if (starts && ends)
      return true;
  }
  return false;
}

bool _YpGL_VersionIsGL12(const char *version)
{
  int major = 0, minor = 0;
  if (!version || sscanf(version, "%d.%d", &major, &minor) != 2)
    return false;
  return major >= 2 || minor >= 2;
}

void _YpGL_ExtensionsReset(void)
{
  _Extensions = nullptr;
  YpGL_ExtensionsInitialized = 0;
}

int YpGL_ExtensionSupported(const char *name)
{
  if (!_Extensions)
    _Extensions = _Kept(_ExtensionsText, glGetString(GL_EXTENSIONS));
  return _YpGL_ExtensionInList(_Extensions, name);
}

int YpGL_SupportsGL12(void)
{
  return _YpGL_VersionIsGL12((const char *)glGetString(GL_VERSION));
}

int YpGL_InitExtensions(void)
{
  if (YpGL_ExtensionsInitialized)
    return -71;
  YpGPUInfo &info = Yp_GPUInfo;
  info.API = YpAPI_OpenGL;
  info.Vendor = _Kept(_Vendor, glGetString(GL_VENDOR));
  info.Renderer = _Kept(_Renderer, glGetString(GL_RENDERER));
  YpGL_ExtensionsInitialized = 1;
  glGetIntegerv(GL_MAX_LIGHTS, &YpGL_MAX_LIGHTS);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &YpGL_MAX_TEXTURE_UNITS);
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &YpGL_MAX_TEXTURE_IMAGE_UNITS);
  bool gl12 = YpGL_SupportsGL12();
  if (gl12)
    info.CapsA |= YPGPU_A_GL12;

  auto set = [](uint8_t &caps, uint8_t bit, bool on) { caps = on ? caps | bit : caps & ~bit; };
  if (YpGL_ExtensionSupported("GL_ARB_texture_border_clamp"))
    info.CapsB |= YPGPU_B_BORDER_CLAMP;
  if (YpGL_ExtensionSupported("GL_ARB_texture_rectangle"))
    info.CapsB |= YPGPU_B_TEXTURE_RECTANGLE;
  if (YpGL_ExtensionSupported("GL_ARB_texture_cube_map"))
    info.CapsB |= YPGPU_B_CUBE_MAP;
  if (YpGL_ExtensionSupported("GL_EXT_texture_filter_anisotropic")) {
    info.CapsB |= YPGPU_B_ANISOTROPIC;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &info.MaxAnisotropy);
  }
  if (gl12 || YpGL_ExtensionSupported("GL_EXT_texture_edge_clamp"))
    info.CapsB |= YPGPU_B_EDGE_CLAMP;
  if (gl12 || YpGL_ExtensionSupported("GL_EXT_separate_specular_color"))
    info.CapsB |= YPGPU_B_SEPARATE_SPECULAR;
  set(info.CapsB, YPGPU_B_TEXTURE_FLOAT, YpGL_ExtensionSupported("GL_ARB_texture_float"));
  set(info.CapsA, YPGPU_A_FRAMEBUFFER_OBJECT, YpGL_ExtensionSupported("GL_EXT_framebuffer_object"));
  if (YpGL_ExtensionSupported("GL_ARB_multisample"))
    info.CapsA |= YPGPU_A_MULTISAMPLE;
  return __builtin_popcount(info.CapsA) + __builtin_popcount(info.CapsB);
}
