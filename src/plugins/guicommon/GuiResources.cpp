#include "plugins/guicommon/GuiResources.h"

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

namespace bvxguitools {

namespace {

std::string& pictureRoot()
{
    static std::string root;
    return root;
}

std::string programBin()
{
    const std::string program = bvxsys::programPath();
    return program.substr(0, program.rfind('/') + 1);
}

// The pictures lie below the program folder, two levels above the module's language folder
// ("bin/Lang/<code>/resguitools.so" -> "bin/share/resguitools/").
std::string guiPicturePath(int id)
{
    bvxsys::Module module = bvxui::GUIResLoader::instance();
    if (module.isNull())  // loaded by someone else (a host of its own, a test)
        module = bvxsys::Module::findLoaded(std::string("resguitools.so"));
    const std::string bin = !module.isNull() ? module.folder() + "/../../" : programBin();
    return bin + bvxguires::kPictureFolder + std::to_string(id) + ".png";
}

// A plug-in lies in bin/plugins/gui/: its pictures in bin/share/<tool>/.
std::string ownPicturePath(const std::string& tool, int id)
{
    std::string bin = pictureRoot();
    if (bin.empty()) {
        const bvxsys::Module module = bvxsys::Module::findLoaded(tool + ".so");
        bin = !module.isNull() ? module.folder() + "/../../" : programBin();
    }
    if (bin.back() != '/')
        bin += '/';
    return bin + "share/" + tool + "/" + std::to_string(id) + ".png";
}

bool readPicture(const std::string& path, int id, wxImage& image)
{
    bvxui::ensurePngHandler();
    if (wxFileExists(wxString::FromUTF8(path)) && image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG))
        return true;
    std::fprintf(stderr, "brimvex: the GUI tools' picture %d (%s) is missing\n", id, path.c_str());
    return false;
}

bvxui::IconStrip stripOf(bool found, const wxImage& image, int size)
{
    bvxui::IconStrip strip;
    if (found)
        strip.assign(image, size, bvxui::IconStrip::kNoTransparent);
    return strip;
}

} // namespace

std::wstring guiText(unsigned int id)
{
    // The table is read from the loaded module: load it first, as the pictures do.
    (void)bvxui::GUIResLoader::instance();
    std::wstring text = bvxsgutils::ResourceLoader::getString(bvxguires::kModuleFile, id);
    if (text.empty())
        std::fprintf(stderr, "brimvex: the GUI tools' text %u is missing\n", id);
    return text;
}

bool readGuiPicture(int id, wxImage& image) { return readPicture(guiPicturePath(id), id, image); }

bvxui::IconStrip guiStrip(int id, int size)
{
    wxImage image;
    const bool found = readGuiPicture(id, image);
    return stripOf(found, image, size);
}

bool readOwnPicture(const std::string& tool, int id, wxImage& image)
{
    return readPicture(ownPicturePath(tool, id), id, image);
}

bvxui::IconStrip ownStrip(const std::string& tool, int id, int size)
{
    wxImage image;
    const bool found = readOwnPicture(tool, id, image);
    return stripOf(found, image, size);
}

void setPictureRoot(const std::string& binFolder) { pictureRoot() = binFolder; }

CursorHandle cursorOf(const wxImage& image, int hotX, int hotY)
{
    if (!image.IsOk())
        return nullptr;
    // The cursors live as long as the process: views keep their handles.
    static std::vector<std::unique_ptr<wxCursor>> cursors;
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    cursors.push_back(std::make_unique<wxCursor>(copy));
    return reinterpret_cast<CursorHandle>(cursors.back().get());
}

CursorHandle guiCursor(int id)
{
    wxImage image;
    if (!readGuiPicture(id, image))
        return nullptr;
    for (const bvxguires::CursorSpot& spot : bvxguires::kCursors)
        if (spot.id == id)
            return cursorOf(image, spot.x, spot.y);
    return cursorOf(image, 0, 0);
}

std::shared_ptr<bvxgl::Cursor> makeCursorTable()
{
    // Camera operation of each cursor of the table, in the order they are added.
    static const struct { short operation; int id; } kOrder[] = {
        {1, 145}, {8, 147}, {4, 143}, {2, 144}, {16, 149}, {32, 217}};
    auto table = std::make_shared<bvxgl::Cursor>();
    for (const auto& entry : kOrder)
        if (CursorHandle cursor = guiCursor(entry.id))
            table->add(entry.operation, cursor);
    return table;
}

} // namespace bvxguitools
