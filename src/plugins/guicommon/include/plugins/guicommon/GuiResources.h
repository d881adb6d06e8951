// The GUI tools' texts, image strips and cursors: those of the GUI plug-ins' resource module
// (loaded per language by bvxui::GUIResLoader; pictures in bin/share/resguitools/) and a tool's
// own pictures (bin/share/<tool>/, beside the plug-in folder). A missing resource gives an empty
// text, an empty strip or a null cursor (the view's standard one), and a line on stderr.
#pragma once

#include "rendermodel/Handles.h"
#include "uikit/IconStrip.h"

#include <memory>
#include <string>

class wxImage;

namespace bvxgl {
class Cursor;
}

namespace bvxguitools {

// The cursor handles the renderer's cursor tables hold are wxCursor objects that live as long
// as the process.
using bvxgl::CursorHandle;

std::wstring guiText(unsigned int id);
// The strip of the resource module's picture id cut into square icons of size pixels.
bvxui::IconStrip guiStrip(int id, int size);
// The resource module's picture id; false (and a line on stderr) when it is missing.
bool readGuiPicture(int id, wxImage& image);

// A tool's own picture bin/share/<tool>/<id>.png; the bin folder is that of the loaded module
// "<tool>.so" (two levels above it), else the program's, unless setPictureRoot chose one.
bool readOwnPicture(const std::string& tool, int id, wxImage& image);
bvxui::IconStrip ownStrip(const std::string& tool, int id, int size);
// Tests that link a tool's classes without loading its module name the bin folder here.
void setPictureRoot(const std::string& binFolder);

// A cursor of picture with its hot spot, made once per picture and kept for the process
// (views keep the handles); null for an empty picture.
CursorHandle cursorOf(const wxImage& image, int hotX, int hotY);
// A cursor of the resource module's cursors (hot spots of bvxguires::kCursors); null when
// the picture is missing.
CursorHandle guiCursor(int id);

// The cursors of the camera operations (select, zoom, pan, rotate, zoom box, spin), made once
// for the process; operations whose cursor is missing are left out.
std::shared_ptr<bvxgl::Cursor> makeCursorTable();

} // namespace bvxguitools
