// Save Image of the touch tool: asks for a PNG file (the model's base name proposed) and hands
// it to the program's export, which picks the picture writer by the extension; the result is
// told in the status bar.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IApplication;
class IDocument;
}

namespace bvxtouch {

// Asks for the file to save: proposed is the file name offered; false when cancelled.
typedef std::function<bool(const std::wstring& proposed, std::wstring& chosen)> ImageFileChooser;
// The toolkit's save dialog (PNG filter, overwrite prompt) owned by parent (may be null).
ImageFileChooser dialogChooser(void* parent);

class TouchImageSaver
{
public:
    TouchImageSaver(std::shared_ptr<bvx::IDocument> document, ImageFileChooser chooser);
    virtual ~TouchImageSaver();

    // Nothing without the touch markup table, an application or the model's file name. A name
    // typed without extension gets ".png"; another extension than png is refused with a status
    // text. True when the export was handed on.
    bool save();

private:
    std::shared_ptr<bvx::IDocument> m_document;
    ImageFileChooser m_chooser;
};

// The status text of an export that ended with status (0 saved, -1 failed, 1 interrupted,
// 2 nothing to save).
std::wstring imageSavedText(int status, const std::wstring& path);
// The export's completion: clears the model's export flag and shows the status text.
void onImageSaved(const int& status, const wchar_t* path, bvx::IApplication* app);

} // namespace bvxtouch
