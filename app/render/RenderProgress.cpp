// The render-progress timer of a window while a ray tracer renders.
