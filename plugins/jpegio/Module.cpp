// The JPEG image-file module: the "JPEG" format on libjpeg-turbo.
#include "JPEG.h"

#include "common/ImageModule.h"

static const char *const _Extensions[] = {".jpg", ".jpeg", ".JPG", ".JPEG", nullptr};

const ImageCodec ImageModule_Codec = {"JPEG", _Extensions, 3, JpegIO_Probe,
                                      JpegIO_Read, JpegIO_Write, &JpegIO_Holds};
