// The USD files plug-in: the token table its readers and writer share, the
// scene description tree the readers make (JSON nodes, see below), the text
// reader, the crate reader, the writer and the module functions.
//
// The tree is made of YJsNode records:
//   Name      base name of a property (before the first ':'), "interpolation"
//             or "elementSize" of metadata, the type word again for a prim
//   Prefix    value type of a property or type of a prim (YJS_PREFIX_BORROWED)
//   Type      1 properties, metadata, time samples; 2 prims and uniform ones
//   Extra     "uniform" on uniform properties (YJS_EXTRA_BORROWED)
//   Suffix    a prim's name; a property's second ':' component
//             (YJS_SUFFIX_BORROWED)
//   Suffix2   the rest of a property's name after its second ':', or a bare
//             word after the name (YJS_SUFFIX2_BORROWED)
//   Value, ValueKind, ValueCount: see the USD_VALUE_* kinds (YJS_VALUE_BORROWED)
//   TimeCode  time of a time-sample entry
// A text that equals an entry of _USD_Strings is that entry's pointer, marked
// borrowed (a borrowed Name has NameOwned 0), so consumers compare pointers.
#pragma once

#include "y3d/IO.h"
#include "ycore/Json.h"

#include <stdint.h>
#include <stdio.h>

#ifdef USDIO_MODULE
#define USDIO_EXPORT __attribute__((visibility("default")))
#else
#define USDIO_EXPORT
#endif

// Value kinds of tree nodes.
enum {
  USD_VALUE_TEXT = 0,     // owned text: plain values, time-sample values
  USD_VALUE_QUOTED = 2,   // text, owned or borrowed: quoted values after a bare '='
  USD_VALUE_TEXTS = 3,    // ValueCount owned text pointers ("token[]")
  USD_VALUE_INTS = 4,     // ValueCount int32_t ("int[]"; also unread lists, null)
  USD_VALUE_FLOATS = 11   // ValueCount floats, flat (tuples and matrices unpacked)
};

// Node kinds.
enum { USD_NODE_PROPERTY = 1, USD_NODE_PRIM = 2 };

// What the scene module's probe recognised, kept in Y3dIOFile.Reserved.
enum { USD_FILE_CRATE = 1, USD_FILE_TEXT = 2 };

// Indices of the 60 entries of _USD_Strings, in table order.
enum USDToken {
  USD_asset, USD_class, USD_def, USD_rel, USD_Scope, USD_SkelRoot, USD_Material, USD_Shader,
  USD_Xform, USD_Skeleton, USD_SkelAnimation, USD_Mesh, USD_GeomSubset, USD_elementSize,
  USD_inputs, USD_file, USD_file_timeSamples, USD_interpolation, USD_faceVarying, USD_vertex,
  USD_bool, USD_int_array, USD_color3f_array, USD_color4f_array, USD_float_array,
  USD_float2_array, USD_float3_array, USD_scales, USD_scales_timeSamples, USD_translations,
  USD_translations_timeSamples, USD_float4_array, USD_point3f_array, USD_normal3f_array,
  USD_quatf_array, USD_rotations, USD_rotations_timeSamples, USD_texCoord2f_array,
  USD_matrix4d_array, USD_faceVertexCounts, USD_faceVertexIndices, USD_indices, USD_points,
  USD_points_timeSamples, USD_normals, USD_token, USD_token_array, USD_uniform, USD_primvars,
  USD_primvars_Texture_uv, USD_primvars_Texture_uv_indices, USD_primvars_smoothWeight,
  USD_jointWeights, USD_jointIndices, USD_joints, USD_bindTransforms, USD_restTransforms,
  USD_material, USD_binding, USD_material_binding,
  USD_TOKEN_COUNT
};

extern "C" {
USDIO_EXPORT extern const char *const _USD_Strings[USD_TOKEN_COUNT];
}

// The token lookup table: 256 buckets of table pointers by word hash.
struct USDTokenBucket {
  const char **Entries;
  int64_t Count, Allocated;
};
struct USDTokenTable {
  USDTokenBucket Buckets[256];
};

// h = 0x811C9DC5, then h = h * 17 + byte for each byte (32-bit).
uint32_t _USD_TokenHash(const char *word, int64_t length);
// 0, or -60 when a bucket can not grow (the table is then freed).
int32_t _USD_TokenTableInit(USDTokenTable *table, const char *const *strings, int64_t count);
// The table's pointer of the word, or null when it is not a table word.
const char *_USD_TokenFind(const USDTokenTable *table, const char *word, int64_t length);
void _USD_TokenTableFree(USDTokenTable *table);

// What the text reader calls to show its progress; the plug-in's own calls
// the main program's progress indicator and a redraw of its windows.
struct USDProgress {
  int64_t (*Milliseconds)(void);
  void (*SetMessage)(const char *message);
  void (*Set)(float fraction);
  void (*Redraw)(void);
};
extern const USDProgress _USD_AppProgress;

// Deepest nesting of blocks the text reader takes; the writer writes no
// deeper.
constexpr int USD_MAX_DEPTH = 255;

// Where and why the text reader stopped: line and column count from 1.
struct USDReadError {
  int64_t Line = 0, Column = 0;
  char What[160] = "";
};

// The text reader: text[0..length) (NUL-terminated at length) into doc's
// root. 0, -14 (the text ends inside a block, a quoted text or a list), -15
// (a level closed at depth 0, a NUL byte inside the text), -18 (deeper than
// USD_MAX_DEPTH) or -60; error, when given, says where and why.
// progress may be null for the main program's.
int32_t _USDA_LoadFromMemory(const char *text, int64_t length, YJsDoc *doc,
                             const char *const *strings, const USDProgress *progress,
                             USDReadError *error = nullptr);

// The whole open file from its start into *data (malloc'ed, NUL-terminated
// at *size): 0, -60 when memory runs out, -112 when it can not be read.
int32_t _USD_FileLoad(FILE *file, char **data, int64_t *size);
// The same for text, which ends at its first NUL byte: the read stops at
// the end of the 1 MB chunk that holds one.
int32_t _USD_TextLoad(FILE *file, char **data, int64_t *size);

// The crate reader, run for files whose probe found the crate magic; the file
// is read from its start. Its result is the load's result.
int32_t _USD_CrateLoad(Y3dIOFile *context, void *sceneInOut);

extern "C" {
// The load behind the scene module: -132 without an open file; crate files
// to the crate reader, text files to the text reader and then into the scene
// *(Y3dScene **)sceneInOut (a new "USD Scene" when it holds null). A text the
// reader rejects builds nothing and gives the reader's result.
USDIO_EXPORT int32_t _USD_SceneLoad(Y3dIOFile *context, void *sceneInOut);
// The writer: the scene, a node with its whole branch, a node alone.
USDIO_EXPORT int32_t _USD_SceneSave(Y3dIOFile *context, Y3dScene *scene);
USDIO_EXPORT int32_t _USD_NodeHrcSave(FILE *file, Y3dIOFile *context, void *data, Y3dNode *node);
USDIO_EXPORT int32_t _USD_NodeSave(FILE *file, Y3dIOFile *context, void *data, Y3dNode *node);
// Index of the last '/' of the text, or -1.
USDIO_EXPORT int64_t _LastSlashPos(const char *text);
}

// The module functions of the three records.
uint8_t _IsModel(Y3dIOFile *context);
int32_t _ModelLoad(Y3dIOFile *context, void *destination);
int32_t _ModelSave(Y3dIOFile *context, void *node, int32_t one);
uint8_t _IsHrc(Y3dIOFile *context);
int32_t _HrcLoad(Y3dIOFile *context, void *destination);
int32_t _HrcSave(Y3dIOFile *context, void *node, int32_t one);
uint8_t _IsScene(Y3dIOFile *context);
int32_t _SceneLoad(Y3dIOFile *context, void *sceneInOut);
int32_t _SceneSave(Y3dIOFile *context, void *scene, int32_t one);

// The three module records as the plug-in registers them (icon still null).
extern const Y3dIOModule _USD_ModelModule, _USD_HrcModule, _USD_SceneModule;
