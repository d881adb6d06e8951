#include "framework/ui/CmdUI.h"

namespace bvxui {

CmdUI::CmdUI() = default;
CmdUI::CmdUI(const CmdUI&) = default;
CmdUI& CmdUI::operator=(const CmdUI&) = default;
CmdUI::~CmdUI() = default;

void CmdUI::SetText(const wchar_t* text)
{
    m_text = text ? text : L"";
}

const std::wstring& CmdUI::GetText(bool& hasText) const
{
    hasText = !m_text.empty();
    return m_text;
}

} // namespace bvxui
