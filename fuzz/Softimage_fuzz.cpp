// Fuzzes the SOFTIMAGE hierarchy loader: whole files through the module's
// load function, in inline and prototype mode, with the scene library
// started so that joints, shaders and mapper classes are there. A loaded
// tree is saved again, which walks every record the reader made, and freed
// the way the program frees a hierarchy, so that what that leaves shows.
#include <stdint.h>
#include <stdio.h>

#include "SoftimageLoad.h"

// Diagnostics go to a closed stream while fuzzing; the library starts once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  Y3d_Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  Y3dNode *root = SoftimageLoad_Run(data, size);
  if (!root)
    return 0;
  if (FILE *out = fopen("/dev/null", "w")) {
    Y3dSI_FileWrite(out, root);
    fclose(out);
  }
  SoftimageLoad_Free(root);
  return 0;
}
