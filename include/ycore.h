/* The core library: one header for all of its public names. */
#ifndef YCORE_H
#define YCORE_H

#include "ycore/Defs.h"
#include "ycore/Result.h"
#include "ycore/Log.h"
#include "ycore/Memory.h"
#include "ycore/Resource.h"
#include "ycore/Object.h"
#include "ycore/List.h"
#include "ycore/ObjectList.h"
#include "ycore/StrCompare.h"
#include "ycore/StrNumber.h"
#include "ycore/StrParse.h"
#include "ycore/Path.h"
#include "ycore/Filter.h"
#include "ycore/StrWide.h"
#include "ycore/Half.h"
#include "ycore/Color.h"
#include "ycore/SplineServices.h"
#include "ycore/Spectrum.h"

#endif
