// SOFTIMAGE files as a whole: the header, the prototype block and the root
// node record, read from and written to an open file.
#include "softimageio/SoftimageIO.h"

#include <string.h>

#define SI_SOURCE "SOFTIMAGE/main"

namespace {

const char _Comment[80] = "YOLVANE-3D hierarchy export";

uint32_t _Tag(const char *letters)
{
  return (uint32_t)(uint8_t)letters[0] << 24 | (uint32_t)(uint8_t)letters[1] << 16 |
         (uint32_t)(uint8_t)letters[2] << 8 | (uint8_t)letters[3];
}

} // namespace

const uint8_t Y3dSI_Magic[4] = {0x53, 0x80, 0xF6, 0x34};

uint32_t Y3dSI_HeaderReadBinary(Y3dSIFile *f, float *version, char *comment)
{
  uint8_t magic[4];
  SI_READ(f, magic, 4);
  const float v = SI_F32(f);
  char text[80];
  SI_READ(f, text, 80);
  if (f->Failed || memcmp(magic, Y3dSI_Magic, 3) != 0 || magic[3] < 0x34 || magic[3] > 0x46)
    return 0;
  if (version)
    *version = v;
  SI_versionInput = v;
  if (v > Y3dSI_VERSION_NAME[6])
    printf("Warning, file version %g is later than file IO module version %g\n", v,
           Y3dSI_VERSION_NAME[6]);
  if (comment)
    strncpy(comment, text, 80);
  return SI_U32(f);
}

#undef SI_SOURCE
#define SI_SOURCE "SOFTIMAGE/Model"

Y3dModel *Y3dSI_NodeReadBinaryFile(const char *, Y3dSIFile *f)
{
  Y3dSIPrototype *prototype = nullptr;
  const uint32_t tag = Y3dSI_HeaderReadBinary(f, nullptr, nullptr);
  if (tag == _Tag("PROT")) {
    prototype = Y3dSI_PrototypeRead(f);
    if (!prototype || SI_U32(f) != _Tag("HRCH")) {
      Y3dSI_PrototypeFree(&prototype);
      return nullptr;
    }
  } else if (tag != _Tag("HRCH")) {
    return nullptr;
  }
  Y3dModel *root = _NodeReadBinary(f, nullptr, prototype);
  Y3dSI_PrototypeFree(&prototype);
  // A file holds one hierarchy: siblings that a root record names would
  // reach no scene and outlive whoever frees the root's branch.
  if (root && root->Node.NextSibling) {
    printf("%s() %s:%d  %sthe root record has siblings: they are not read%s\n", __func__, SI_SOURCE,
           __LINE__, YCodeYellow, YCodeNormal);
    fflush(stdout);
    Y3dNode *siblings = root->Node.NextSibling;
    root->Node.NextSibling = nullptr;
    Y3dSI_FreeTree(siblings); // with the reference the link held
  }
  if (root && f->Failed) {
    root->Node.Header.RefCnt++;
    Y3dSI_FreeTree(&root->Node);
    root = nullptr;
  }
  return root;
}

#undef SI_SOURCE
#define SI_SOURCE "SOFTIMAGE/main"

int32_t Y3dSI_FileWrite(FILE *file, Y3dNode *node)
{
  Y3dSIFile f;
  Y3dSIFile_InitWrite(&f, file);
  _Y3dSI_Write(&f, Y3dSI_Magic, 4, "Y3dSI_NewHeaderWriteBinary", SI_SOURCE, __LINE__);
  const float version = Y3dSI_VERSION_NAME[Y3dSI_VersionIndex()];
  _Y3dSI_WriteF32s(&f, &version, 1, "Y3dSI_NewHeaderWriteBinary", SI_SOURCE, __LINE__);
  SI_WRITE(&f, _Comment, 80);
  Y3dSIPrototype *prototype = Y3dSI_PrototypeForSave();
  if (!prototype)
    return YRES_NO_MEMORY;
  Y3dSI_PrototypeWrite(&f, prototype);
  SI_WRITE(&f, "HRCH", 4);
  const int written = Y3dSI_NodeWriteBinary(&f, node, prototype, 0);
  // The mappers lent to textures for the texture records go back.
  for (Y3d2DTexture *texture : f.LentMappers)
    if (texture->Mapper) {
      _Y_Delete(texture->Mapper);
      texture->Mapper = nullptr;
    }
  Y3dSI_PrototypeFree(&prototype);
  if (fflush(file) != 0)
    f.WriteFailed = true;
  return f.Overflow ? YRES_OVERFLOW : f.WriteFailed || !written ? YRES_WRITE_ERROR : 0;
}
