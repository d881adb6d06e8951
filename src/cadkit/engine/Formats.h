// Which reader handles a file: by extension, then checked against the file's signature.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bvxcad::engine {

enum class Format { Step, Iges, Brep, Stl, Vrml, Obj, ThreeDs, Collada, Pdf, U3d, NoReader, Unknown };

struct FormatInfo {
    Format format = Format::Unknown;
    std::string name; // display name, e.g. "STEP", "CATIA V5"
};

// By extension (case-insensitive) alone.
FormatInfo formatOf(const std::filesystem::path& path);
// The format the first bytes plainly name (STEP, VRML 2.0, PDF, U3D); Unknown for others.
FormatInfo signatureFormat(const std::string& head);
// By extension, unless the file's first bytes plainly name another format that is read here.
FormatInfo formatOfFile(const std::filesystem::path& path);
// The message of a format without a reader here.
std::string noReaderMessage(const std::string& formatName);

// Signature checks of the first bytes; an empty text when they fit the format, else why not.
std::string checkSignature(Format format, const std::string& head, std::uintmax_t fileSize);
// The first n bytes of a file (fewer when it is shorter or does not open).
std::string readHead(const std::filesystem::path& path, std::size_t n);

} // namespace bvxcad::engine
