#!/usr/bin/python3
"""Reference points of the spline tests, computed once with numpy from the
closed forms of the curves (Bernstein polynomials, the uniform cubic B-spline
and the Catmull-Rom spline) in double precision. Prints the C++ tables that
tests/scene/SplineReference_test.cpp holds."""
import numpy as np

cvs = np.array([[0, 0, 0], [1, 2, 0], [3, 3, 1], [4, 1, 2], [6, 0, 0]], dtype=float)


def literal(v):
    text = f"{v:.9g}"
    return (text if "." in text or "e" in text else text + ".0") + "f"


def table(name, points):
    print(f"const float {name}[][3] = {{")
    for p in points:
        print("  {" + ", ".join(literal(v) for v in p) + "},")
    print("};")


# A Bezier segment from (0,0,0) to (4,0,1), handles (1,2,0.5) and (3,2,-0.5), t = k/8.
b = np.array([[0, 0, 0], [1, 2, 0.5], [3, 2, -0.5], [4, 0, 1]], dtype=float)
t = np.linspace(0, 1, 9)[:, None]
bern = np.hstack([(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t**2 * (1 - t), t**3])
table("kBezier", bern @ b)


def windows(weights, steps):
    points = []
    for k in range(len(cvs) - 3):
        for s in range(steps):
            points.append(weights(s / steps) @ cvs[k : k + 4])
    return points


# Open uniform cubic B-spline through the five CVs, 4 steps per window, with
# its end point (CV2 + 4 CV3 + CV4) / 6.
def bspline(u):
    return np.array([(1 - u) ** 3, 3 * u**3 - 6 * u**2 + 4, -3 * u**3 + 3 * u**2 + 3 * u + 1, u**3]) / 6


table("kBSpline", windows(bspline, 4) + [bspline(1.0) @ cvs[1:5]])


# Open Catmull-Rom spline (cardinal, tension 0) through CV1 ... CV3, 4 steps per window.
def catmull_rom(u):
    return 0.5 * np.array([-u**3 + 2 * u**2 - u, 3 * u**3 - 5 * u**2 + 2, -3 * u**3 + 4 * u**2 + u, u**3 - u**2])


table("kCatmullRom", windows(catmull_rom, 4) + [cvs[3]])

# The spectrum of RGB (0.8, 0.4, 0.2) interpolated by the Catmull-Rom curve
# through (0,B), (0,B), (0.5,G), (1,R), (1,R): y at x, 16 samples, x advanced
# in single precision as the spectra do.
r, g, bl = 0.8, 0.4, 0.2
curve = np.array([[0, bl], [0, bl], [0.5, g], [1, r], [1, r]])
step = np.float32(1) / np.float32(15)
xs, x = [], np.float32(0)
for i in range(16):
    xs.append(float(x))
    x = np.float32(x + step)
values = []
for x in xs:
    k = 0 if x < 0.5 else 1
    win = curve[k : k + 4]
    # Coefficients of x(u) and y(u), highest power first.
    m = 0.5 * np.array([[-1, 3, -3, 1], [2, -5, 4, -1], [-1, 0, 1, 0], [0, 2, 0, 0]])
    cx, cy = m @ win[:, 0], m @ win[:, 1]
    if x <= win[1, 0]:
        values.append(win[1, 1])
        continue
    if x >= win[2, 0]:
        values.append(win[2, 1])
        continue
    roots = np.roots(cx - np.array([0, 0, 0, x]))
    u = [v.real for v in roots if abs(v.imag) < 1e-12 and -1e-12 <= v.real <= 1 + 1e-12][0]
    values.append(np.polyval(cy, u))
print("const float kSpectrum[16] = {" + ", ".join(literal(v) for v in values) + "};")
