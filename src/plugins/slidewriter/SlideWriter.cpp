#include "SlideWriter.h"

#include "DeckWriter.h"
#include "SlideModel.h"
#include "SlidePictures.h"
#include "SlideStrings.h"
#include "SlideTexts.h"

#include "framework/IDocument.h"
#include "framework/IStatusManager.h"
#include "plugins/meshformats/PluginSupport.h"

namespace bvxslides {

SlideWriter::SlideWriter() : bvxexp::PlainExporter(L"{829FD028-545E-4547-9A91-4DF91E0953E2}") {}

void SlideWriter::getSupportedFormats(wchar_t* buffer, int size) const
{
    bvxmesh::copyBounded(buffer, size, L"pptx,Power Presentations and Shows");
}

bool SlideWriter::canExport(const wchar_t* path) const
{
    return bvxmesh::hasExtension(path, slideString(101)) || bvxmesh::hasExtension(path, slideString(102));
}

bvxexp::IDelayExporter::Status SlideWriter::save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                                                 std::shared_ptr<bvx::Preferences>, bvx::IStatusManager* status)
{
    if (!path || !*path || !document)
        return FAILURE;
    DeckTexts texts;
    texts.title = overviewTitle(*document);
    texts.text = joinLines(buildDimensionLines(*document), buildPropertyLines(*document));
    texts.footer = slideString(140);
    ModelPictures pictures(document);
    const DeckOutcome outcome = writeDeck(path, createApplication, pictures, texts);
    if (outcome.status != 0 && status && !outcome.message.empty())
        status->setStatusText(outcome.message.c_str(), true);
    return outcome.status == 0 ? SUCCESS : FAILURE;
}

} // namespace bvxslides
