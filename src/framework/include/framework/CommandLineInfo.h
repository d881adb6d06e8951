// The program's command line split into flags and parameters; read by the application and
// by plug-ins through the application schema.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {

class CommandFlagParam;

/// The program's command-line flags in command-line order.  Copies share the flags.
class FRAMEWORK_API CommandLineInfo {
public:
    CommandLineInfo();
    ~CommandLineInfo();
    CommandLineInfo(const CommandLineInfo&);
    CommandLineInfo& operator=(const CommandLineInfo&);

    void add(std::shared_ptr<CommandFlagParam> flag);
    int count() const { return static_cast<int>(m_flags.size()); }
    /// The flag at `index`; empty when `index` is outside 0..count()-1.
    std::shared_ptr<CommandFlagParam> get(const int& index) const;

    /// Files the items of a command line: an item starting with "-" or "--" is a flag
    /// (kept without its dashes; "/" starts paths here, not switches); any other item is
    /// a parameter of the current flag, or, before the first flag, a file to open
    /// (appended to `files`).  So a parameter of a flag is never taken as a file.
    void parse(const std::vector<std::wstring>& items, std::vector<std::wstring>& files);

private:
    std::vector<std::shared_ptr<CommandFlagParam>> m_flags;
};

} // namespace bvx
