// The camera framework's stand-ins as the test programs that link them see
// them.
#ifndef CAMERA_STUBS_H
#define CAMERA_STUBS_H

// While false (the default) the spectral weights answer as in the
// command-line programs, "Functionality not implemented yet"; while true
// band k of a spectral buffer gets the weights X = (k == 0), Y = (k == 1),
// Z = (k == 2), so that its first three bands hold X, Y and Z.
extern bool YcameraStubs_WeightsGiven;

#endif
