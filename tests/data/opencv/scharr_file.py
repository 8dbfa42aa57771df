#!/usr/bin/python3
# Compares an edge image file with OpenCV's Scharr gradient magnitude
# (python3-opencv) of its grey source: both gradients in 32-bit floats with a
# mirrored border that does not repeat the edge (BORDER_REFLECT_101), their
# magnitude clamped to the samples' range.
#   scharr_file.py SOURCE EDGES
# Prints the largest difference in sample levels, then the number of pixels
# that the reference lights and the edge file leaves at 0.
import sys

import cv2
import numpy as np

source = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)
edges = cv2.imread(sys.argv[2], cv2.IMREAD_UNCHANGED)
if source is None or edges is None or source.shape != edges.shape or source.dtype != edges.dtype:
    print("mismatch", None if source is None else source.shape, None if edges is None else edges.shape)
    sys.exit(1)
grey = source.astype(np.float32)
gx = cv2.Scharr(grey, cv2.CV_32F, 1, 0, borderType=cv2.BORDER_REFLECT_101)
gy = cv2.Scharr(grey, cv2.CV_32F, 0, 1, borderType=cv2.BORDER_REFLECT_101)
reference = np.clip(cv2.magnitude(gx, gy), 0, np.iinfo(source.dtype).max)
got = edges.astype(np.float32)
print(float(np.max(np.abs(reference - got))), int(np.count_nonzero((reference >= 1) & (got == 0))))
