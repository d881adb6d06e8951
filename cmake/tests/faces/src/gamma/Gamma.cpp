#include "gamma/Gamma.h"

int gammaTwice() { return 2 * gammaValue(); }
