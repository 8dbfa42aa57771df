#!/usr/bin/python3
"""Writes sh_random_image.inc: a random 64 x 32 lat-long image and its real
spherical-harmonics coefficients of bands 0..12, summed over the same pixels
with SciPy's sph_harm at the pixel centres, each pixel weighted by its solid
angle. The light-probe tests encode the image and compare.
Run: /usr/bin/python3 sh_random_image.py"""
import math
import numpy as np
from scipy.special import sph_harm

W, H, L = 64, 32, 12

rng = np.random.RandomState(128)
# Bright spots over a dim ground, as environments have them; single precision
# as the image holds them.
pixels = (rng.rand(H, W, 3) ** 4 * 8).astype(np.float32)

# Row r at the polar angle pi (r + 0.5) / H from +z, column c at the azimuth
# 2 pi (c + 0.5) / W from +x towards +y.
theta = math.pi * (np.arange(H) + 0.5) / H
phi = 2 * math.pi * (np.arange(W) + 0.5) / W
d = math.pi / (2 * H)
solid = (2 * math.pi / W) * (np.cos(theta - d) - np.cos(theta + d))
T, P = np.meshgrid(theta, phi, indexing="ij")
weights = solid[:, None] * np.ones((1, W))
f = pixels.astype(np.float64)

out = ["// Made by sh_random_image.py with NumPy and SciPy's sph_harm."]
out.append("static const int kRandomW = %d, kRandomH = %d, kRandomBands = %d;" % (W, H, L))
out.append("static const float kRandomPixels[%d] = {" % (W * H * 3))
flat = pixels.reshape(-1)
for i in range(0, len(flat), 8):
    out.append("  " + ", ".join("%.9g" % v for v in flat[i:i + 8]) + ",")
out.append("};")
# Real basis with the Condon-Shortley phase: sqrt(2) Re Y(l, m) for m > 0,
# sqrt(2) Im Y(l, |m|) for m < 0; coefficient (l, m) at l * l + l + m.
out.append("static const double kRandomSH[3][%d] = {" % ((L + 1) ** 2))
for ch in range(3):
    values = []
    for l in range(L + 1):
        for m in range(-l, l + 1):
            y = sph_harm(abs(m), l, P, T)
            basis = y.real if m == 0 else math.sqrt(2) * (y.real if m > 0 else y.imag)
            values.append(float(np.sum(f[:, :, ch] * basis * weights)))
    out.append("  {" + ", ".join(repr(v) for v in values) + "},")
out.append("};")
with open(__file__.replace(".py", ".inc"), "w") as fo:
    fo.write("\n".join(out) + "\n")
