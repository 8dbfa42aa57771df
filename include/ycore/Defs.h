/* Common definitions of the core library's public headers. */
#ifndef YCORE_DEFS_H
#define YCORE_DEFS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define Y_BEGIN_DECLS extern "C" {
#define Y_END_DECLS }
#else
#define Y_BEGIN_DECLS
#define Y_END_DECLS
#endif

#endif
