// A fuzz input read one byte at a time; past its end it reads as zeros.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct FuzzBytes {
  const uint8_t *data;
  size_t size;
  uint8_t Byte()
  {
    if (!size)
      return 0;
    size--;
    return *data++;
  }
};
