#pragma once
// What gamma offers the libraries that link it.
inline int gammaValue() { return 7; }
