// Fuzzes the SOFTIMAGE hierarchy loader: whole files through the module's
// load function, in inline and prototype mode, with the scene library
// started so that joints, shaders and mapper classes are there. A loaded
// tree is saved again, which walks every record the reader made.
#include <stdint.h>
#include <stdio.h>

#include "softimageio/SoftimageIO.h"

// Diagnostics go to a closed stream while fuzzing; the library starts once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  Y3d_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  FILE *file = fmemopen((void *)data, size, "rb");
  if (!file)
    return 0;
  Y3dIOFile context = {};
  context.File = file;
  Y3dNode *root = nullptr;
  if (_NodeHrcLoad(&context, &root) == 0 && root) {
    if (FILE *out = fopen("/dev/null", "w")) {
      Y3dSI_FileWrite(out, root);
      fclose(out);
    }
    Y3dSI_FreeTree(root);
  }
  fclose(file);
  return 0;
}
