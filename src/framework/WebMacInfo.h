#pragma once
// Hardware addresses of the machine's Ethernet adapters, as "XX-XX-XX-XX-XX-XX".
#include "framework/framework_export.h"

#include <string>
#include <vector>

namespace bvx {

class FRAMEWORK_API MacInfo
{
public:
    MacInfo();

    int numMacIDs() const { return static_cast<int>(m_ids.size()); }
    // Address i, or null when i is not below numMacIDs().
    const wchar_t* getMacId(int index) const;

private:
    std::vector<std::wstring> m_ids;
};

} // namespace bvx
