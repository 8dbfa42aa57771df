// A variant's dump files. The names come from scene files: nothing of them
// may leave the current directory or name a hidden file, neither may make
// the path grow unbounded, and a link of that name is not followed.
#include "GLSLMaterial.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

void _Y3dGLSL_DumpFileName(char *path, size_t size, const char *material, const char *variant,
                           char stage)
{
  enum { PART = 96 };
  char parts[2][PART + 1];
  const char *names[2] = {material ? material : "", variant ? variant : ""};
  for (int p = 0; p < 2; p++) {
    size_t n = 0;
    bool leading = true;
    for (const char *c = names[p]; *c && n < PART; c++, n++) {
      const bool separator = *c == '/' || *c == '\\';
      leading = leading && *c == '.';
      parts[p][n] = separator || leading || (unsigned char)*c < 0x20 ? '_' : *c;
    }
    parts[p][n] = 0;
  }
  snprintf(path, size, "%s_%s-%c.glsl", parts[0], parts[1], stage);
}

void _Y3dGLSL_DumpWrite(const char *material, const char *variant, char stage, const char *text)
{
  if (!text)
    return;
  char path[256];
  _Y3dGLSL_DumpFileName(path, sizeof path, material, variant, stage);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!f) {
    printf("fopen() failed: %s\n", strerrorname_np(errno) ? strerrorname_np(errno) : "?");
    if (fd >= 0)
      close(fd);
    return;
  }
  fwrite(text, 1, strlen(text), f);
  fclose(f);
}

