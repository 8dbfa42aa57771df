#!/usr/bin/python3
# Compares filtered image files with OpenCV's filter2D (python3-opencv) of
# their sources, with a mirrored border that does not repeat the edge
# (BORDER_REFLECT_101), summed in 32-bit floats and clamped to the samples'
# range (float samples are not clamped).
#   filter2d_file.py SOURCE FILTERED KERNEL N [SOURCE FILTERED KERNEL N]...
# KERNEL holds N rows of N float32 weights. Prints, a line for each group,
# the largest difference between the filtered file and the reference, in
# sample levels, or "mismatch" and the shapes when the files do not pair
# up (and then ends with status 1).
import sys

import cv2
import numpy as np


def difference(source_path, filtered_path, kernel_path, n):
    source = cv2.imread(source_path, cv2.IMREAD_UNCHANGED)
    filtered = cv2.imread(filtered_path, cv2.IMREAD_UNCHANGED)
    kernel = np.fromfile(kernel_path, dtype=np.float32).reshape(n, n)
    if source is None or filtered is None or source.shape != filtered.shape or source.dtype != filtered.dtype:
        return None, ("mismatch", None if source is None else source.shape,
                      None if filtered is None else filtered.shape)
    sums = cv2.filter2D(source.astype(np.float32), cv2.CV_32F, kernel, borderType=cv2.BORDER_REFLECT_101)
    # Float samples are not limited.
    reference = np.clip(sums, 0, np.iinfo(source.dtype).max) if source.dtype.kind in "iu" else sums
    return float(np.max(np.abs(reference - filtered.astype(np.float32)))), None


args = sys.argv[1:]
if not args or len(args) % 4:
    print("usage: filter2d_file.py SOURCE FILTERED KERNEL N [SOURCE FILTERED KERNEL N]...")
    sys.exit(2)
status = 0
for i in range(0, len(args), 4):
    value, mismatch = difference(args[i], args[i + 1], args[i + 2], int(args[i + 3]))
    if mismatch:
        print(*mismatch)
        status = 1
    else:
        print(value)
sys.exit(status)
