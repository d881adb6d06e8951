// What the PDF writers share over libHaru: the error handler, the text of any language and the
// save that replaces the target only with a whole file.
#pragma once

#include <hpdf.h>

#include <memory>
#include <string>

namespace bvxpdf {

// Error handler for HPDF_New: reports the error on stderr under the writer's name and sets the
// bool that the user data points to. The library goes on.
struct ErrorFlag {
    const char* writer = "pdf";
    bool failed = false;
};
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* flag);

// Lines of text in any script. Each run of characters is drawn in the first TrueType face that
// holds them (Liberation Sans first, then fontconfig's order of the installed faces), right-to-
// left runs are shaped and laid out in their visual order, and the faces are embedded as
// subsets of the glyphs used with a ToUnicode map, so that the text can be searched and copied.
class TextFaces
{
public:
    TextFaces();
    ~TextFaces();
    TextFaces(const TextFaces&) = delete;
    TextFaces& operator=(const TextFaces&) = delete;

    // Prepares the faces for the document; false when no face can be loaded.
    bool load(HPDF_Doc pdf);
    // Draws one line from (x, y), its baseline, in the current fill colour; a line break or a tab
    // in the text shows as a blank.
    void show(HPDF_Page page, float x, float y, float size, const std::wstring& text);
    // The width of the line in points.
    float width(const std::wstring& text, float size);
    // Writes the faces used into the document: called once, before the save.
    bool embed();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Marks the document as PDF 1.7 (the library has no call for it).
void setVersion17(HPDF_Doc pdf);

// Writes the document beside the target and renames it into place when whole; false (and the
// target untouched) when the library or the file system failed.
bool saveReplacing(HPDF_Doc pdf, const std::wstring& target);

} // namespace bvxpdf
