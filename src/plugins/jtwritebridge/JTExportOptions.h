// The six options of a JT export, read from the exporter's preference list.
#pragma once

#include <memory>
#include <string>

namespace bvx {
class Preferences;
}

namespace bvxjtwrite {

struct JTExportOptions {
    bool exportHidden = true;
    bool exportPmi = true;
    bool exportModelViews = true;
    bool exportAttributes = true;
    bool exportBrep = true;
    bool combineFiles = true;

    // Every flag true without a list. A check box sets the flag whose value name it carries
    // (the names are the same in every language); an entry of another name is matched by its
    // display name against the back end's texts of the current language, ignoring case.
    static JTExportOptions read(const std::shared_ptr<bvx::Preferences>& preferences);
    // The display names of the six options in the current language (the back end's texts,
    // English when the library's table is not loaded).
    static std::wstring displayName(int option);
};

} // namespace bvxjtwrite
