// JPEG reading and writing on libjpeg-turbo, from and to memory.
#include "JPEG.h"

#include "../common/ImageIO.h"

#include "ycore/Resource.h"
#include "ycore/Result.h"

#include <limits.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>

// jpeglib.h first: its configuration decides which messages jerror.h lists.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's error manager, with the way back to the caller. Warnings that
// compressed data is missing (the data ends early, a scan runs into a marker
// or loses its restart markers, a code that decodes to nothing) fail the
// load instead of leaving the rest of the picture gray; the others (stray
// bytes between segments, unusual but readable headers) are passed over.
struct _Errors {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
  int Result;
};

// Corrupt progressive files can hold endless scans; real files have a few
// dozen at most.
constexpr int _MaxScans = 1000;

void _ErrorExit(j_common_ptr cinfo)
{
  _Errors *errors = (_Errors *)cinfo->err;
  if (errors->Result == YRES_SUCCESS)
    errors->Result = cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? YRES_NO_MEMORY
                                                                 : YRES_FILE_CORRUPTED;
  char reason[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, reason);
  ImageIO_Refuse(errors->Result, "%s", reason);
  longjmp(errors->Jump, 1);
}

void _EmitMessage(j_common_ptr cinfo, int level)
{
  if (level != -1)
    return;
  switch (cinfo->err->msg_code) {
  case JWRN_JPEG_EOF:
  case JWRN_HIT_MARKER:
  case JWRN_MUST_RESYNC:
  case JWRN_HUFF_BAD_CODE:
  case JWRN_ARITH_BAD_CODE:
    ((_Errors *)cinfo->err)->Result = YRES_PREMATURE_END;
    _ErrorExit(cinfo);
    break;
  default:
    break;
  }
}

// Whether the compressed data after the frame's first scan header can hold
// that scan at all. A Huffman code is at least one bit long, so a sequential
// scan takes at least two bits per block (its DC difference and one AC code),
// and a progressive DC scan, first or refining, one bit. That bounds the
// pixels a file of a given size may claim, as zlib's ratio bounds PNG's.
// Progressive AC scans (end-of-band runs) and arithmetic coding have no
// useful bound: for them only the pixel-memory limit applies.
bool _DataCanHoldFirstScan(const jpeg_decompress_struct *cinfo)
{
  if (cinfo->arith_code || cinfo->Ss != 0)
    return true;
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo->comps_in_scan; i++) {
    const jpeg_component_info *c = cinfo->cur_comp_info[i];
    blocks += (uint64_t)c->width_in_blocks * c->height_in_blocks;
  }
  const uint64_t bitsPerBlock = cinfo->progressive_mode || cinfo->Se == 0 ? 1 : 2;
  return (uint64_t)cinfo->src->bytes_in_buffer * 8 >= blocks * bitsPerBlock;
}

void _OutputMessage(j_common_ptr) {}

void _CountScans(j_common_ptr cinfo)
{
  if (((j_decompress_ptr)cinfo)->input_scan_number > _MaxScans)
    _ErrorExit(cinfo);
}

void _InitErrors(_Errors *errors)
{
  jpeg_std_error(&errors->Manager);
  errors->Manager.error_exit = _ErrorExit;
  errors->Manager.emit_message = _EmitMessage;
  errors->Manager.output_message = _OutputMessage;
  errors->Result = YRES_SUCCESS;
}

// The orientation an EXIF block (an APP1 marker) gives the picture, 1 when
// it gives none: the Orientation entry of the first directory of the TIFF
// structure that follows "Exif\0\0".
int _ExifOrientation(const jpeg_decompress_struct *cinfo)
{
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    const uint8_t *d = m->data + 6;
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 || memcmp(m->data, "Exif\0\0", 6) != 0)
      continue;
    size_t size = m->data_length - 6;
    bool little = d[0] == 'I' && d[1] == 'I';
    if (!little && !(d[0] == 'M' && d[1] == 'M'))
      continue;
    auto u16 = [&](size_t at) {
      return (uint32_t)(little ? d[at] | d[at + 1] << 8 : d[at] << 8 | d[at + 1]);
    };
    auto u32 = [&](size_t at) { return u16(little ? at + 2 : at) << 16 | u16(little ? at : at + 2); };
    uint32_t directory = u32(4);
    if (u16(2) != 42 || directory > size - 2)
      continue;
    size_t entries = (size_t)u16(directory);
    for (size_t i = 0; i < entries && directory + 2 + 12 * (i + 1) <= size; i++) {
      size_t entry = directory + 2 + 12 * i;
      if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) >= 1) // SHORT
        return (int)u16(entry + 8);
    }
  }
  return 1;
}

// Decoding under libjpeg's long jump: everything that outlives a jump lives
// in the caller's frame.
int _Decode(jpeg_decompress_struct *cinfo, _Errors *errors, const uint8_t *data, size_t size,
            YpImage *image)
{
  if (setjmp(errors->Jump))
    return errors->Result;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = (long)std::min<int64_t>(ImageIO_MaxPixelBytes, LONG_MAX);
  jpeg_progress_mgr *progress = (jpeg_progress_mgr *)(*cinfo->mem->alloc_small)(
      (j_common_ptr)cinfo, JPOOL_PERMANENT, sizeof(jpeg_progress_mgr));
  progress->progress_monitor = _CountScans;
  cinfo->progress = progress;
  jpeg_mem_src(cinfo, data, (unsigned long)size);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  if (!_DataCanHoldFirstScan(cinfo))
    return YRES_PREMATURE_END;

  int32_t pixelType;
  switch (cinfo->jpeg_color_space) {
  case JCS_GRAYSCALE:
    cinfo->out_color_space = JCS_GRAYSCALE;
    pixelType = YpPIXEL_GRAY;
    break;
  case JCS_YCbCr:
  case JCS_RGB:
    cinfo->out_color_space = JCS_RGB;
    pixelType = YpPIXEL_RGB;
    break;
  case JCS_CMYK:
  case JCS_YCCK:
    cinfo->out_color_space = JCS_CMYK;
    pixelType = YpPIXEL_RGB;
    break;
  default:
    return ImageIO_Refuse(YRES_UNSUPPORTED_FORMAT, "colour space %d is not supported",
                          (int)cinfo->jpeg_color_space);
  }
  YpPixelBuffer *buffer;
  int channels = pixelType == YpPIXEL_GRAY ? 1 : 3;
  if (int rc = ImageIO_NewPixels(image, cinfo->image_width, cinfo->image_height, pixelType,
                                 channels, YRESTYPE_UINT8, &buffer))
    return rc;
  jpeg_start_decompress(cinfo);
  bool inks = cinfo->out_color_space == JCS_CMYK;
  if (cinfo->output_components != (inks ? 4 : channels) ||
      cinfo->output_width != (JDIMENSION)image->Width ||
      cinfo->output_height != (JDIMENSION)image->Height)
    return YRES_FILE_CORRUPTED;
  JSAMPARRAY inkRow = inks ? (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                                         cinfo->output_width * 4, 1)
                           : nullptr;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = ImageIO_Row(buffer, cinfo->output_scanline);
    jpeg_read_scanlines(cinfo, inks ? inkRow : &row, 1);
    if (inks)
      ImageIO_InksToRGB<uint8_t>(inkRow[0], 4, row, 3, cinfo->output_width,
                                 cinfo->saw_Adobe_marker);
  }
  // Whatever follows the last scan line is not needed.
  return ImageIO_Orient(image, _ExifOrientation(cinfo));
}

// The libjpeg input layout of a buffer, or JCS_UNKNOWN. GRAYA8 is packed to
// gray row by row.
J_COLOR_SPACE _InputSpace(const YpPixelFormat &f)
{
  if (f.ComponentType != YRESTYPE_UINT8)
    return JCS_UNKNOWN;
  switch (f.PixelType) {
  case YpPIXEL_GRAY:
  case YpPIXEL_GRAYA:
    return JCS_GRAYSCALE;
  case YpPIXEL_RGB:
    return f.Channels == 4 ? JCS_EXT_RGBX : JCS_RGB;
  case YpPIXEL_RGBA:
    return JCS_EXT_RGBA;
  default:
    return JCS_UNKNOWN;
  }
}

struct _Output {
  unsigned char *Data;
  unsigned long Size;
  uint8_t *Row; // gray row of a GRAYA8 buffer
};

int _Encode(jpeg_compress_struct *cinfo, _Errors *errors, const YpImage *image,
            const YpPixelBuffer *buffer, J_COLOR_SPACE space, _Output *out)
{
  if (setjmp(errors->Jump))
    return errors->Result == YRES_NO_MEMORY ? YRES_NO_MEMORY : YRES_WRITE_ERROR;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, &out->Data, &out->Size);
  cinfo->image_width = (JDIMENSION)image->Width;
  cinfo->image_height = (JDIMENSION)image->Height;
  cinfo->in_color_space = space;
  cinfo->input_components = space == JCS_GRAYSCALE ? 1 : space == JCS_RGB ? 3 : 4;
  jpeg_set_defaults(cinfo);
  int quality = std::clamp(image->Quality, 1, 100);
  jpeg_set_quality(cinfo, quality, TRUE);
  // High qualities keep the colour at full resolution (4:4:4), as other
  // encoders do; below, colour is halved both ways (4:2:0).
  if (quality >= 90 && cinfo->jpeg_color_space == JCS_YCbCr)
    cinfo->comp_info[0].h_samp_factor = cinfo->comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(cinfo, TRUE);
  bool packed = buffer->Format.PixelType == YpPIXEL_GRAYA;
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = ImageIO_Row(buffer, cinfo->next_scanline);
    if (packed) {
      ImageIO_PackRow(row, 2, out->Row, 1, 1, image->Width);
      row = out->Row;
    }
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return YRES_SUCCESS;
}

} // namespace

// Grey and RGB of 8 bits.
const ImageIO_Holds JpegIO_Holds = {"JPEG", ImageIO_Bit(YRESTYPE_UINT8), 0,
                                    ImageIO_Bit(YRESTYPE_UINT8), 0, 0, false};

bool JpegIO_Probe(const uint8_t *data, size_t size)
{
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int JpegIO_Read(const uint8_t *data, size_t size, YpImage *image)
{
  if (!image)
    return YRES_NO_DESTINATION;
  if (!data || !JpegIO_Probe(data, size))
    return YRES_UNRECOGNIZED_FORMAT;
  jpeg_decompress_struct cinfo;
  _Errors errors;
  _InitErrors(&errors);
  cinfo.err = &errors.Manager;
  int result = _Decode(&cinfo, &errors, data, size, image);
  jpeg_destroy_decompress(&cinfo);
  if (result != YRES_SUCCESS)
    ImageIO_Empty(image);
  return result;
}

int JpegIO_Write(YpImage *image, std::vector<uint8_t> *bytes)
{
  if (!image || !bytes)
    return YRES_INVALID_PARAMETERS;
  const YpPixelBuffer *buffer = ImageIO_SaveBuffer(image);
  if (!buffer)
    return YRES_NO_DATA;
  J_COLOR_SPACE space = _InputSpace(buffer->Format);
  if (space == JCS_UNKNOWN)
    return YRES_UNSUPPORTED_FORMAT;
  if (image->Width > JPEG_MAX_DIMENSION || image->Height > JPEG_MAX_DIMENSION)
    return YRES_TOO_LARGE;
  _Output out = {nullptr, 0, nullptr};
  if (buffer->Format.PixelType == YpPIXEL_GRAYA && !(out.Row = (uint8_t *)malloc(image->Width)))
    return YRES_NO_MEMORY;
  jpeg_compress_struct cinfo;
  _Errors errors;
  _InitErrors(&errors);
  cinfo.err = &errors.Manager;
  int result = _Encode(&cinfo, &errors, image, buffer, space, &out);
  jpeg_destroy_compress(&cinfo);
  bytes->clear();
  if (result == YRES_SUCCESS) {
    try {
      bytes->assign(out.Data, out.Data + out.Size);
    } catch (const std::bad_alloc &) {
      result = YRES_NO_MEMORY;
    }
  }
  free(out.Data);
  free(out.Row);
  return result;
}
