#pragma once
// The interface language of the strings while it lives, the process's own again after it:
// tests of several languages then pass in one process and in any order.
#include "datatools/ResourceLoader.h"

#include <string>

namespace bvxtest {

class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const std::wstring& code)
    {
        bvxsgutils::ResourceLoader::overrideLanguage(code);
    }
    ~InterfaceLanguage() { bvxsgutils::ResourceLoader::overrideLanguage(L""); }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

} // namespace bvxtest
