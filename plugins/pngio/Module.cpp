// The PNG image-file module: the "PNG" format on libpng.
#include "PNG.h"

#include "common/ImageModule.h"

static const char *const _Extensions[] = {".png", ".PNG", nullptr};

const ImageCodec ImageModule_Codec = {"PNG", _Extensions, 8, PngIO_Probe,
                                      PngIO_Read, PngIO_Write, &PngIO_Holds,
                                      PngIO_WriteTo};
