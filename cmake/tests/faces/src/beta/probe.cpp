// A test sees the private headers of the libraries it links, directly or through others.
#include "alpha/Private.h"

int main() { return alphaHelper() == 2 ? 0 : 1; }
