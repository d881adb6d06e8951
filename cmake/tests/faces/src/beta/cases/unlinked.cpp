// A public header of a library beta does not link: not reachable.
#include "gamma/Gamma.h"

int betaValue() { return gammaValue(); }
