#include "BomTable.h"

#include "BomTexts.h"
#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/NULLDeleter.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "datatools/SelectionUtils.h"
#include "framework/FilePath.h"
#include "framework/FileUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IUpdater.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/exp/ExportFailure.h"
#include "framework/ui/Hint.h"

#include <atomic>
#include <memory>

namespace bvxbom {

namespace {

std::atomic<int> g_exports{0};
void (*g_exportEnd)() = nullptr;

} // namespace

void BomTable::clear()
{
    m_itemNumbers.clear();
    m_partNames.clear();
    m_quantities.clear();
    m_highlighted.clear();
    m_entries = 0;
    m_columns = false;
}

bool BomTable::fill(bvx::IDocument* document)
{
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto bom = bvx::schema<bvxsg::SCBom>(document);
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    if (!topo || !bom || !info)
        return false;
    int strategy;
    {
        auto guard = bom->lock();
        strategy = bom->strategy;
    }
    bvxsgutils::BOMUtils::rebuild(topo, bom, info->rootNode, strategy);
    const bvxsg::SCBom entries = bom->snapshot();
    clear();
    m_entries = entries.entryCount();
    for (int i = 0; i < m_entries; ++i) {
        m_itemNumbers.push_back(std::to_wstring(i + 1));
        m_partNames.push_back(entries.entryNames[size_t(i)]);
        m_quantities.push_back(std::to_wstring(entries.entryNodes[size_t(i)].size()));
    }
    if (m_entries == 0)
        m_partNames.push_back(emptyListText());
    m_columns = true;
    return true;
}

std::wstring BomTable::cell(int row, int column) const
{
    const std::vector<std::wstring>* list = column == 0 ? &m_itemNumbers : column == 1 ? &m_partNames
                                           : column == 2 ? &m_quantities : nullptr;
    if (!list || row < 0 || row >= static_cast<int>(list->size()))
        return {};
    return (*list)[size_t(row)];
}

bool BomTable::isHighlighted(int row) const
{
    for (int r : m_highlighted)
        if (r == row)
            return true;
    return false;
}

int BomTable::markSelection(bvx::IDocument* document)
{
    m_highlighted.clear();
    auto bom = bvx::schema<bvxsg::SCBom>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!bom || !rt || rt->selection.nodes.empty())
        return -1;
    auto guard = bom->lock();
    const bvxsg::Container<int, int>& selected = rt->selection.nodes;
    const int first = bom->entryOf(selected.getValue(0));
    for (int node : selected) {
        const int entry = bom->entryOf(node);
        if (entry != first) {
            m_highlighted.clear();
            return -1;
        }
        if (entry != -1 && entry < m_entries && !isHighlighted(entry))
            m_highlighted.push_back(entry);
    }
    return m_highlighted.empty() ? -1 : m_highlighted.front();
}

bool BomTable::clickRow(bvx::IDocument* document, bvx::IUpdater* updater, int row)
{
    auto bom = bvx::schema<bvxsg::SCBom>(document);
    auto rt = bvx::schema<bvxsg::SCSceneRT>(document);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    auto pmi = bvx::schema<bvxsg::SCPmi>(document);
    if (!bom || !rt || !topo || !pmi || row < 0)
        return false;
    rt->selection.clear();
    {
        auto guard = bom->lock();
        if (row < bom->entryCount())
            for (int node : bom->entryNodes[size_t(row)])
                rt->selection.nodes.insert(node);
    }
    bvxsgutils::SelectionUtils::seperate(topo->nodeTree, pmi, rt, 127, true);
    if (updater) {
        bvxui::Hint hint(bvx::HINT_VISIBILITY_CHANGED, bvxsg::borrowed(*document));
        updater->update(&hint);
    }
    return true;
}

std::wstring levelSuffix(int strategy)
{
    switch (strategy) {
    case bvxsg::PART: return text(T_SUFFIX_PART);
    case bvxsg::TOP: return text(T_SUFFIX_TOP);
    case bvxsg::ASSMB: return text(T_SUFFIX_SUB);
    case bvxsg::PRODUCTSTRUCT: return text(T_SUFFIX_STRUCTURE);
    case bvxsg::ALL: return text(T_SUFFIX_ALL);
    default: return {};
    }
}

bool prepareSave(bvx::IDocument* document, bool pdf, SaveRequest& request)
{
    auto info = bvx::schema<bvxsg::SCInfo>(document);
    auto app = bvx::schema<bvx::SCApplication>(document);
    auto bom = bvx::schema<bvxsg::SCBom>(document);
    if (!info || !app || !bom || !*info->file())
        return false;
    int strategy;
    {
        auto guard = bom->lock();
        if (bom->entryCount() == 0)
            return false;
        bom->pdfOutput = pdf ? 1 : 0;
        strategy = bom->strategy;
    }
    const bvx::FilePath source(info->file());
    request.extension = text(pdf ? T_PDF_EXT : T_CSV_EXT);
    request.filter = text(pdf ? T_PDF_FILTER : T_CSV_FILTER);
    request.defaultName = source.getFName() + levelSuffix(strategy) + request.extension;
    return true;
}

std::wstring withExtension(const std::wstring& path, const std::wstring& extension)
{
    const bvx::FilePath parts(path.c_str());
    return parts.getExt().empty() ? path + extension : path;
}

std::wstring exportTarget(const std::wstring& path, bool pdf)
{
    if (!pdf)
        return path;
    const bvx::FilePath parts(path.c_str());
    return parts.getDrive() + parts.getDir() + parts.getFName() + L".bompdf";
}

std::wstring exportedText(int status, const std::wstring& path, bool pdf)
{
    std::wstring shown = path;
    if (pdf) {
        const bvx::FilePath parts(path.c_str());
        shown = parts.getDrive() + parts.getDir() + parts.getFName() + text(T_PDF_EXT);
    }
    const std::wstring name = bvx::FileUtils::getStatusFileName(shown.c_str());
    switch (status) {
    case 0: return name + text(T_SAVED);
    case -1: return bvxexp::failedSaveText(name);
    case 1: return text(T_INTERRUPTED) + name;
    case 2: return text(T_NO_CHANGES) + name;
    default: return name;
    }
}

bool ExportGate::busy() { return g_exports.load() > 0; }
void ExportGate::begin() { ++g_exports; }
void ExportGate::end()
{
    if (g_exports.load() > 0)
        --g_exports;
}

void setExportEndListener(void (*listener)()) { g_exportEnd = listener; }

bool startExport(bvx::IApplication* app, const std::wstring& chosenPath, bool pdf)
{
    if (!app || ExportGate::busy())
        return false;
    const std::wstring target = exportTarget(chosenPath, pdf);
    ExportGate::begin();
    // Said before the hand-over: an export that ends at once leaves its own text standing.
    app->setStatusText((text(T_SAVING) + chosenPath).c_str());
    if (app->exportDocument(target.c_str(), &onExported) != 0) {
        ExportGate::end();
        return false;
    }
    return true;
}

void onExported(const int& status, const wchar_t* path, bvx::IApplication* app)
{
    ExportGate::end();
    if (app) {
        if (auto frame = app->getFrame())
            if (auto info = bvx::schema<bvxsg::SCInfo>(frame->getDocument()))
                info->infoValue3 = 0;
        std::shared_ptr<bvx::IDocument> document = app->getDocument();
        auto bom = bvx::schema<bvxsg::SCBom>(document.get());
        if (bom) {
            bool pdf;
            {
                auto guard = bom->lock();
                pdf = bom->pdfOutput != 0;
            }
            app->setStatusText(exportedText(status, path ? path : L"", pdf).c_str());
        }
    }
    if (g_exportEnd)
        g_exportEnd();
}

} // namespace bvxbom
