#!/usr/bin/python3
# Prints the samples of an image file as OpenCV (python3-opencv) reads it,
# unchanged: "width height channels" on the first line, then every sample,
# row by row, colour in R, G, B (and A) order, as written by numpy. With
# "box N", the means of the N by N windows (cv2.blur with a mirrored border
# that does not repeat the edge, BORDER_REFLECT_101) instead, as fractions
# of the samples' range.
#   samples.py FILE [box N]
import os
import sys

# OpenEXR files are read only when asked for.
os.environ["OPENCV_IO_ENABLE_OPENEXR"] = "1"
import cv2
import numpy as np

image = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)
if image is None:
    sys.exit(1)
if image.ndim == 2:
    image = image[:, :, np.newaxis]
elif image.shape[2] == 3:
    image = image[:, :, [2, 1, 0]]
elif image.shape[2] == 4:
    image = image[:, :, [2, 1, 0, 3]]
if len(sys.argv) > 3 and sys.argv[2] == "box":
    n = int(sys.argv[3])
    top = np.iinfo(image.dtype).max if image.dtype.kind in "iu" else 1.0
    means = cv2.blur(image.astype(np.float64) / top, (n, n), borderType=cv2.BORDER_REFLECT_101)
    image = means.reshape(image.shape)
print(image.shape[1], image.shape[0], image.shape[2])
np.savetxt(sys.stdout, image.reshape(-1, 1).astype(np.float64), fmt="%.9g")
