// A public header of a linked library: reachable through the link.
#include "alpha/Public.h"

int betaValue() { return alphaValue(); }
