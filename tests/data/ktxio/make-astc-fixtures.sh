#!/usr/bin/env bash
# Makes the ASTC fixtures of the KTX module tests with the astcenc program
# (Debian package astcenc, 4.2.0): a small picture per block size is written
# as an uncompressed TGA, compressed by astcenc into a KTX file
# (astc<W>x<H>.ktx, a real file of another program) and decompressed again by
# astcenc into an RGBA8 KTX file (astc<W>x<H>-decoded.ktx), the reference the
# tests compare decoded texels with. astc4x4-srgb.ktx is the 4x4 picture
# compressed in the sRGB profile (-cs), astc4x4-srgb-decoded.ktx its sRGB
# decompression (-ds). astc4x4-hdr.ktx holds HDR blocks, made from a small
# Radiance picture with values above 1 (-ch), and astc4x4-hdr-decoded.ktx
# is astcenc's HDR decompression of it (-dh), RGB half floats.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

picture() { # width height path
  python3 - "$@" <<'PY'
import struct, sys
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)  # top-left origin
pixels = bytearray()
for y in range(h):
    for x in range(w):
        r, g, b, a = x * 255 // w, y * 255 // h, (x * y * 37) % 256, 255 - (x + y) * 8 % 256
        pixels += bytes([b, g, r, a])
open(path, 'wb').write(header + pixels)
PY
}

for case in "4x4 10 6" "6x6 13 9" "8x8 12 10"; do
  set -- $case
  picture "$2" "$3" "$work/$1.tga"
  astcenc -cl "$work/$1.tga" "astc$1.ktx" "$1" -medium >/dev/null
  astcenc -dl "astc$1.ktx" "astc$1-decoded.ktx" >/dev/null
done
astcenc -cs "$work/4x4.tga" astc4x4-srgb.ktx 4x4 -medium >/dev/null
astcenc -ds astc4x4-srgb.ktx astc4x4-srgb-decoded.ktx >/dev/null

python3 - "$work/hdr.hdr" <<'PY'
import math, sys
w, h = 8, 4
out = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n" % (h, w)
def rgbe(r, g, b):
    v = max(r, g, b)
    m, e = math.frexp(v)
    s = m * 256.0 / v
    return bytes([int(r * s), int(g * s), int(b * s), e + 128])
for y in range(h):
    for x in range(w):
        out += rgbe(0.5 + x * 1.5, 2.0 + y, 8.0 - x * 0.5)
open(sys.argv[1], "wb").write(out)
PY
astcenc -ch "$work/hdr.hdr" astc4x4-hdr.ktx 4x4 -fast >/dev/null
astcenc -dh astc4x4-hdr.ktx astc4x4-hdr-decoded.ktx >/dev/null
