/* SOFTIMAGE binary hierarchy files (".hrc"): the format code of the
   softimageio module, also linked whole into its tests and fuzz target.

   Every record is a run of fields named by 16-bit tokens. A prototype block
   ("PROT") may fix the tokens of each record kind, the records then hold
   bare values; without one, every value follows its token and a token 0 ends
   the record. All numbers are big-endian. */
#ifndef SOFTIMAGEIO_SOFTIMAGEIO_H
#define SOFTIMAGEIO_SOFTIMAGEIO_H

#include "y3d.h"

#include <stdint.h>
#include <stdio.h>

#include <span>
#include <vector>

/* The files keep angles in radians, the scene in degrees. */
constexpr float Y3dSI_ToDegrees = 57.29578f, Y3dSI_ToRadians = 0.017453292f;

/* The prototype's 28 slots, in declared order. */
enum Y3dSISlot {
  Y3DSI_NODE, Y3DSI_FACE, Y3DSI_PATCH, Y3DSI_MESH, Y3DSI_POLYGON, Y3DSI_VERTEX_NODE,
  Y3DSI_EDGE, Y3DSI_VERTEX, Y3DSI_SPLINE, Y3DSI_CV, Y3DSI_SLOT10, Y3DSI_SLOT11,
  Y3DSI_MATERIAL, Y3DSI_TEXTURE3D, Y3DSI_TEXTURE2D, Y3DSI_PHYSICAL, Y3DSI_DYNAJOINT,
  Y3DSI_ENVELOPE, Y3DSI_ENVELOPE_VERTEX, Y3DSI_CLUSTER, Y3DSI_METABALL1, Y3DSI_METABALL2,
  Y3DSI_METABALL3, Y3DSI_METABALL4, Y3DSI_NURBS_CRV, Y3DSI_NURBS_SRF, Y3DSI_NURBS_COMPCRV,
  Y3DSI_UDF, Y3DSI_NUM_SLOTS
};

/* The prototype: per slot a token count (the final 0 included) and a token
   list; a slot without a list is absent. */
typedef struct Y3dSIPrototype {
  int16_t Counts[Y3DSI_NUM_SLOTS];
  uint16_t *Lists[Y3DSI_NUM_SLOTS];
} Y3dSIPrototype;

/* An open file being read or written. A short read marks the file failed:
   every later read gives zeros and every field loop stops, so the load ends
   with READ_ERROR. A short write marks the save failed. */
typedef struct Y3dSIFile {
  FILE *File;
  int64_t Left;                   /* bytes left to read */
  bool Failed;                    /* a read came short */
  bool WriteFailed;               /* a write came short */
  bool Overflow;                  /* a count did not fit its 16-bit field */
  int64_t EmptyRecords;           /* records read that held no bytes */
  std::vector<Y3d2DTexture *> LentMappers; /* textures the writer gave a mapper */
} Y3dSIFile;

/* Settings, exported by the module. */
extern "C" {
extern int Y3dSI_VERSION;              /* index into Y3dSI_VERSION_NAME of the version written */
extern const float Y3dSI_VERSION_NAME[7];
extern float SI_versionInput;          /* version of the last header read */
extern uint8_t Y3dSI_NORMAL;           /* written vertex nodes carry normals */
extern int Y3dSI_FM, Y3dSI_FD;
extern uint8_t Y3dSI_WRITE_ANIMATION;
}

/* ---- Files and fields (FieldIO.cpp) ---- */
void Y3dSIFile_InitRead(Y3dSIFile *f, FILE *file);
void Y3dSIFile_InitWrite(Y3dSIFile *f, FILE *file);

/* Reads and writes that report under the caller's name and source. */
void _Y3dSI_Read(Y3dSIFile *f, void *data, int64_t size, const char *function, const char *source,
                 int line);
uint16_t _Y3dSI_ReadU16(Y3dSIFile *f, const char *function, const char *source, int line);
uint32_t _Y3dSI_ReadU32(Y3dSIFile *f, const char *function, const char *source, int line);
float _Y3dSI_ReadF32(Y3dSIFile *f, const char *function, const char *source, int line);
void _Y3dSI_ReadF32s(Y3dSIFile *f, float *values, int n, const char *function, const char *source,
                     int line);
void _Y3dSI_Skip(Y3dSIFile *f, int64_t size, const char *function, const char *source, int line);
void _Y3dSI_Write(Y3dSIFile *f, const void *data, int64_t size, const char *function,
                  const char *source, int line);
void _Y3dSI_WriteU16(Y3dSIFile *f, uint16_t value, const char *function, const char *source,
                     int line);
void _Y3dSI_WriteU32(Y3dSIFile *f, uint32_t value, const char *function, const char *source,
                     int line);
void _Y3dSI_WriteF32s(Y3dSIFile *f, const float *values, int n, const char *function,
                      const char *source, int line);
/* A count of records that follow, in a signed 16-bit field: a count that
   does not fit marks the save failed, since the records would not read back. */
void _Y3dSI_WriteCount16(Y3dSIFile *f, int64_t count, const char *function, const char *source,
                         int line);

/* Values from a file that size what the scene builds from them later, with
   nothing in the file to justify them: a SOFTIMAGE file gets at most so
   many poly groups per mesh, tessellated points per spline and texture
   repeats per direction. */
enum {
  Y3DSI_MAX_POLYGROUPS = 1024,
  Y3DSI_MAX_SPLINE_POINTS = 1 << 22,
  Y3DSI_MAX_TEXTURE_REPEATS = 1024
};
/* value, or limit with a diagnostic naming what when value is above it. */
int64_t _Y3dSI_Limit(int64_t value, int64_t limit, const char *what, const char *function,
                     const char *source, int line);

/* The same with the calling function, the file's SI_SOURCE and the line. */
#define SI_READ(f, data, size) _Y3dSI_Read(f, data, size, __func__, SI_SOURCE, __LINE__)
#define SI_U16(f) _Y3dSI_ReadU16(f, __func__, SI_SOURCE, __LINE__)
#define SI_I16(f) ((int16_t)_Y3dSI_ReadU16(f, __func__, SI_SOURCE, __LINE__))
#define SI_U32(f) _Y3dSI_ReadU32(f, __func__, SI_SOURCE, __LINE__)
#define SI_I32(f) ((int32_t)_Y3dSI_ReadU32(f, __func__, SI_SOURCE, __LINE__))
#define SI_F32(f) _Y3dSI_ReadF32(f, __func__, SI_SOURCE, __LINE__)
#define SI_F32S(f, v, n) _Y3dSI_ReadF32s(f, v, n, __func__, SI_SOURCE, __LINE__)
#define SI_SKIP(f, n) _Y3dSI_Skip(f, n, __func__, SI_SOURCE, __LINE__)
#define SI_LIMIT(value, limit, what) _Y3dSI_Limit(value, limit, what, __func__, SI_SOURCE, __LINE__)
#define SI_WRITE(f, data, size) _Y3dSI_Write(f, data, size, __func__, SI_SOURCE, __LINE__)
#define SI_W16(f, v) _Y3dSI_WriteU16(f, (uint16_t)(v), __func__, SI_SOURCE, __LINE__)
#define SI_WCOUNT16(f, n) _Y3dSI_WriteCount16(f, n, __func__, SI_SOURCE, __LINE__)
#define SI_W32(f, v) _Y3dSI_WriteU32(f, (uint32_t)(v), __func__, SI_SOURCE, __LINE__)
#define SI_WF32(f, v)                                                                  \
  do {                                                                                 \
    const float _value = (v);                                                          \
    _Y3dSI_WriteF32s(f, &_value, 1, __func__, SI_SOURCE, __LINE__);                    \
  } while (0)
#define SI_WF32S(f, v, n) _Y3dSI_WriteF32s(f, v, n, __func__, SI_SOURCE, __LINE__)

/* The field loop of one record of a slot: the prototype's list when the slot
   has one (stopping at its 0 or at its count), else tokens read from the
   file up to a 0. Next gives 0 at the end, and once the file failed. */
class Y3dSIFields {
public:
  Y3dSIFields(Y3dSIFile *f, const Y3dSIPrototype *prototype, int slot);
  uint16_t Next();
  bool Inline() const { return !List; }

private:
  Y3dSIFile *F;
  const uint16_t *List = nullptr;
  int64_t Count = 0, Index = 0;
};

/* Whether the slot has a token list to read by. */
bool Y3dSI_PrototypeHasList(const Y3dSIPrototype *prototype, int slot);
/* The tokens a writer writes for a slot: the slot's list up to its 0 or its
   count, empty for a slot without a list. */
std::span<const uint16_t> Y3dSI_WriteTokens(const Y3dSIPrototype *prototype, int slot);

/* Reads count records of a kind with read(i), stopping when the file
   fails. Records that hold no bytes (a prototype may give a kind no fields)
   are all alike; more than Y3DSI_MAX_EMPTY_RECORDS of them in one file mark
   it corrupt rather than making millions of empty records from a few bytes. */
enum { Y3DSI_MAX_EMPTY_RECORDS = 4096 };
template <class Read> void Y3dSI_ReadRecords(Y3dSIFile *f, int64_t count, Read &&read)
{
  for (int64_t i = 0; i < count && !f->Failed; i++) {
    const int64_t before = f->Left;
    read(i);
    if (f->Left == before && ++f->EmptyRecords > Y3DSI_MAX_EMPTY_RECORDS) {
      f->Failed = true;
      return;
    }
  }
}

int Y3dSI_FileSkipField(Y3dSIFile *f, uint16_t token);
char *Y3dSI_StringReadBinary(Y3dSIFile *f);
char *Y3dSI_StringReadAscii(Y3dSIFile *f);
int Y3dSI_StringWriteBinary(Y3dSIFile *f, const char *string);
/* Prints the writer's complaint about a token it does not know. */
void Y3dSI_IllegalToken(const char *format, const char *source, int line, uint16_t token);

/* User data fields. */
typedef struct Y3dSIUserData {
  char *Name;
  int16_t Field2;
  int16_t Field4;
  int16_t Field3;
} Y3dSIUserData;
Y3dSIUserData *Y3dSI_UDFReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_UDFWriteBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype, const Y3dSIUserData *udf);
void Y3dSI_UDFFree(Y3dSIUserData *udf);
/* Reads a user data field and drops it. */
void Y3dSI_UDFSkip(Y3dSIFile *f, const Y3dSIPrototype *prototype);

/* ---- Prototypes (Prototype.cpp) ---- */
/* The version written: Y3dSI_VERSION held to the versions there are. */
int Y3dSI_VersionIndex(void);
Y3dSIPrototype *Y3dSI_PrototypeNew(void);
void Y3dSI_PrototypeFree(Y3dSIPrototype **prototype);
int Y3dSI_PrototypeInitSpline(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitNurbsCrv(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitFace(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitMesh(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitPatch(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitNurbsSrf(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitNurbsCompCrv(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitMaterial(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitTexture(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitTexture3D(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitPhysical(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitJoint(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitEnvelopeData(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitEnvelopeVertex(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitCluster(Y3dSIPrototype **prototype, int create);
int Y3dSI_PrototypeInitMetaball(Y3dSIPrototype **prototype, int create);
/* The node list of the version written, and the whole prototype the saver
   writes (the node list and every builder's lists); null without memory. */
int Y3dSI_PrototypeInitNode(Y3dSIPrototype **prototype, int create);
Y3dSIPrototype *Y3dSI_PrototypeForSave(void);
Y3dSIPrototype *Y3dSI_PrototypeRead(Y3dSIFile *f);
int Y3dSI_PrototypeWrite(Y3dSIFile *f, const Y3dSIPrototype *prototype);
/* The slot of a kind token, or -1 for an illegal kind. */
int Y3dSI_SlotOfKind(uint16_t kind);

/* ---- Splines (Spline.cpp) ---- */
Y3dSpline *Y3dSI_SplineReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_SplineWriteBinary(Y3dSIFile *f, const Y3dSpline *spline, const Y3dSIPrototype *prototype);

/* ---- Materials and textures (Material.cpp) ---- */
Y3dMaterial *Y3dSI_MaterialReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_MaterialWriteBinary(Y3dSIFile *f, const Y3dMaterial *material,
                              const Y3dSIPrototype *prototype);
Y3d2DTexture *Y3dSI_2DTextureReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype,
                                        float *amounts);
int Y3dSI_2DTextureWriteBinary(Y3dSIFile *f, const Y3d2DTexture *texture,
                               const Y3dSIPrototype *prototype);
void *Y3dSI_3DTextureReadBinary(void);

/* ---- Meshes and faces (Mesh.cpp) ---- */
Y3dMesh *Y3dSI_MeshReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_MeshWriteBinary(Y3dSIFile *f, Y3dMesh *mesh, const Y3dSIPrototype *prototype);
Y3dFace *SI_FaceReadBinary(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int SI_FaceWriteBinary(Y3dSIFile *f, const Y3dFace *face, const Y3dSIPrototype *prototype);

/* ---- Node tree (Node.cpp) ---- */
Y3dModel *_NodeReadBinary(Y3dSIFile *f, Y3dNode *parent, const Y3dSIPrototype *prototype);
int Y3dSI_NodeWriteBinary(Y3dSIFile *f, Y3dNode *node, const Y3dSIPrototype *prototype,
                          int writeSiblings);

/* Chunks read and dropped: they keep nothing and return 0. */
int Y3dSI_PhysPropertiesReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_OldEnvelopeReadBinaryChunk(Y3dSIFile *f);
int _EnvelopeReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_IKReadBinaryChunk(Y3dSIFile *f);
int Y3dSI_DynajntpropReadBinaryChunk(Y3dSIFile *f, const Y3dSIPrototype *prototype);
int Y3dSI_ClustersReadBinaryChunk(Y3dSIFile *f, int modelType, const Y3dSIPrototype *prototype);

/* Frees a tree read from a file: the node, its branch and its next siblings
   with theirs, each node taking one reference with it. */
void Y3dSI_FreeTree(Y3dNode *node);

/* ---- Files (File.cpp) ---- */
/* The first word of a binary file, the one the writer writes. */
extern const uint8_t Y3dSI_Magic[4];
uint32_t Y3dSI_HeaderReadBinary(Y3dSIFile *f, float *version, char *comment);
/* Reads a whole file from its header; the root (not yet referenced) or null.
   A file cut short gives null and sets the file failed. */
Y3dModel *Y3dSI_NodeReadBinaryFile(const char *path, Y3dSIFile *f);
/* Writes the node's branch (not its siblings) into the open file: 0,
   OVERFLOW when a list is too long for the format, or WRITE_ERROR after a
   short write. */
int32_t Y3dSI_FileWrite(FILE *file, Y3dNode *node);

/* The module's functions. */
extern "C" {
uint8_t _NodeHrcIsSOFTIMAGEData(Y3dIOFile *context);
int32_t _NodeHrcLoad(Y3dIOFile *context, void *result);
int32_t _NodeHrcSave(Y3dIOFile *context, void *node, int32_t writeFlag);
}
extern const Y3dIOModule Y3dSI_Module;

#endif
