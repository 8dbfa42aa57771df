// The test program's stand-in for the camera framework's spectral weights.
#ifndef TESTS_IMAGE_SPECTRALSTANDIN_H
#define TESTS_IMAGE_SPECTRALSTANDIN_H

// While false (the default) the stand-in answers like the image tools' stub,
// "Functionality not implemented yet"; while true it gives band k of a
// spectral buffer the weights X = (k == 0), Y = (k == 1), Z = (k == 2), so
// that the first three bands hold X, Y and Z.
extern bool SpectralWeightsGiven;

#endif
