// The OpenEXR image-file module: the "OpenEXR" format on the OpenEXR libraries.
#include "EXR.h"

#include "common/ImageModule.h"

static const char *const _Extensions[] = {".exr", ".EXR", nullptr};

const ImageCodec ImageModule_Codec = {"OpenEXR", _Extensions, 4, ExrIO_Probe,
                                      ExrIO_Read, ExrIO_Write, &ExrIO_Holds};
