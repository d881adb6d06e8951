// A private header of a linked library: not reachable.
#include "alpha/Private.h"

int betaValue() { return alphaHelper(); }
