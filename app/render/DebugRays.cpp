// The debug rays of a frame shown as splines.
