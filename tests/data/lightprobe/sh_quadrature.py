#!/usr/bin/python3
"""Writes sh_quadrature.inc: the real spherical-harmonics coefficients of
bands 0..9 of an analytic environment (a lobe and a sky gradient), by
Gauss-Legendre quadrature in cos(theta) and an even sum in phi, with the
basis built from NumPy's Legendre polynomials. The light-probe encoding
tests compare with them. Run: /usr/bin/python3 sh_quadrature.py"""
import math
import numpy as np
from numpy.polynomial import legendre

L = 9


def environment(x, y, z):
    """Red, green and blue of the environment in the unit direction (x, y, z);
    the same expression as Environment() in SHEncode_test.cpp."""
    axis = np.array([0.3, -0.5, 0.8]) / math.sqrt(0.98)
    lobe = np.exp(16.0 * (axis[0] * x + axis[1] * y + axis[2] * z - 1.0))
    up = np.array([0.2, 0.1, 1.0]) / math.sqrt(1.05)
    height = (1.0 + up[0] * x + up[1] * y + up[2] * z) / 2.0
    sky = 0.3 + 0.5 * height ** 3
    return [2.0 * lobe + sky, lobe + 0.8 * sky, 0.5 * lobe + 1.2 * sky]


def basis(l, m, x, phi):
    """Real basis function with the Condon-Shortley phase:
    P(l, m, x) = (-1)^m (1 - x^2)^(m/2) d^m/dx^m P_l(x)."""
    am = abs(m)
    p = legendre.Legendre.basis(l).deriv(am)(x) * (1.0 - x * x) ** (am / 2.0) * (-1.0) ** am
    k = math.sqrt((2 * l + 1) / (4 * math.pi) * math.factorial(l - am) / math.factorial(l + am))
    if m == 0:
        return k * p
    return math.sqrt(2.0) * k * p * (np.cos(am * phi) if m > 0 else np.sin(am * phi))


nodes, weights = legendre.leggauss(256)
steps = 512
phi = (np.arange(steps) + 0.5) * 2 * math.pi / steps
X, PHI = np.meshgrid(nodes, phi, indexing="ij")
W = np.repeat(weights[:, None], steps, axis=1) * (2 * math.pi / steps)
S = np.sqrt(1 - X * X)
rgb = environment(S * np.cos(PHI), S * np.sin(PHI), X)

out = ["// Made by sh_quadrature.py with NumPy: coefficients (l, m) at l * l + l + m."]
out.append("static const double kQuadratureSH[3][%d] = {" % ((L + 1) ** 2))
for channel in rgb:
    values = []
    for l in range(L + 1):
        for m in range(-l, l + 1):
            values.append(float(np.sum(W * channel * basis(l, m, X, PHI))))
    out.append("  {" + ", ".join(repr(v) for v in values) + "},")
out.append("};")
with open(__file__.replace(".py", ".inc"), "w") as f:
    f.write("\n".join(out) + "\n")
