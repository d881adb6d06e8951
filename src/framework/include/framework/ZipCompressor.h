#pragma once
// Writing zip archives: every file is stored under its bare file name (its folders are dropped),
// deflated at level 6, or stored as it is when it has 3 bytes or fewer. The archive is written
// when the compressor is destroyed (and, for large packages, after every few hundred files).
// The classic zip limits hold (no ZIP64): a file of 4 GiB or more, a 65,536th entry, an archive
// that would pass 4 GiB and an entry name longer than 65,535 bytes are refused. The archive is
// built in a temporary file beside the target and renamed onto it only when complete, so a
// failed write leaves an existing archive (or whatever a link at the path points to) untouched.
#include "framework/framework_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace bvxsys {
class SafeReplace;
}

struct zip;

namespace bvx {

class FRAMEWORK_API Compressor
{
public:
    // Opens a new archive at the path; an existing file there is replaced when the archive is
    // written. isOpen() tells whether that succeeded.
    explicit Compressor(const wchar_t* archivePath);
    // Writes the archive when close() was not called.
    ~Compressor();

    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    // Adds the file under its bare name. False (and nothing added) when the archive is not open,
    // the file cannot be read, a limit is passed, or an entry of the same name is already in
    // the archive (zip readers would let the second overwrite the first on extraction).
    bool add(const wchar_t* filePath);

    // The file already packed under the bare name of filePath (so that a caller can tell which
    // of two files of the same name was left out), empty when there is none.
    std::wstring packedUnderSameName(const wchar_t* filePath) const;

    // Writes the archive and puts it in place; true when it was written. Nothing can be added
    // afterwards.
    bool close();

    int isOpen() const { return m_open; }

private:
    // Writes what was added so far and opens the archive again, which closes the added files.
    bool writePending();

    int m_open = 0;
    zip* m_zip = nullptr;
    std::unique_ptr<bvxsys::SafeReplace> m_target; // the temporary file the archive is built in
    std::string m_workPath;
    std::uint64_t m_entries = 0;
    std::uint64_t m_pending = 0;     // added files held open until the archive is written
    std::uint64_t m_sizeBound = 0;   // upper bound of the archive's size so far
    std::map<std::string, std::wstring> m_names; // entry name -> the file packed under it
};

} // namespace bvx
