#include "GuiResources.h"

#include "datatools/ResourceLoader.h"
#include "framework/LangLibrary.h"
#include "platform/Module.h"
#include "rendermodel/Cursor.h"
#include "resguitools/Resources.h"

#include <wx/cursor.h>
#include <wx/image.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bvxviewtool {

namespace {

// The pictures lie below the program folder, two levels above the module's language folder
// ("bin/Lang/<code>/resguitools.so" -> "bin/share/resguitools/").
std::string picturePath(int id)
{
    bvxsys::Module module = bvxui::GUIResLoader::instance();
    if (module.isNull())  // loaded by someone else (a host of its own, a test)
        module = bvxsys::Module::findLoaded(std::string("resguitools.so"));
    std::string bin;
    if (!module.isNull()) {
        bin = module.folder() + "/../../";
    } else {
        const std::string program = bvxsys::programPath();
        bin = program.substr(0, program.rfind('/') + 1);
    }
    return bin + bvxguires::kPictureFolder + std::to_string(id) + ".png";
}

bool readPicture(int id, wxImage& image)
{
    bvxui::ensurePngHandler();
    const std::string path = picturePath(id);
    if (wxFileExists(wxString::FromUTF8(path)) && image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return true;
    std::fprintf(stderr, "brimvex: the view tools' picture %d (%s) is missing\n", id, path.c_str());
    return false;
}

} // namespace

std::wstring guiText(unsigned int id)
{
    // The table is read from the loaded module: load it first, as the pictures do.
    (void)bvxui::GUIResLoader::instance();
    std::wstring text = bvxsgutils::ResourceLoader::getString(bvxguires::kModuleFile, id);
    if (text.empty())
        std::fprintf(stderr, "brimvex: the view tools' text %u is missing\n", id);
    return text;
}

bvxui::IconStrip guiStrip(int id, int size)
{
    bvxui::IconStrip strip;
    wxImage image;
    if (readPicture(id, image))
        strip.assign(image, size, bvxui::IconStrip::kNoTransparent);
    return strip;
}

std::shared_ptr<bvxgl::Cursor> makeCursorTable()
{
    // Camera operation of each cursor of the table, in the order they are added.
    static const struct { short operation; int id; } kOrder[] = {
        {1, 145}, {8, 147}, {4, 143}, {2, 144}, {16, 149}, {32, 217}};
    // The cursors live as long as the process: views keep their handles.
    static std::vector<std::unique_ptr<wxCursor>> cursors;
    auto table = std::make_shared<bvxgl::Cursor>();
    for (const auto& entry : kOrder) {
        wxImage image;
        if (!readPicture(entry.id, image))
            continue;
        for (const bvxguires::CursorSpot& spot : bvxguires::kCursors)
            if (spot.id == entry.id) {
                image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, spot.x);
                image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, spot.y);
            }
        cursors.push_back(std::make_unique<wxCursor>(image));
        table->add(entry.operation, reinterpret_cast<bvxgl::CursorHandle>(cursors.back().get()));
    }
    return table;
}

} // namespace bvxviewtool
