/*
 * Cuts a text at its commas, keeping empty pieces so that the positions of later tokens do not
 * shift.
 */
#include "framework/FilterTokens.h"

namespace bvx {

std::vector<std::wstring> splitFormats(const std::wstring& text)
{
    std::vector<std::wstring> tokens;
    std::wstring::size_type start = 0;
    for (;;) {
        const auto comma = text.find(L',', start);
        if (comma == std::wstring::npos) {
            // Empty text therefore gives one empty token.
            tokens.push_back(text.substr(start));
            return tokens;
        }
        tokens.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace bvx
