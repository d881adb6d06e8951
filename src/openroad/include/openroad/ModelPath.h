// A model file's path in the two forms the open road needs: the file system's, for the checks
// of the file itself, and the wide text the importer, import factory and helper interfaces take.
// Each is made once, from the form that came in, and both travel together.
#pragma once

#include "openroad/openroad_export.h"

#include <filesystem>
#include <string>

namespace bvxopen {

struct OPENROAD_API ModelPath {
    std::filesystem::path file;
    std::wstring text;

    ModelPath() = default;
    ModelPath(const std::filesystem::path& path); // implicit: a path serves where a model path is asked for
    explicit ModelPath(const wchar_t* path);      // null: the empty path
    bool empty() const { return file.empty(); }
};

} // namespace bvxopen
