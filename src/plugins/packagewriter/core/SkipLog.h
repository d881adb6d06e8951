// One line on stderr for source data that the export preparation leaves out (a key outside its
// column and the like); the preparation itself reports no failure.
#pragma once

namespace bvxpkg {

void logSkip(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when key names an entry of a column of that size; logs what is skipped otherwise.
bool keyInside(int key, int size, const char* what, const char* skipped);

} // namespace bvxpkg
