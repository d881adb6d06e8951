#include "plugins/meshformats/TextFile.h"

namespace bvxmesh {

bool TextFile::writeLine(const std::string& text)
{
    if (!m_file.isOpen())
        return false;
    // Runs without a line break are copied whole.
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        m_pending.append(text, from, at - from);
        m_pending += "\r\n";
        from = at + 1;
    }
    m_pending.append(text, from, std::string::npos);
    m_pending += "\r\n";
    if (m_pending.size() >= (1u << 20))
        flushSome();
    return true;
}

bool TextFile::writeText(const std::string& text)
{
    if (!m_file.isOpen())
        return false;
    if (text.size() >= (1u << 20)) {
        flushSome();
        m_file.write(text);
        return true;
    }
    m_pending += text;
    if (m_pending.size() >= (1u << 20))
        flushSome();
    return true;
}

void TextFile::flushSome()
{
    m_file.write(m_pending);
    m_pending.clear();
}

bool TextFile::complete()
{
    if (!m_file.isOpen())
        return false;
    flushSome();
    return m_file.complete();
}

bool TextFile::commit()
{
    return complete() && place();
}

} // namespace bvxmesh
