/*
 * Opens a C stream from a wide path during construction and holds it until destruction; a failed
 * open shows only as a null stream.
 */
#include "framework/FileOpen.h"

#include "platform/TextCodec.h"

namespace bvx {

FileOpen::FileOpen(const wchar_t* folder, const wchar_t* name, bool read, bool text)
    : m_path(std::wstring(folder ? folder : L"") + L"/" + (name ? name : L""))
{
    open(read, text);
}

FileOpen::FileOpen(const wchar_t* fullPath, bool read, bool text) : m_path(fullPath ? fullPath : L"")
{
    open(read, text);
}

FileOpen::~FileOpen()
{
    // Passing a null stream to fclose is undefined, so a failed open is skipped.
    if (m_file)
        std::fclose(m_file);
}

const char* FileOpen::getOpenMode(bool read, bool text)
{
    // Text and binary streams are the same here; keep the distinction for readers.
    if (read)
        return text ? "r" : "rb";
    // Both write modes empty a file that already exists.
    return text ? "w" : "wb";
}

void FileOpen::open(bool read, bool text)
{
    if (m_path.empty())
        return;
    m_file = std::fopen(bvxsys::toUtf8(m_path).c_str(), getOpenMode(read, text));
}

} // namespace bvx
