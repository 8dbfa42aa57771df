// The completeness report of the bound frame buffer: one text and log level
// per GL status, printed or handed to the image library's log hook.
#include "gl/FrameBufferStatus.h"
#include "gl/GLHeaders.h"
#include "yimage/Image.h"
#include "ygl/GPU.h"

#include <stdio.h>

const char *_YpGL_FramebufferStatusText(uint32_t status, int *level)
{
  struct Row {
    uint32_t Code;
    const char *Text;
  };
  // The codes are the values glCheckFramebufferStatus returns; the texts of the two EXT codes drop
  // that suffix.
  static const Row rows[] = {
      {0x8CA6, "GL_FRAMEBUFFER_BINDING"},
      {GL_FRAMEBUFFER_COMPLETE, "GL_FRAMEBUFFER_COMPLETE"},
      {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT"},
      {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT,
       "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT"},
      {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT, "GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS"},
      {GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT, "GL_FRAMEBUFFER_INCOMPLETE_FORMATS"},
      {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER"},
      {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER"},
      {GL_FRAMEBUFFER_UNSUPPORTED, "GL_FRAMEBUFFER_UNSUPPORTED"},
  };
  *level = status == GL_FRAMEBUFFER_COMPLETE ? 8 : 2;
  // The level was set before the search, so a status missing from the table still gets level 2
  // along with its null text.
  for (const Row &row : rows)
    if (row.Code == status)
      return row.Text;
  return nullptr;
}

uint32_t YpGL_CheckFramebufferStatus(const char *label, uint8_t reportComplete,
                                     uint8_t reportDimensions, uint8_t toStdout)
{
  // The status is that of the frame buffer bound to GL_FRAMEBUFFER at the time of the call, so the
  // caller must bind the one it means.
  uint32_t status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The flags silence only the report; the status is returned either way. A null label turns the
  // call into a plain query.
  if (!label || (status == GL_FRAMEBUFFER_COMPLETE && !reportComplete) ||
      (status == GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT && !reportDimensions))
    return status;
  int level = 0;
  const char *text = _YpGL_FramebufferStatusText(status, &level);
  if (toStdout) {
    // An unknown status is printed with its number, while the log hook gets the general text
    // alone. With no hook set and toStdout 0 nothing is reported.
    if (text)
      printf("%s%s", label, text);
    else
      printf("%s%s %d", label, "GL_FRAMEBUFFER_ERROR", (int)status);
    fflush(stdout);
  } else if (Yp_LogFunc)
    Yp_LogFunc(level, label, "%s", text ? text : "GL_FRAMEBUFFER_ERROR");
  return status;
}
