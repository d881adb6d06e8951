#include "app/window/FileOrFolderChoice.h"

#include "platform/TextCodec.h"

#include <filesystem>

namespace bvxview {

namespace fs = std::filesystem;

namespace {

fs::path native(const std::wstring& text) { return fs::path(bvxsys::toUtf8(text)); }

std::wstring joined(const std::wstring& folder, const std::wstring& name)
{
    return bvxsys::fromUtf8((native(folder) / native(name)).lexically_normal().string());
}

} // namespace

Choice chooseFileOrFolder(const std::wstring& folder, const std::wstring& typed,
                          const std::vector<std::wstring>& selected)
{
    Choice c;
    std::error_code ec;
    const std::wstring target = typed.empty() ? std::wstring() : joined(folder, typed);
    const bool exists = !typed.empty() && fs::exists(native(target), ec);
    if (!selected.empty()) {
        if (!typed.empty()) {
            if (!exists || fs::is_directory(native(target), ec)) {
                // A folder's name opens that folder; a name of nothing is left to the listing.
                c.kind = exists ? Choice::Navigate : Choice::KeepOpen;
                c.path = exists ? target : std::wstring();
                c.clearName = true;
                return c;
            }
            c.kind = Choice::Selected;
            c.path = target;
            return c;
        }
        c.kind = Choice::Selected;
        c.path = joined(folder, selected.front());
        c.clearName = true;
        return c;
    }
    if (!typed.empty() && !exists) {
        c.kind = Choice::KeepOpen;
        c.clearName = true;
        return c;
    }
    // Nothing selected: the folder shown is the choice.
    c.kind = Choice::Selected;
    c.path = folder;
    return c;
}

} // namespace bvxview
