// The file names of a variant's dump files. The names come from scene files:
// nothing of them may leave the current directory or name a hidden file, and
// neither may make the path grow unbounded.
#include "GLSLMaterial.h"

#include <stdio.h>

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

