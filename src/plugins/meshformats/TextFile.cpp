#include "TextFile.h"

namespace bvxmesh {

bool TextFile::writeLine(const std::string& text)
{
    if (!m_file.isOpen())
        return false;
    for (char c : text) {
        if (c == '\n')
            m_pending += '\r';
        m_pending += c;
    }
    m_pending += "\r\n";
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
