#include "framework/CommandFlagParam.h"

namespace bvx {

CommandFlagParam::CommandFlagParam(const wchar_t* flag) : m_flag(flag ? flag : L"") {}

void CommandFlagParam::add(const wchar_t* parameter)
{
    m_params.emplace_back(parameter ? parameter : L"");
}

const wchar_t* CommandFlagParam::get(const int& index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_params[static_cast<std::size_t>(index)].c_str();
}

} // namespace bvx
