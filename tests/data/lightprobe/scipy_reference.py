#!/usr/bin/python3
"""Writes scipy_reference.inc: real spherical-harmonics values from SciPy's
sph_harm and non-negative least-squares solutions from scipy.optimize.nnls,
which the light-probe tests compare with. Run: /usr/bin/python3 scipy_reference.py"""
import math
import numpy as np
from scipy.optimize import nnls
from scipy.special import sph_harm

out = ["// Made by scipy_reference.py from SciPy's sph_harm and scipy.optimize.nnls."]

# Real basis with the Condon-Shortley phase: sqrt(2) Re Y(l, m) for m > 0,
# sqrt(2) Im Y(l, |m|) for m < 0. SciPy's arguments: order, degree,
# azimuth, polar angle.
angles = [(0.0, 0.0), (math.pi / 2, 0.0), (0.3, 1.1), (1.9, 4.0), (2.7, 5.9), (1.0e-3, 2.2)]
rows = []
for l in list(range(0, 13)) + [20, 33]:
    for m in range(-l, l + 1):
        for theta, phi in angles:
            y = sph_harm(abs(m), l, phi, theta)
            v = y.real if m == 0 else math.sqrt(2) * (y.real if m > 0 else y.imag)
            rows.append(f"  {{{l}, {m}, {theta!r}, {phi!r}, {v!r}}},")
out.append("struct SHReference { int l, m; double theta, phi, value; };")
out.append("static const SHReference kSHReference[] = {")
out += rows
out.append("};")

# Problems with some bound constraints active: A and b are rounded to single
# precision first, as the solver holds them.
rng = np.random.RandomState(2024)
out.append("struct NNLSReference { int rows, cols; std::vector<float> A, b; std::vector<double> x; };")
out.append("static const NNLSReference kNNLSReference[] = {")
for rows_, cols in [(20, 6), (50, 12), (9, 5), (200, 17)]:
    A = rng.rand(rows_, cols).astype(np.float32)
    b = (A @ (rng.rand(cols) - 0.35) + 0.05 * rng.randn(rows_)).astype(np.float32)
    x, _ = nnls(A.astype(np.float64), b.astype(np.float64))
    fa = ", ".join("%.9g" % v for v in A.flatten(order="F"))
    fb = ", ".join("%.9g" % v for v in b)
    fx = ", ".join("%.17g" % v for v in x)
    out.append(f"  {{{rows_}, {cols}, {{{fa}}}, {{{fb}}}, {{{fx}}}}},")
out.append("};")

with open(__file__.replace("scipy_reference.py", "scipy_reference.inc"), "w") as f:
    f.write("\n".join(out) + "\n")
