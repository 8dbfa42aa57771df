// USD crate files ("PXR-USDC"): what the crate reader takes from them. All
// numbers are little-endian. The header holds the version at bytes 8 and 9
// and the table of contents' offset at byte 16; the table holds a section
// count and 32-byte entries (a NUL-terminated name of 16 bytes, the start,
// the size). The TOKENS section holds the token count, the size of the token
// text, the compressed size, then the compressed data: a signed chunk count
// (0: one LZ4 block) and the chunks, each a 32-bit size and an LZ4 block.
#pragma once

#include <stdint.h>

#include <vector>

// The token text of a TOKENS section: the size the section gives and the
// bytes that could be decoded (Text holds Decoded bytes).
struct USDCrateTokens {
  int64_t Size = 0;
  int64_t Decoded = 0;
  std::vector<char> Text;
};

// Decodes the TOKENS section that starts at start within file[0..fileSize).
// Every offset, count and size is checked against the file; a section that
// does not fit, a negative chunk count, a size above 255 times the compressed
// size (beyond what LZ4 can expand to) or a damaged block decodes to 0 bytes.
// False when the section's fixed fields lie outside the file.
bool _USD_CrateTokensDecode(const uint8_t *file, int64_t fileSize, int64_t start,
                            USDCrateTokens *tokens);

// Reads a whole crate file held in memory: the token section of files from
// version 0.4 on is decoded and its size checked; nothing more of the format
// is read, so the answer is -42 ("Functionality not implemented yet").
int32_t _USD_CrateRead(const uint8_t *file, int64_t size);
