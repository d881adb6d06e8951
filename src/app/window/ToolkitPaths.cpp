#include "app/window/ToolkitPaths.h"

#include "platform/TextCodec.h"

#include <algorithm>

namespace {

std::vector<std::string>& argumentBytes()
{
    static std::vector<std::string> bytes;
    return bytes;
}

} // namespace

std::wstring pathFromToolkit(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? bvxsys::fromUtf8(std::string(bytes.data(), bytes.length())) : path.ToStdWstring();
}

void keepArgumentBytes(int argc, char** argv)
{
    argumentBytes().clear();
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        argumentBytes().emplace_back(argv[i]);
        // Each byte that is not UTF-8 becomes '?' in the toolkit's copy (same length, so in
        // place): the toolkit would drop the argument with a message box.
        std::wstring text = bvxsys::fromUtf8(argumentBytes().back());
        bool changed = false;
        for (wchar_t& c : text)
            if (c >= 0xDC80 && c <= 0xDCFF) {
                c = L'?';
                changed = true;
            }
        if (changed) {
            const std::string safe = bvxsys::toUtf8(text);
            if (safe.size() == argumentBytes().back().size())
                std::copy(safe.begin(), safe.end(), argv[i]);
        }
    }
}

std::vector<std::wstring> keptArguments()
{
    std::vector<std::wstring> out;
    for (const std::string& a : argumentBytes())
        out.push_back(bvxsys::fromUtf8(a));
    return out;
}
