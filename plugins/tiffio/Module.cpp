// The TIFF image-file module: the "TIFF" format on libtiff.
#include "TIFF.h"

#include "common/ImageModule.h"

static const char *const _Extensions[] = {".tif", ".tiff", ".TIF", ".TIFF", nullptr};

const ImageCodec ImageModule_Codec = {"TIFF", _Extensions, 4, TiffIO_Probe,
                                      TiffIO_Read, TiffIO_Write, &TiffIO_Holds,
                                      TiffIO_WriteTo};
