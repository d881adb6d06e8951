/*
 * Supplies the loader and the displayer for a model and reports both as available for every path
 * and document. The document's table of external files decides the displayer: one that takes the
 * files in turn, or one that finishes in a single pass. Loading gives the importer to readFile,
 * which works through the two helpers; displaying takes the resulting status, shows the staging
 * document in the frame and sends the closing hint.
 */
#include "openroad/ImportFactory.h"

#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "framework/imp/ImportCodes.h"
#include "openroad/DisplaySteps.h"
#include "openroad/ExtFileDisplayer.h"
#include "openroad/ReadFile.h"

#include "data/SCExtFile.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/imp/IDocument.h"
#include "framework/imp/IImporter.h"
#include "framework/ui/Hint.h"
#include "rendermodel/SCRenderer.h"

#include "data/IActionFunctor.h"
#include "data/Schema.h"
#include "framework/HintCodes.h"

namespace bvxopen {

bool ImportFactory::isLoaderAvailable(const wchar_t*, std::shared_ptr<bvx::IDocument>) const { return true; }

std::shared_ptr<bvximp::ILoader> ImportFactory::createLoader(const wchar_t*, std::shared_ptr<bvx::IDocument>)
{
    return std::make_shared<FileLoader>();
}

bool ImportFactory::isDisplayerAvailable(std::shared_ptr<bvx::IDocument>) const { return true; }

std::shared_ptr<bvximp::IDisplayer> ImportFactory::createDisplayer(std::shared_ptr<bvx::IDocument> document)
{
    if (!document)
        return {};
    // A table without records counts as no table. LoadDisplayHelper keeps the displayer it is
    // given, so the choice holds for its later passes too.
    auto ext = bvx::schema<bvxsg::SCExtFile>(document);
    if (ext && ext->files.size() > 0)
        return std::make_shared<ExtFileDisplayer>();
    return std::make_shared<SingleFileDisplayer>();
}

void FileLoader::load(std::shared_ptr<bvximp::IImporter> importer, bvximp::ILoadHelper* load,
                      bvximp::IDisplayHelper* display)
{
    if (!display)
        return;
    // A missing helper or importer is still answered, as a failure; without a display helper there
    // is nobody to answer.
    if (!load || !importer) {
        display->loaded(bvximp::IMPORT_FAILED);
        return;
    }
    readFile(importer, *load, *display);
}

int SingleFileDisplayer::display(const int& status, bvximp::ILoadHelper*, bvximp::IDisplayHelper* display,
                                 std::shared_ptr<bvx::IFrame> frame)
{
    return displayResult(show(status, display, frame));
}

DisplayStatus SingleFileDisplayer::show(int status, bvximp::IDisplayHelper* display,
                                        const std::shared_ptr<bvx::IFrame>& frame)
{
    // Tested before showStaging, so a failed or cancelled read puts nothing from this pass into
    // the frame.
    if (status != bvximp::IMPORT_OK)
        return status == bvximp::IMPORT_CANCELLED ? DisplayStatus::Interrupted : DisplayStatus::Failed;
    const std::shared_ptr<bvx::IDocument> document = displaysteps::showStaging(display, frame);
    if (!document)
        return DisplayStatus::Failed;
    displaysteps::optimise(document, display->getOption());
    // A document with a 2D scene skips the visibility set-up but still gets the hint.
    if (!document->getSchema(bvxsg::SID_SCENE_2D))
        displaysteps::initVisibility(document);
    displaysteps::sendHint(frame, bvx::HINT_DOCUMENT_DISPLAYED);
    return DisplayStatus::Done;
}

} // namespace bvxopen
