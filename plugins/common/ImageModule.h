// The module record functions of an image-file module, shared by the
// modules: each is a codec (probe, read and write over bytes in memory) and
// these functions move the bytes between the codec and the file record's
// path, stream or memory block.
#ifndef PLUGINS_COMMON_IMAGEMODULE_H
#define PLUGINS_COMMON_IMAGEMODULE_H

#include "yimage.h"

#include "ImageIO.h"

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct ImageCodec {
  const char *Name;                     // the format's name in the registry
  const char *const *Extensions;        // null-terminated, with the dot
  size_t ProbeBytes;                    // leading bytes Probe needs (at most 16)
  bool (*Probe)(const uint8_t *data, size_t size);
  int (*Read)(const uint8_t *data, size_t size, YpImage *image);
  int (*Write)(YpImage *image, std::vector<uint8_t> *bytes);
  // What the encoder writes: a save converts a copy of any other picture.
  const ImageIO_Holds *Holds;
  // Encodes into a sink, which a save to a path writes as the bytes come;
  // codecs without it encode into memory first.
  int (*WriteTo)(YpImage *image, ImageIO_Sink *sink) = nullptr;
};

// The codec of the module being built: each image-file module defines it, and
// the entry points of ImageModuleEntry.cpp register it when the host loads
// the module.
extern const ImageCodec ImageModule_Codec;

// Registers the module's record (the host keeps its own copy) and remembers
// it for ImageModule_Remove; 0, or -50 when the registry refuses it.
int ImageModule_Add(const ImageCodec *codec);
// Removes the registered record; 0.
int ImageModule_Remove();

// The record's functions. Open accepts a file whose first bytes the codec
// recognises (reading mode), and every file for writing. Load reads the
// memory block, else the open stream from its start, else the path. Save
// encodes into memory first, then hands the block to the caller (saves to
// memory), writes the open stream, or writes the path through a temporary
// file that then replaces it (as the bytes come when the codec can). A
// picture the codec does not hold is saved from a copy in the nearest
// format it holds (ImageIO_MakeSaveForm).
int32_t ImageModule_Open(YpImageFile *file, YpImage *image, int32_t mode);
int32_t ImageModule_Load(YpImageFile *file, YpImage *image);
int32_t ImageModule_Save(YpImageFile *file, YpImage *image, void *options);

#endif
