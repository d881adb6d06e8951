// A command's state (enabled, checked, text) as a GUI plug-in reports it to the program.
#pragma once
#include "framework/framework_export.h"

#include <string>

namespace bvxui {

/// The state of one command, filled by a GUI plug-in and applied by the program:
/// enabled, check mark, and the text only when one was set.
class FRAMEWORK_API CmdUI {
public:
    CmdUI();
    CmdUI(const CmdUI&);
    CmdUI& operator=(const CmdUI&);
    ~CmdUI();

    void SetText(const wchar_t* text);
    /// The text; `hasText` is set to whether a non-empty text was set.
    const std::wstring& GetText(bool& hasText) const;

    bool enabled = true;
    bool checked = false;

private:
    std::wstring m_text;
};

} // namespace bvxui
