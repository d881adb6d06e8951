#pragma once
// A helper of alpha alone.
inline int alphaHelper() { return 2; }
