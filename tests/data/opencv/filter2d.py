#!/usr/bin/python3
# The reference convolution of the convolution tests: OpenCV's filter2D
# (python3-opencv) with a mirrored border that does not repeat the edge
# (BORDER_REFLECT_101), summed in 32-bit floats.
#   filter2d.py JOBS
# Each line of the file JOBS reads "WIDTH HEIGHT CHANNELS TYPE KW KH IN
# KERNEL OUT": TYPE is u8, u16 or f32; the file IN holds packed samples,
# KERNEL KH rows of KW float32 weights; OUT receives the float32 sums, packed.
import sys

import cv2
import numpy as np

types = {"u8": np.uint8, "u16": np.uint16, "f32": np.float32}
with open(sys.argv[1]) as jobs:
    for line in jobs:
        w, h, c, kind, kw, kh, source, weights, out = line.split()
        w, h, c, kw, kh = int(w), int(h), int(c), int(kw), int(kh)
        image = np.fromfile(source, dtype=types[kind]).reshape(h, w, c).astype(np.float32)
        kernel = np.fromfile(weights, dtype=np.float32).reshape(kh, kw)
        sums = cv2.filter2D(image, cv2.CV_32F, kernel, borderType=cv2.BORDER_REFLECT_101)
        sums.reshape(h, w, c).tofile(out)
