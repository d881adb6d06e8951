// The face report: a CSV file with the area and perimeter of every face of every node that has
// faces, in the length unit of the measurement settings, and whether they come from the exact
// surface or from the face's mesh; beside it one picture per face
// ("face<id>.png") that shows that face alone. The CSV is written to a temporary file and
// renamed when complete; the user's face visibility is as it was afterwards.
#pragma once

#include "MeasureTexts.h"

#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IDocument;
}

namespace bvxmeasure {

// Draws the document with only one face shown and writes the picture.
class FacePictures
{
public:
    virtual ~FacePictures();
    // Shows only face (its bit in the face-visibility column of the drawn copy), draws and
    // writes the picture; false when nothing could be drawn or written.
    virtual bool write(int face, const std::string& path) = 0;
};

// One off-screen picture of the home view, 800 x 600, for every face of the document.
std::unique_ptr<FacePictures> makeRendererPictures(const std::shared_ptr<bvx::IDocument>& document);

// PICTURES_MISSING: the CSV is written, but some face pictures could not be drawn or written.
enum class ReportStatus { WRITTEN, NO_FACES, CANNOT_CREATE, DECLINED, CANCELLED, PICTURES_MISSING };

struct ReportCalls
{
    // Called before each face with the faces done and the total; false cancels the report.
    std::function<bool(int done, int total)> progress;
    // Asked once when pictures of the report would replace files; false writes nothing.
    std::function<bool()> replacePictures;
};

// One CSV field: a text that a spreadsheet would read as a formula gets a leading apostrophe,
// and a field holding a separator, a quote or a line break is quoted with quotes doubled.
std::string csvField(const std::wstring& text);

// True when some node of the document lists a face bounded by edges (the faces of a mesh
// file's pieces have none: mesh-only models get no report).
bool hasReportFaces(const std::shared_ptr<bvx::IDocument>& document);

// Writes the report for csvPath (UTF-8, CRLF line ends, numbers in the C locale) and the
// pictures into its folder (the current folder when the path has none). pictures may be null
// (no pictures). missingPictures, when given, receives the number of faces whose picture
// could not be made; writeError, when given, the errno value of a CSV that could not be
// written (0 when the failure had none).
ReportStatus writeFaceReport(const std::shared_ptr<bvx::IDocument>& document, const std::string& csvPath,
                             FacePictures* pictures, const ReportCalls& calls, const Texts& texts,
                             int* missingPictures = nullptr, int* writeError = nullptr);

} // namespace bvxmeasure
