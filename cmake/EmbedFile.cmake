# cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=symbol [-DSIZE=symbol] -P EmbedFile.cmake
# writes the bytes of INPUT as a C array NAME and its size SIZE (NAME_Size
# when not given).
if(NOT DEFINED SIZE)
  set(SIZE ${NAME}_Size)
endif()
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Made by the build from ${INPUT}.\n#include <stdint.h>\n"
  "extern \"C\" const uint8_t ${NAME}[] = {\n${bytes}\n};\n"
  "extern \"C\" const int64_t ${SIZE} = ${size};\n")
