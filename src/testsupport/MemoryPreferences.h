// A preferences store in memory for plug-in tests: values by "sub-key|name".
#pragma once

#include "framework/IPreferencesRegistry.h"

#include <cstdint>
#include <map>
#include <string>

namespace bvxtest {

class MemoryPreferences : public bvx::IPreferencesRegistry
{
public:
    bool read(const wchar_t* sub, const wchar_t* name, std::uint32_t& value) override
    {
        const auto it = values.find(std::wstring(sub) + L"|" + name);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    void write(const wchar_t* sub, const wchar_t* name, const std::uint32_t& value) override
    {
        values[std::wstring(sub) + L"|" + name] = value;
    }
    std::map<std::wstring, std::uint32_t> values;
};

} // namespace bvxtest
