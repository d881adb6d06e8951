// What the PDF writers share over libHaru: the error handler, the text faces (UTF-8 in an
// embedded TrueType face, Liberation Sans, with Droid Sans Fallback for texts it cannot show)
// and the save that replaces the target only with a whole file.
#pragma once

#include <hpdf.h>

#include <string>

namespace bvxpdf {

// Error handler for HPDF_New: reports the error on stderr under the writer's name and sets the
// bool that the user data points to. The library goes on.
struct ErrorFlag {
    const char* writer = "pdf";
    bool failed = false;
};
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* flag);

struct TextFaces {
    HPDF_Font latin = nullptr;
    HPDF_Font fallback = nullptr;

    // Switches the document to UTF-8 and embeds the faces; false when neither could be loaded.
    bool load(HPDF_Doc pdf);
    // The face that shows text (the fallback for CJK text when there is one).
    HPDF_Font faceFor(const std::wstring& text) const;
};

// Marks the document as PDF 1.7 (the library has no call for it).
void setVersion17(HPDF_Doc pdf);

// Writes the document beside the target and renames it into place when whole; false (and the
// target untouched) when the library or the file system failed.
bool saveReplacing(HPDF_Doc pdf, const std::wstring& target);

} // namespace bvxpdf
