#include "app/core/Messages.h"

std::any postedText(const wchar_t* text)
{
    return std::make_shared<std::wstring>(text ? text : L"");
}

std::wstring textOf(const bvxsys::Message& message)
{
    const auto* text = bvxsys::payloadAs<std::shared_ptr<std::wstring>>(message);
    return text && *text ? **text : std::wstring();
}
