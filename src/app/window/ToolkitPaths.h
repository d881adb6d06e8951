#pragma once
// File names between the toolkit and the program. The toolkit decodes the bytes of a file name
// with its own file-name converter, so the same converter gives the bytes back; they then take
// the program's form (bvxsys::fromUtf8), in which a byte that is not UTF-8 survives. Arguments
// are taken from the bytes the process was started with, before the toolkit decodes them (it
// drops an argument that is not UTF-8, with a message box).
#include <wx/string.h>

#include <string>
#include <vector>

std::wstring pathFromToolkit(const wxString& path);

// Keeps the bytes of the program's arguments (argv[1] on) and turns every byte of them that is
// not UTF-8 into '?' in argv, which the toolkit then reads; the entry point calls it before the
// toolkit starts.
void keepArgumentBytes(int argc, char** argv);
// The kept arguments in the program's form; empty when none were kept.
std::vector<std::wstring> keptArguments();
