// The 3D PDF back end (pdfwritebridge.so in plugins/etc): writes the shown model as a one-page
// A4 landscape PDF whose 3D annotation, 50 points inside every page edge, holds a 3D stream of
// the model's triangles with a default view ("Default View", lighting "CAD", the option's
// background), the target's name as a title (on the page and in the document information) and a
// credit line linked to a web address.
//
// The stream comes from a writer behind IStreamWriter (U3D here), only when its magic is one the
// library knows; it is compressed on several threads while the file is written (see
// DeflatedStream), and a stream that does not start with its magic fails the save.
#pragma once

#include "StreamScene.h"
#include "framework/exp/IDelayExporter.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
class Preferences;
} // namespace bvx

namespace bvxpdf3d {

class PDFWriteBridge : public bvxexp::IDelayExporter {
public:
    PDFWriteBridge();
    explicit PDFWriteBridge(std::unique_ptr<IStreamWriter> writer);
    ~PDFWriteBridge() override;

    // 0 when writePDF answered 0, else -1; a failure is shown on the status manager.
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

    // 0 on success; -1 when there is nothing to show or the stream is refused, the PDF
    // library's error code when it failed, 1 when no PDF document could be made. Why it
    // failed goes to problem.
    int writePDF(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document,
                 const std::shared_ptr<bvx::Preferences>& preferences, std::wstring& problem);

    // The plain size of the last save's stream (0 before the first).
    std::uint64_t lastStreamSize() const { return m_streamSize; }
    const std::wstring& target() const { return m_target; }

    // The first colour-button entry keyed "Background Color" (any case), else 178/204/229;
    // red in the low byte.
    static std::uint32_t backgroundColor(const std::shared_ptr<bvx::Preferences>& preferences);
    // The first entry when it is a text keyed "URL" (any case) of at most 259 UTF-8 bytes,
    // else the online 3D file service's address.
    static std::string linkAddress(const std::shared_ptr<bvx::Preferences>& preferences);
    // The viewing direction of the document's camera (eye to target), (0, 0, -1) without one.
    static std::array<float, 3> viewDirection(const std::shared_ptr<bvx::IDocument>& document);

private:
    std::unique_ptr<IStreamWriter> m_writer;
    std::wstring m_target;
    std::uint64_t m_streamSize = 0;
};

} // namespace bvxpdf3d
