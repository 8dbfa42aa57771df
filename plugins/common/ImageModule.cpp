// The module record functions of the image-file modules: probe, load and
// save over the file record's path, stream or memory block.
#include "ImageModule.h"

#include "ImageIO.h"

#include "ycore/File.h"
#include "ycore/Result.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

namespace {

// One module per loaded library: its codec and the host's record.
const ImageCodec *_Codec = nullptr;
YpImageFormat *_Registered = nullptr;

// Up to size leading bytes of the file; -112 when there is nothing to read.
int _Head(YpImageFile *file, uint8_t *head, size_t size, size_t *got)
{
  *got = 0;
  if (file->FromMemory) {
    // DataSize is signed, so a negative size is refused before the cast to size_t below would turn
    // it into a huge count.
    if (!file->Data || file->DataSize < 0)
      return YRES_CANNOT_READ_SOURCE;
    *got = std::min(size, (size_t)file->DataSize);
    memcpy(head, file->Data, *got);
    return YRES_SUCCESS;
  }
  // An open stream wins over the path; the null result when neither is set is reported like a
  // failed fopen.
  FILE *in = file->File ? file->File : file->Path ? fopen(file->Path, "rb") : nullptr;
  if (!in)
    return YRES_CANNOT_OPEN_FILE;
  rewind(in);
  *got = fread(head, 1, size, in);
  // The caller's stream stays open and goes back to its start, so the probe leaves no offset
  // behind; a stream opened here is closed.
  if (in == file->File)
    rewind(in);
  else
    fclose(in);
  return YRES_SUCCESS;
}

// Writes the whole block to a stream the caller owns.
int _WriteStream(FILE *out, const std::vector<uint8_t> &bytes)
{
  // Cleared first so that an ENOSPC left by an earlier call is not taken for the cause of this
  // failure.
  errno = 0;
  // The flush pushes out what stdio still buffers, so a full disk shows up here and not after
  // success was reported.
  if (fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fflush(out) != 0)
    return errno == ENOSPC ? YRES_NO_SPACE : YRES_WRITE_ERROR;
  return YRES_SUCCESS;
}

} // namespace

int ImageModule_Add(const ImageCodec *codec)
{
  YpImageFormat definition = {};
  definition.Name = (char *)codec->Name;
  definition.Size = sizeof definition;
  definition.Extensions = codec->Extensions;
  definition.Icon = YpIcon_FileImage;
  definition.Open = ImageModule_Open;
  definition.NeedsFileStream = 1;
  definition.Load = ImageModule_Load;
  definition.Save = ImageModule_Save;
  // Set before the registration, because Open, Load and Save all go through _Codec and may be
  // called once the host has the record.
  _Codec = codec;
  _Registered = YpImage_IOModuleAdd(&definition);
  if (!_Registered)
    return YRES_COULD_NOT_INIT;
  // The first module registered makes the shared icon: it gets it too.
  if (!_Registered->Icon)
    _Registered->Icon = YpIcon_FileImage;
  return YRES_SUCCESS;
}

int ImageModule_Remove()
{
  if (_Registered)
    YpImage_IOModuleRemove(_Registered, 1);
  _Registered = nullptr;
  return YRES_SUCCESS;
}

int32_t ImageModule_Open(YpImageFile *file, YpImage *, int32_t mode)
{
  // Writing is accepted before the file is looked at, so this mode also works with a null file.
  if (mode == YpIMAGEFILE_WRITE)
    return YRES_SUCCESS;
  if (mode != YpIMAGEFILE_READ || !file)
    return YRES_UNSUPPORTED_OPERATION;
  uint8_t head[16];
  size_t got;
  // Reads no more than the 16 bytes of head, whatever ProbeBytes says. A shorter file is no error:
  // Probe gets the count really read.
  if (int rc = _Head(file, head, std::min(sizeof head, _Codec->ProbeBytes), &got))
    return rc;
  return _Codec->Probe(head, got) ? YRES_SUCCESS : YRES_UNRECOGNIZED_FORMAT;
}

int32_t ImageModule_Load(YpImageFile *file, YpImage *image)
{
  if (!file || !image)
    return YRES_INVALID_PARAMETERS;
  if (file->FromMemory) {
    if (!file->Data || file->DataSize < 0)
      return YRES_CANNOT_READ_SOURCE;
    return _Codec->Read((const uint8_t *)file->Data, (size_t)file->DataSize, image);
  }
  char *bytes = nullptr;
  int64_t size = 0;
  int result = file->File   ? YFile_OpenFileLoad(file->File, &bytes, &size)
               : file->Path ? YFile_Load(file->Path, &bytes, &size)
                            : YRES_CANNOT_OPEN_FILE;
  if (result == YRES_SUCCESS) {
    // Drops a reason left by an earlier read, so the message below can only name this one's.
    ImageIO_TakeRefusal();
    result = _Codec->Read((const uint8_t *)bytes, (size_t)size, image);
    // A file refused for what it holds is named with the reason.
    std::string why = ImageIO_TakeRefusal();
    if (result != YRES_SUCCESS && !why.empty()) {
      fflush(stdout);
      fprintf(stderr, "%s: %s: %s\n", file->Path ? file->Path : _Codec->Name, _Codec->Name, why.c_str());
    }
  }
  free(bytes);
  return result;
}

int32_t ImageModule_Save(YpImageFile *file, YpImage *image, void *)
{
  if (!file || !image)
    return YRES_INVALID_PARAMETERS;
  ImageIO_SaveForm form;
  if (int rc = ImageIO_MakeSaveForm(image, *_Codec->Holds, file->Path, &form))
    return rc;
  // From here on image may be the converted copy that form owns, so form has to live until the
  // encoder is done.
  image = form.Image;
  if (_Codec->WriteTo && !file->FromMemory && !file->File) {
    ImageIO_Sink sink(file->Path);
    int rc = _Codec->WriteTo(image, &sink);
    // The sink's own error comes first, since a failed write may be why the codec gave up; then
    // the codec's code. Finish runs only when both are clear.
    return sink.Error() ? sink.Error() : rc ? rc : sink.Finish();
  }
  std::vector<uint8_t> bytes;
  if (int rc = _Codec->Write(image, &bytes))
    return rc;
  if (file->FromMemory) {
    // An empty result still asks for 1 byte: malloc(0) may return null, which would read as out of
    // memory.
    void *block = malloc(std::max<size_t>(bytes.size(), 1));
    if (!block)
      return YRES_NO_MEMORY;
    memcpy(block, bytes.data(), bytes.size());
    // The malloc'ed block now belongs to the caller through the file record; nothing here frees
    // it.
    file->Data = block;
    file->DataSize = (int64_t)bytes.size();
    return YRES_SUCCESS;
  }
  if (file->File)
    return _WriteStream(file->File, bytes);
  return ImageIO_WriteFile(file->Path, bytes.data(), bytes.size());
}
