#include "framework/CommandLineInfo.h"

#include "framework/CommandFlagParam.h"

namespace bvx {

CommandLineInfo::CommandLineInfo() = default;
CommandLineInfo::~CommandLineInfo() = default;
CommandLineInfo::CommandLineInfo(const CommandLineInfo&) = default;
CommandLineInfo& CommandLineInfo::operator=(const CommandLineInfo&) = default;

void CommandLineInfo::add(std::shared_ptr<CommandFlagParam> flag)
{
    m_flags.push_back(std::move(flag));
}

std::shared_ptr<CommandFlagParam> CommandLineInfo::get(const int& index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_flags[static_cast<std::size_t>(index)];
}

void CommandLineInfo::parse(const std::vector<std::wstring>& items, std::vector<std::wstring>& files)
{
    std::shared_ptr<CommandFlagParam> current;
    for (const std::wstring& item : items) {
        const bool isFlag = item.size() > 1 && item[0] == L'-';
        if (isFlag) {
            const std::size_t skip = item.size() > 2 && item[1] == L'-' ? 2 : 1;
            current = std::make_shared<CommandFlagParam>(item.c_str() + skip);
            add(current);
        } else if (current) {
            current->add(item.c_str());
        } else {
            files.push_back(item);
        }
    }
}

} // namespace bvx
