// Frames of the application 3D windows through their renderers.
