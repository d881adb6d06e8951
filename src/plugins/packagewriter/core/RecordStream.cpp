/*
 * Turns typed values into raw writes on one stdio stream and keeps the first failure. The helpers
 * end in bytes(), which does nothing once the stream has failed, so a caller can write a whole
 * section without tests in between and ask ok() at the end. FlagTable builds on this: it writes
 * its words in one go, then patches single ones by seeking back.
 */
#include "plugins/packagewriter/core/RecordStream.h"

#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/SkipLog.h"

#include <cerrno>

namespace bvxpkg {

std::string toUtf8(const wchar_t* text, std::size_t length)
{
    if (!text || length == 0)
        return std::string();
    return bvxsys::toUtf8(std::wstring_view(text, length));
}

void RecordStream::bytes(const void* data, std::size_t size)
{
    // An empty vector may pass a null pointer; size 0 returns before fwrite gets it.
    if (!m_ok || size == 0)
        return;
    if (std::fwrite(data, 1, size, m_stream) != size)
        failed();
}

void RecordStream::failed()
{
    // A later failure must not replace the errno of the first.
    if (m_ok)
        m_error = errno;
    m_ok = false;
}

void RecordStream::text(const std::string& utf8)
{
    i32(static_cast<std::int32_t>(utf8.size()));
    bytes(utf8.data(), utf8.size());
}

void RecordStream::ints(const std::vector<int>& values)
{
    i32(static_cast<std::int32_t>(values.size()));
    bytes(values.data(), values.size() * sizeof(int));
}

std::int64_t RecordStream::position()
{
    if (!m_ok)
        return -1;
    const long p = std::ftell(m_stream);
    if (p < 0)
        failed();
    return p;
}

void RecordStream::seek(std::int64_t position)
{
    if (!m_ok)
        return;
    if (std::fseek(m_stream, static_cast<long>(position), SEEK_SET) != 0)
        failed();
}

FlagTable::FlagTable(RecordStream& out, int n, std::uint32_t word) : m_out(out), m_count(n > 0 ? n : 0)
{
    out.i32(m_count);
    m_start = out.position();
    const std::vector<std::uint32_t> words(static_cast<std::size_t>(m_count), word);
    out.bytes(words.data(), words.size() * sizeof(std::uint32_t));
}

void FlagTable::set(int key, std::uint32_t word, const char* what)
{
    if (!keyInside(key, m_count, what, "its type word"))
        return;
    // With m_start 4, key 3 lies at byte 16. Afterwards the stream stands just behind that word,
    // so an ordinary write after set() would land inside the table.
    m_out.seek(m_start + 4 * static_cast<std::int64_t>(key));
    m_out.u32(word);
}

} // namespace bvxpkg
