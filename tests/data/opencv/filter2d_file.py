#!/usr/bin/python3
# Compares a filtered image file with OpenCV's filter2D (python3-opencv) of
# its source, with a mirrored border that does not repeat the edge
# (BORDER_REFLECT_101), summed in 32-bit floats and clamped to the samples'
# range (float samples are not clamped).
#   filter2d_file.py SOURCE FILTERED KERNEL N
# KERNEL holds N rows of N float32 weights. Prints the largest difference
# between the filtered file and the reference, in sample levels.
import sys

import cv2
import numpy as np

source = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)
filtered = cv2.imread(sys.argv[2], cv2.IMREAD_UNCHANGED)
n = int(sys.argv[4])
kernel = np.fromfile(sys.argv[3], dtype=np.float32).reshape(n, n)
if source is None or filtered is None or source.shape != filtered.shape or source.dtype != filtered.dtype:
    print("mismatch", None if source is None else source.shape, None if filtered is None else filtered.shape)
    sys.exit(1)
sums = cv2.filter2D(source.astype(np.float32), cv2.CV_32F, kernel, borderType=cv2.BORDER_REFLECT_101)
# Float samples are not limited.
reference = np.clip(sums, 0, np.iinfo(source.dtype).max) if source.dtype.kind in "iu" else sums
print(float(np.max(np.abs(reference - filtered.astype(np.float32)))))
