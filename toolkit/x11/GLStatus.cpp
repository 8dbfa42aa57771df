// The GL error check: one glGetError, printed and logged by name.
#include <GL/gl.h>
#include <stdio.h>

#include "ycore/Log.h"
#include "xy/GL.h"

// Takes one pending GL error, gives it a name, and reports it to standard output, to a replaceable
// log function, or to both. A code without a name is returned but not reported, and the absence of
// an error is reported only on request. The log pointer may be set to null, which turns logging
// off.
void (*XyGL_LogFunc)(int level, const char *prefix, const char *format, ...) = YStr_Log;

namespace {

const char *_ErrorName(GLenum error)
{
  switch (error) {
  case 0x0500: return "GL_INVALID_ENUM";
  case 0x0501: return "GL_INVALID_VALUE";
  case 0x0502: return "GL_INVALID_OPERATION";
  case 0x0503: return "GL_STACK_OVERFLOW";
  case 0x0504: return "GL_STACK_UNDERFLOW";
  case 0x0505: return "GL_OUT_OF_MEMORY";
  case 0x0506: return "GL_INVALID_FRAMEBUFFER_OPERATION";
  case 0x8031: return "GL_TABLE_TOO_LARGE";
  default: return nullptr;
  }
}

} // namespace

uint32_t XyGL_CheckStatus(const char *function, const char *file, int line,
                          uint8_t reportNoError, uint8_t print, uint8_t log, const char *label,
                          const char *text)
{
  // Reading the error also clears it, so callers must use the returned code rather than ask GL
  // again.
  GLenum error = glGetError();
  const char *name = _ErrorName(error);
  bool none = error == GL_NO_ERROR && reportNoError;
  if (print && name)
    printf("%s() %s:%d  [%s%s%s]  %s - %s%s%s", function, file, line, YCodeWhite, label,
           YCodeNormal, text, YCodeYellow, name, YCodeNormal);
  else if (print && none)
    printf("%s() %s:%d  [%s%s%s]  %s - GL_NO_ERROR", function, file, line, YCodeWhite, label,
           YCodeNormal, text);
  // Errors go out at level 2, a requested GL_NO_ERROR at level 8.
  if (log && XyGL_LogFunc && (name || none))
    XyGL_LogFunc(name ? 2 : 8, label, "%s() %s:%d  %s - %s", function, file, line, text,
                 name ? name : "GL_NO_ERROR");
  return error;
}
