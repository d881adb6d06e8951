// A font description handed to the glyph service and the text-outline code.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

/// Description of an outline font (face, height, weight, italic, underline).  The glyph
/// service resolves the face through fontconfig; the handle is this object.
class FRAMEWORK_API Font {
public:
    Font(const wchar_t* face, int height, int weight, bool italic, bool underline);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    HFONT GetSafeFont() const { return const_cast<Font*>(this); }
    const std::wstring& face() const { return m_face; }
    int height() const { return m_height; }
    int weight() const { return m_weight; }
    bool italic() const { return m_italic; }
    bool underline() const { return m_underline; }

private:
    std::wstring m_face;
    int m_height;
    int m_weight;
    bool m_italic;
    bool m_underline;
};

} // namespace bvx
