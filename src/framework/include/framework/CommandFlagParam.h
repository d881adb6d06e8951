// One command-line flag and its parameters, as `CommandLineInfo` files them.
#pragma once
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

/// One command-line flag (without its switch character) with the parameters after it.
class FRAMEWORK_API CommandFlagParam {
public:
    explicit CommandFlagParam(const wchar_t* flag);

    void add(const wchar_t* parameter);
    int count() const { return static_cast<int>(m_params.size()); }
    const std::wstring& flag() const { return m_flag; }
    /// The parameter at `index`; null when `index` is outside 0..count()-1.
    const wchar_t* get(const int& index) const;

private:
    std::wstring m_flag;
    std::vector<std::wstring> m_params;
};

} // namespace bvx
