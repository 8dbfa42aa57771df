#!/usr/bin/python3
# The reference box reduction of the scaling tests: OpenCV's resize with
# INTER_AREA (python3-opencv) of 8-bit pictures.
#   resize_area.py JOBS
# Each line of the file JOBS reads "WIDTH HEIGHT CHANNELS IN NEWWIDTH
# NEWHEIGHT OUT": the file IN holds packed 8-bit samples, OUT receives the
# reduced ones, packed.
import sys

import cv2
import numpy as np

with open(sys.argv[1]) as jobs:
    for line in jobs:
        w, h, c, source, W, H, out = line.split()
        w, h, c, W, H = int(w), int(h), int(c), int(W), int(H)
        image = np.fromfile(source, dtype=np.uint8).reshape(h, w, c)
        reduced = cv2.resize(image, (W, H), interpolation=cv2.INTER_AREA)
        reduced.reshape(H, W, c).tofile(out)
