/*
 * Writes a one-page PDF with the model as a 3D annotation. save() hands the target to writePDF(),
 * which collects the scene, sets up a stream whose bytes the stream writer makes later, builds the
 * page around it and then saves. The scene is turned into 3D data during that save, on the pump's
 * thread, so what the producer refers to has to live until the stream is gone. Problems travel
 * back as a sentence that save() prints and gives to the status manager.
 */
#include "PDFWriteBridge.h"

#include "DeflatedStream.h"
#include "PdfCamera.h"
#include "SceneCollector.h"
#include "U3DWriter.h"
#include "ViewPicture.h"
#include "plugins/bomtablewriter/HaruSupport.h"
#include "plugins/pdfwritebridge/PdfOptions.h"

#include "data/SchemaIds.h"
#include "data/Value.h"
#include "framework/FilePath.h"
#include "framework/exp/ExportFailure.h"
#include "framework/IDocument.h"
#include "framework/IPreferenceUI.h"
#include "framework/IStatusManager.h"
#include "framework/Preferences.h"
#include "framework/SchemaOf.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCRenderer.h"

#include <hpdf.h>
#include <hpdf_u3d.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace bvxpdf3d {

namespace {

constexpr std::uint32_t kDefaultBackground = 15060146; // red 178, green 204, blue 229
constexpr float kGrey = 0.5f;
constexpr float kTextSize = 12.0f;

// zlib's level for the 3D stream: on mesh streams level 4 is within 2 % of the default's size
// at nearly three times its speed.
constexpr int kStreamLevel = 4;

// The PDF library takes U3D and PRC streams only; anything else it refuses in a way that
// frees the stream twice, so it never sees one.
bool libraryTakes(const std::string& magic)
{
    // The length 4 is given because the zero byte belongs to the U3D magic and would otherwise end
    // the literal. U3D must match exactly, while PRC may be followed by more.
    return magic == std::string("U3D\0", 4) || magic.rfind("PRC", 0) == 0;
}

// Hands bytes on once the stream has started with the magic; a stream that does not (or ends
// before it is whole) is refused.
class MagicCheck : public StreamSink {
public:
    MagicCheck(StreamSink& next, std::string magic) : m_next(next), m_magic(std::move(magic)) {}
    bool put(const void* data, std::size_t size) override
    {
        const auto* p = static_cast<const char*>(data);
        // m_seen lives on between calls, so a magic split over several puts is still checked:
        // after "U3" the next call goes on with "D". Once the magic is complete the loop no longer
        // runs and bytes pass straight through.
        for (std::size_t i = 0; i < size && m_seen < m_magic.size(); ++i, ++m_seen)
            if (p[i] != m_magic[m_seen]) {
                refused = true;
                return false;
            }
        return m_next.put(data, size);
    }
    // Also false for a stream that ended early, say after two of four magic bytes, which put()
    // alone would not notice.
    bool whole() const { return m_seen == m_magic.size() && !refused; }
    bool refused = false;

private:
    StreamSink& m_next;
    std::string m_magic;
    std::size_t m_seen = 0;
};

// Only web addresses become links.
bool isWebAddress(const std::string& address)
{
    std::string low;
    for (const char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
        low.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return (low.rfind("https://", 0) == 0 && low.size() > 8) || (low.rfind("http://", 0) == 0 && low.size() > 7);
}

std::wstring titleOf(const std::wstring& target) { return bvx::FilePath(target.c_str()).getFName(); }

// The document information's title, as a text string in UTF-16 with its byte order mark so
// that a title in any script reads back.
bool setDocumentTitle(HPDF_Doc pdf, const std::wstring& title)
{
    // The placeholder makes the library create the information dictionary, which the entry below
    // needs; that entry then replaces the "-".
    if (HPDF_SetInfoAttr(pdf, HPDF_INFO_TITLE, "-") != HPDF_OK || !pdf->info)
        return false;
    // The mark FE FF announces high byte first, the order used in the loop: "A" follows as 00 41.
    std::vector<HPDF_BYTE> bytes{0xFE, 0xFF};
    for (const char16_t unit : bvxsys::toUtf16(title)) {
        bytes.push_back(static_cast<HPDF_BYTE>(unit >> 8));
        bytes.push_back(static_cast<HPDF_BYTE>(unit & 0xFF));
    }
    HPDF_Binary value = HPDF_Binary_New(pdf->mmgr, bytes.data(), static_cast<HPDF_UINT>(bytes.size()));
    return value && HPDF_Dict_Add(pdf->info, "Title", value) == HPDF_OK;
}

void drawTitle(HPDF_Page page, bvxpdf::TextFaces& faces, const std::wstring& target)
{
    const std::wstring title = titleOf(target);
    // PDF coordinates start at the bottom left, so the title's baseline lies 30 points below the
    // upper edge.
    const float h = HPDF_Page_GetHeight(page);
    HPDF_Page_SetRGBFill(page, kGrey, kGrey, kGrey);
    faces.show(page, 50, h - 30, kTextSize, title);
}

// The text is drawn as one string, and the widths of its two parts are measured just to lay the
// link over the last word. The wording depends on whether the address equals the service's own; an
// address that is no web address leaves the text without a link.
void drawCreatedBy(HPDF_Page page, bvxpdf::TextFaces& faces, const std::string& address)
{
    const std::string service = bvxsys::toUtf8(fileServiceUrl());
    const bool onService = !address.empty() && address == service;
    const wchar_t* lead = onService ? L"Created on " : L"Created by ";
    const wchar_t* word = onService ? L"Tessra3D " : L"Brimvex ";
    const float w = faces.width(lead, kTextSize);
    const float wordWidth = faces.width(word, kTextSize);
    HPDF_Page_SetRGBFill(page, kGrey, kGrey, kGrey);
    faces.show(page, 50, 20, kTextSize, onService ? L"Created on Tessra3D" : L"Created by Brimvex");
    if (isWebAddress(address)) {
        // Left, bottom, right, top: from the end of the lead to the end of the word, and around
        // the baseline at 20.
        const HPDF_Rect rect = {50 + w, 12, 50 + w + wordWidth, 32};
        if (HPDF_Annotation link = HPDF_Page_CreateURILinkAnnot(page, rect, address.c_str()))
            HPDF_LinkAnnot_SetBorderStyle(link, 0, 0, 0);
    }
}

// Red sits in the lowest byte: the default 15060146 splits into 178, 204 and 229, which gives
// about 0.70, 0.80 and 0.90.
void setBackground(HPDF_Dict view, std::uint32_t colour)
{
    HPDF_3DView_SetBackgroundColor(view, static_cast<float>(colour & 0xFF) / 255.0f,
                                   static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>((colour >> 16) & 0xFF) / 255.0f);
}

// The annotation's normal appearance, shown by viewers without 3D: the background colour and
// the picture of the view (when one was made) fitted into the annotation's rectangle.
bool setAppearance(HPDF_Doc pdf, HPDF_Annotation annotation, const HPDF_Rect& rect, std::uint32_t colour,
                   const std::string& picture)
{
    if (!pdf || !annotation)
        return false;
    const float w = rect.right - rect.left, h = rect.top - rect.bottom;
    HPDF_Image image = picture.empty() ? nullptr : HPDF_LoadJpegImageFromFile(pdf, picture.c_str());
    HPDF_Dict form = HPDF_DictStream_New(pdf->mmgr, pdf->xref);
    if (!form)
        return false;
    form->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    HPDF_Dict_AddName(form, "Type", "XObject");
    HPDF_Dict_AddName(form, "Subtype", "Form");
    HPDF_Array box = HPDF_Array_New(pdf->mmgr);
    // The form has its own coordinates from 0, 0 to the annotation's width and height; the drawing
    // below uses the same ones.
    for (const float v : {0.0f, 0.0f, w, h})
        HPDF_Array_AddReal(box, v);
    HPDF_Dict_Add(form, "BBox", box);
    char ops[256];
    std::snprintf(ops, sizeof ops, "q %.4f %.4f %.4f rg 0 0 %.2f %.2f re f Q\n",
                  static_cast<double>(colour & 0xFF) / 255.0, static_cast<double>((colour >> 8) & 0xFF) / 255.0,
                  static_cast<double>((colour >> 16) & 0xFF) / 255.0, static_cast<double>(w), static_cast<double>(h));
    // The filled background comes first, so the picture lies on top and the colour shows wherever
    // it doesn't reach.
    std::string content = ops;
    if (image) {
        HPDF_Dict resources = HPDF_Dict_New(pdf->mmgr);
        HPDF_Dict objects = HPDF_Dict_New(pdf->mmgr);
        HPDF_Dict_Add(objects, "View", image);
        HPDF_Dict_Add(resources, "XObject", objects);
        HPDF_Dict_Add(form, "Resources", resources);
        // Fitted whole, centred.
        const float iw = static_cast<float>(HPDF_Image_GetWidth(image));
        const float ih = static_cast<float>(HPDF_Image_GetHeight(image));
        // The smaller ratio wins, so nothing is cut off. A picture of 1000 by 500 in a form of 700
        // by 500 gets 0.7, is drawn 700 by 350 and keeps 75 free above and below. A picture
        // without a size gets 0 instead of a division by zero.
        const float scale = iw > 0 && ih > 0 ? std::min(w / iw, h / ih) : 0.0f;
        std::snprintf(ops, sizeof ops, "q %.4f 0 0 %.4f %.4f %.4f cm /View Do Q\n", static_cast<double>(iw * scale),
                      static_cast<double>(ih * scale), static_cast<double>((w - iw * scale) / 2),
                      static_cast<double>((h - ih * scale) / 2));
        content += ops;
    }
    HPDF_Stream_WriteStr(form->stream, content.c_str());
    HPDF_Dict appearance = HPDF_Dict_New(pdf->mmgr);
    HPDF_Dict_Add(appearance, "N", form);
    return HPDF_Dict_Add(annotation, "AP", appearance) == HPDF_OK;
}

} // namespace

PDFWriteBridge::PDFWriteBridge() : PDFWriteBridge(std::make_unique<U3DWriter>()) {}

// Takes the stream writer from the caller and owns it; the default constructor passes a U3DWriter.
PDFWriteBridge::PDFWriteBridge(std::unique_ptr<IStreamWriter> writer) : m_writer(std::move(writer)) {}

PDFWriteBridge::~PDFWriteBridge() = default;

std::uint32_t PDFWriteBridge::backgroundColor(const std::shared_ptr<bvx::Preferences>& preferences)
{
    // The default stands when findBackgroundColor leaves the value alone.
    std::uint32_t colour = kDefaultBackground;
    findBackgroundColor(preferences, colour);
    return colour;
}

// Looks at the first preference alone. It counts when it is a string under the key URL, in any
// case, with 1 to 259 bytes of UTF-8 (bytes, not characters); otherwise the file service's address
// is used.
std::string PDFWriteBridge::linkAddress(const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (preferences && preferences->count() > 0) {
        const auto url = std::dynamic_pointer_cast<bvxsg::StringValue>(preferences->getValue(0));
        if (url && bvxsys::equalNoCase(url->key(), L"URL") && url->get()) {
            const std::string bytes = bvxsys::toUtf8(url->get().get());
            if (!bytes.empty() && bytes.size() < 260)
                return bytes;
        }
    }
    return bvxsys::toUtf8(fileServiceUrl());
}

std::array<float, 3> PDFWriteBridge::viewDirection(const std::shared_ptr<bvx::IDocument>& document)
{
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(document);
    // Without a camera the model is seen along the negative z axis.
    if (!renderer || !renderer->camera)
        return {0.0f, 0.0f, -1.0f};
    bvxgl::CameraHelper::Vector eye, target, direction, up;
    bvxgl::CameraHelper::getEyeTargetUp(renderer->camera, eye, target, direction, up, false);
    return {direction[0], direction[1], direction[2]};
}

bvxexp::IDelayExporter::Status PDFWriteBridge::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                   std::shared_ptr<bvx::Preferences> preferences,
                                                   bvx::IStatusManager* status)
{
    m_target = path ? path : L"";
    std::wstring problem;
    // An empty or null path never gets to writePDF(); problem is then still empty and the general
    // sentence below is used.
    const int result = m_target.empty() ? -1 : writePDF(m_target, document, preferences, problem);
    if (result == 0)
        return SUCCESS;
    if (problem.empty())
        problem = L"The 3D PDF could not be written.";
    std::fprintf(stderr, "pdfwritebridge: %s\n", bvxsys::toUtf8(problem).c_str());
    if (status)
        status->setStatusText(problem.c_str(), false);
    return FAILURE;
}

int PDFWriteBridge::writePDF(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document,
                             const std::shared_ptr<bvx::Preferences>& preferences, std::wstring& problem)
{
    // Cleared first, so that an early return doesn't leave the size of the previous export.
    m_streamSize = 0;
    const CollectedScene collected = collectScene(document, MeshArrays::WhenWritten);
    ViewCamera camera;
    // cameraFor() fills the camera used for the default view further down, so its failure ends the
    // export here, before any PDF object exists.
    if (collected.scene.nodes.empty() || !cameraFor(collected.box, viewDirection(document), camera)) {
        problem = L"Nothing to export to 3D PDF: the model shows no triangle.";
        return -1;
    }
    const std::string magic = m_writer->magic();
    if (!libraryTakes(magic)) {
        problem = L"The 3D stream was not made.";
        return -1;
    }
    // The stream is made and compressed while the file is written (a mesh stream shrinks to a
    // fifth or less).
    std::atomic<bool> refused{false};
    // Declared after the scene, the magic and the flag, which the producer uses by reference on
    // the pump's thread. It is therefore destroyed before them, and its destruction waits for that
    // thread.
    DeflatedStream stream(
        [&](StreamSink& sink) {
            // A new check for each pass, as the count of magic bytes seen has to start at zero
            // again.
            MagicCheck check(sink, magic);
            const bool ok = m_writer->writeTo(collected.scene, check) && check.whole();
            // Once set the flag stays set over later passes. It separates a stream with a wrong or
            // incomplete beginning from other failures, for the retry and the message below.
            refused = refused.load() || check.refused || !check.whole();
            return ok;
        },
        kStreamLevel);

    // The library's error handler gets the address of this flag, so it has to outlive the
    // document.
    bvxpdf::ErrorFlag error{"pdfwritebridge"};
    HPDF_Doc pdf = HPDF_New(bvxpdf::recordError, &error);
    if (!pdf) {
        std::printf("error: cannot create PdfDoc object\n");
        problem = L"The PDF document could not be made.";
        return 1;
    }
    bvxpdf::setVersion17(pdf);
    bvxpdf::TextFaces faces;
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
    const float h = HPDF_Page_GetHeight(page);
    const float w = HPDF_Page_GetWidth(page);
    // Left, bottom, right, top. The margin of 50 points leaves room for the title above and the
    // line of text below.
    const HPDF_Rect rect = {50, 50, w - 50, h - 50};

    // The library's 3D stream object, made from the magic alone (padded to the four bytes the
    // library looks at); its bytes come from the stream above.
    std::string head = magic;
    // A magic of just "PRC" becomes "PRC" and a zero byte.
    head.resize(std::max<std::size_t>(head.size(), 4), '\0');
    HPDF_U3D u3d = HPDF_LoadU3DFromMem(pdf, reinterpret_cast<const HPDF_BYTE*>(head.data()),
                                       static_cast<HPDF_UINT>(head.size()));
    if (u3d && !stream.attach(u3d))
        u3d = nullptr;
    int result = 0;
    if (!u3d || !faces.load(pdf)) {
        result = u3d ? -1 : static_cast<int>(HPDF_GetError(pdf));
        problem = u3d ? L"No font for the PDF's texts was found." : L"The PDF library refused the 3D stream.";
    } else {
        HPDF_Dict view = HPDF_Create3DView(u3d->mmgr, "Default View");
        if (view) {
            HPDF_3DView_SetCamera(view, camera.centre[0], camera.centre[1], camera.centre[2], camera.toCamera[0],
                                  camera.toCamera[1], camera.toCamera[2], camera.radius, 0);
            HPDF_3DView_SetLighting(view, "CAD");
            setBackground(view, backgroundColor(preferences));
            HPDF_U3D_Add3DView(u3d, view);
            HPDF_U3D_SetDefault3DView(u3d, "Default View");
        }
        HPDF_Annotation annotation = HPDF_Page_Create3DAnnot(page, rect, u3d);
        // The picture at twice the annotation's size in points.
        const std::string picture = writeViewPicture(document, static_cast<unsigned int>((rect.right - rect.left) * 2),
                                                     static_cast<unsigned int>((rect.top - rect.bottom) * 2));
        setAppearance(pdf, annotation, rect, backgroundColor(preferences), picture);
        if (!picture.empty())
            std::remove(picture.c_str());   // the library holds a copy
        drawTitle(page, faces, target);
        drawCreatedBy(page, faces, linkAddress(preferences));
        // error.failed brings in what the library reported through its handler during the calls
        // above whose results are not looked at.
        if (!view || !setDocumentTitle(pdf, titleOf(target)) || !faces.embed() || error.failed) {
            // The fallback of -1 keeps the result from being 0, which save() takes for success,
            // when the library holds no error code.
            result = HPDF_GetError(pdf) ? static_cast<int>(HPDF_GetError(pdf)) : -1;
            problem = L"The PDF library failed while building the page.";
        } else {
            // The file is renamed into place only with the whole stream in it.
            const auto whole = [&] { return stream.complete(); };
            int fileError = 0;
            bool saved = saveToFile(pdf, target, whole, fileError);
            // A refused stream or a file system error would not get better by trying again. The
            // second attempt rewinds the stream, so the 3D data is made and compressed once more.
            if (!saved && !refused && fileError == 0) {
                // Once more, as the library may have kept a passing error.
                HPDF_ResetError(pdf);
                saved = saveToFile(pdf, target, whole, fileError);
            }
            if (!saved) {
                // The library may have no error of its own, for example when whole() was what kept
                // the file from being renamed.
                result = HPDF_GetError(pdf) ? static_cast<int>(HPDF_GetError(pdf)) : -1;
                if (refused)
                    problem = L"The 3D stream was not made.";
                else if (fileError != 0)
                    problem = L"The 3D PDF could not be saved to " + target + L": " + bvxexp::writeFailureText(fileError) +
                        L".";
                else
                    problem = L"The 3D PDF could not be saved to " + target + L".";
                // Hands on the errno value besides the sentence, and does so for file system
                // failures alone.
                if (fileError != 0)
                    bvxexp::setExportWriteFailure(fileError);
            }
        }
    }
    // Read after the save because the bytes are counted while it runs; it is the size before
    // compression.
    m_streamSize = stream.plainSize();
    // Freed while the stream and the error flag still exist, since the document holds pointers to
    // both.
    HPDF_Free(pdf);
    return result;
}

} // namespace bvxpdf3d
