// The face report's English texts, as the tool's string table gives them.
#pragma once

#include <map>
#include <string>

namespace measuretest {

inline std::wstring reportText(unsigned int id)
{
    static const std::map<unsigned int, std::wstring> table{{144, L" \n Face level Measurement Info"},
                                                            {145, L"\nNode ID"},
                                                            {146, L",Node Name"},
                                                            {147, L",Face ID"},
                                                            {148, L",Area"},
                                                            {149, L",Perimeter"},
                                                            {150, L"face"},
                                                            {151, L".png"},
                                                            {197, L",Source"},
                                                            {198, L"exact surface"},
                                                            {199, L"mesh"}};
    const auto it = table.find(id);
    return it == table.end() ? std::wstring() : it->second;
}

} // namespace measuretest
