/* The image library: one header for all of its public names. */
#ifndef YIMAGE_H
#define YIMAGE_H

#include "yimage/PixelFormat.h"
#include "yimage/PixelBuffer.h"
#include "yimage/Image.h"
#include "yimage/ImageComponent.h"
#include "yimage/Copy.h"
#include "yimage/Crop.h"
#include "yimage/Flip.h"
#include "yimage/Convert.h"
#include "yimage/ImageIO.h"
#include "yimage/ImageTool.h"
#include "yimage/LUT.h"
#include "yimage/ToneMap.h"
#include "yimage/HDRToSDR.h"
#include "yimage/PixelAccess.h"
#include "yimage/PixelLookup.h"
#include "yimage/RowConvert.h"
#include "yimage/Clear.h"
#include "yimage/Statistics.h"
#include "yimage/ColorAdjust.h"
#include "yimage/Dither.h"
#include "yimage/ChromaKey.h"
#include "yimage/Compositing.h"
#include "yimage/Arithmetic.h"
#include "yimage/Convolve.h"
#include "yimage/OperatorClass.h"
#include "yimage/NormalMap.h"
#include "yimage/Draw.h"
#include "yimage/Scale.h"

#endif
