#!/usr/bin/python3
"""Writes the CSV files that seed the spline CSV reader's fuzz target and serve
as the reader's test fixtures (fuzz/corpus/SplineCSV_fuzz):
  python-csv.csv      Python's csv module (its default CRLF line ends), two
                      (x, y) column pairs of a sampled sine and cosine
  numpy-savetxt.csv   numpy.savetxt with a header, three columns (x, y, z) in
                      exponent form ("%.6e"), LF line ends
  spreadsheet-crlf.csv
                      a spreadsheet's CSV export: CRLF lines, a header of two
                      columns, plain decimals, and a line end after the last row
"""
import csv
import math
import os

import numpy as np

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../fuzz/corpus/SplineCSV_fuzz")

with open(os.path.join(out, "python-csv.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["t", "sin", "t2", "cos"])
    for i in range(5):
        t = i * 0.25
        w.writerow([t, round(math.sin(t), 6), t, round(math.cos(t), 6)])

points = np.array([[0.0, 0.0, 0.0], [25.0, -0.5, 1.0e-3], [1250.0, 3.75, -2.0e5]])
np.savetxt(os.path.join(out, "numpy-savetxt.csv"), points, fmt="%.6e", delimiter=",",
           header="x,y,z", comments="")

with open(os.path.join(out, "spreadsheet-crlf.csv"), "wb") as f:
    f.write(b"Time,Value\r\n0,1.5\r\n0.5,2\r\n1,-3.25\r\n")
