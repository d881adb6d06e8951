#include "alpha/Private.h"
#include "alpha/Public.h"

int alphaValue() { return alphaHelper() + 1; }
