#pragma once
// The file-data cache: 22 raw little-endian files sharing one folder and base name, written by
// FileDataWriter and read by FileDataReader. Files have no header; records follow one another
// without gaps; every number is little-endian and written field by field.
#include "framework/framework_export.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace bvx {

class FRAMEWORK_API FileDataManager
{
public:
    // File families by content type (bvxsg::VertexInfo::CONTENTTYPE 0-3).
    enum ENTITYTYPE : int { VERTICES = 0, LINES = 1, TRIANGLES = 2 };

    // The streams in the order they are opened: their extensions follow "<base name>.".
    enum Stream : int {
        PARTS = 0, FACES, EDGES, CURVES, SURFACES, CIRCLES, FACE_EDGES, EDGE_FACES,
        V, VN, VNC, VNT,
        PLV, PLVN, PLVNC, PLVNT,
        TRIV, TRIVN, TRIVNC, TRIVNT,
        MMATERIAL, PLMATERIAL,
        STREAM_COUNT
    };

    // Opens the 22 files folder + "/" + baseName + "." + extension, "rb" when read is set,
    // else "wb" (created or emptied). A file that cannot be opened keeps a null stream.
    FileDataManager(const wchar_t* folder, const wchar_t* baseName, bool read);
    virtual ~FileDataManager();
    FileDataManager(const FileDataManager&) = delete;
    FileDataManager& operator=(const FileDataManager&) = delete;

    // Deletes the 22 files of that folder and base name; missing files are ignored.
    static void deleteCache(const wchar_t* folder, const wchar_t* baseName);

    static const char* extension(Stream stream);
    // True when every stream is open.
    bool isOpen() const;

protected:
    bool create(const std::string& prefix, Stream stream, bool read);
    static bool deleteFile(const std::string& prefix, Stream stream);

    // The stream of a content type (0-3) and family; null for another pair.
    FILE* streamOf(int contentType, ENTITYTYPE family) const;

    FILE* m_streams[STREAM_COUNT] = {};
};

} // namespace bvx
