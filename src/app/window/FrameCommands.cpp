// The main window's file commands: Open and Save Copy As with the importers' and exporters'
// filters (DocManager), Insert with the dialog its document needs, mail, the recent documents,
// and when each of them is enabled.
#include "app/window/MainFrame.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/core/AppStrings.h"
#include "app/core/BvxsCmdLineInfo.h"
#include "app/core/BvxsDoc.h"
#include "app/core/DocManager.h"
#include "app/core/FilterStrings.h"
#include "app/core/GUIResourceManager.h"
#include "app/core/IAppCore.h"
#include "app/core/IMainWindow.h"
#include "app/core/RecentFileList.h"
#include "app/window/BvxsView.h"
#include "app/window/CommandIds.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "platform/TextCodec.h"

#include <wx/app.h>
#include <wx/ribbon/bar.h>
#include <wx/event.h>
#include <wx/utils.h>

#include <filesystem>

namespace bvxview {

namespace {

constexpr int kFirstRecent = RecentFileList::kFirstCommand;
constexpr int kLastRecent = RecentFileList::kFirstCommand + 15;

enum StringId : unsigned int {
    IDS_INSERT = 195,
    IDS_OPEN = 263,
    IDS_SAVE = 264,
    IDS_JT_FILTER = 416,
    IDS_SELECT_FILE_FOLDER = 444
};

bool isRecent(int id) { return id >= kFirstRecent && id <= kLastRecent; }

// The node an insert fills (a missing reference), -1 for new models at the root.
int pendingNode(BvxsDoc& doc)
{
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    return topo ? topo->insertNode : -1;
}

// The model's file: the document's path, else the one the importer recorded.
std::wstring modelFile(BvxsDoc& doc)
{
    if (!doc.GetPathName().empty())
        return doc.GetPathName();
    auto info = bvx::schema<bvxsg::SCInfo>(doc);
    return info && info->file() ? std::wstring(info->file()) : std::wstring();
}

std::wstring folderOf(const std::wstring& file)
{
    return bvxsys::fromUtf8(std::filesystem::path(bvxsys::toUtf8(file)).parent_path().string());
}

std::wstring plainLabel(unsigned int id)
{
    wxString text = bvxapp::appString(id);
    text.Replace("&", "");
    // A title names the command without the ellipsis of its button.
    if (text.EndsWith("..."))
        text.RemoveLast(3);
    return text.ToStdWstring();
}

} // namespace

bool CMainFrame::commandEnabled(int id) const
{
    const bool idle = m_app.OnUpdateFileCommand();
    // The view's commands also need a model whose load has finished.
    const bool loaded = *m_app.document().GetLoadState() == bvxapp::LOAD_DONE;
    switch (id) {
    case kCmdOpen:
    case kCmdOpenUrl:
    case kCmdSaveAs:
        return idle;
    case kCmdSave:
    case kCmdSaveCopyAs:
    case kCmdMail:
    case kCmdMailImage:
        return idle && loaded;
    case kCmdPrintSetup:
    case kCmdPrint:
    case kCmdQuickPrint:
    case kCmdPrintPreview:
        return loaded && canPrint();
    case kCmdInsert:
        return m_app.OnUpdateInsert();
    case kRecentListId:
        return idle && !m_app.recentFiles().entries().empty();
    default:
        return isRecent(id) ? idle : true;
    }
}

void CMainFrame::onUpdateCommand(wxUpdateUIEvent& event) { event.Enable(commandEnabled(event.GetId())); }

bool CMainFrame::documentBusy() const { return m_view && m_view->link().busy(); }

void CMainFrame::onUpdatePluginCommand(wxUpdateUIEvent& event)
{
    const auto id = static_cast<unsigned int>(event.GetId());
    if (!m_resources || !m_resources->ownsCommand(id)) {
        event.Skip();
        return;
    }
    bool enabled = true;
    bool checked = false;
    bool hasText = false;
    std::wstring text;
    if (!m_resources->updateCommand(this, id, enabled, checked, text, hasText))
        return;
    event.Enable(enabled && !documentBusy());
    event.Check(checked);
    if (hasText)
        event.SetText(text);
}

bool CMainFrame::runFileCommand(int id)
{
    if (id != kCmdOpen && id != kCmdSaveCopyAs && id != kCmdInsert && id != kCmdMail && id != kCmdMailImage && !isRecent(id))
        return false;
    // A command that is disabled now (a load or an export runs) does nothing, however it came.
    if (!commandEnabled(id))
        return true;
    BvxsDoc& doc = m_app.document();
    switch (id) {
    case kCmdOpen:
        openWithDialog();
        break;
    case kCmdSaveCopyAs:
        saveCopyAs();
        break;
    case kCmdInsert:
        insert(false);
        break;
    case kCmdMail:
        doc.OnMailDocument();
        break;
    case kCmdMailImage:
        doc.OnMailImage();
        break;
    default:
        openRecent(static_cast<std::size_t>(id - kFirstRecent));
        break;
    }
    return true;
}

void CMainFrame::openUserFile(const std::wstring& path) { m_app.openDocument(path.c_str()); }

std::wstring CMainFrame::promptFileName(bool open, const std::wstring& model)
{
    DocManager manager;
    manager.SetFilterRecord(m_app.GetFilterRecord());
    // Before the loader thread sent the filters the dialog lists every file.
    const DocManager::Setup setup = manager.prepare(open, model);
    if (!setup.show) {
        m_app.setStatusText(bvxapp::appString(bvxapp::IDS_NO_EXPORTER).c_str());
        return {};
    }
    FileRequest request;
    // The dialog is titled with its command's name.
    request.title = plainLabel(open ? IDS_OPEN : IDS_SAVE);
    if (!open) {
        request.kind = FileRequest::Save;
        request.folder = folderOf(model);
        request.fileName = bvxsys::fromUtf8(std::filesystem::path(bvxsys::toUtf8(setup.fileName)).filename().string());
    }
    if (setup.useFilters) {
        request.filter = setup.filter;
        request.filterIndex = setup.filterIndex;
    }
    const FileAnswer answer = m_dialogs.chooseFile(this, request);
    if (!answer.ok || answer.paths.empty())
        return {};
    const std::wstring chosen = answer.paths.front();
    std::wstring path = manager.accept(open, chosen, answer.filterIndex);
    // The dialog asked about replacing the name it gave; the extension added since may name
    // another file that exists.
    std::error_code ec;
    if (!open && path != chosen && std::filesystem::exists(bvxsys::toUtf8(path), ec) && m_dialogs.confirmReplace &&
        !m_dialogs.confirmReplace(this, path))
        return {};
    return path;
}

void CMainFrame::openWithDialog()
{
    const std::wstring path = promptFileName(true, L"");
    if (!path.empty())
        openUserFile(path);
}

void CMainFrame::saveCopyAs()
{
    BvxsDoc& doc = m_app.document();
    const std::wstring path = promptFileName(false, modelFile(doc));
    std::shared_ptr<bvx::Preferences> options;
    if (path.empty() || !askPictureOptions(path, options))
        return;
    m_app.setNextExportOptions(options);
    doc.OnSaveDocument(path.c_str());
    m_app.setNextExportOptions(nullptr);
}

bool CMainFrame::interactive() const
{
    const BvxsCmdLineInfo* cmd = m_app.commandLine();
    return !(cmd && (cmd->runAutomated || cmd->runEmbedded));
}

bool CMainFrame::SaveModified()
{
    BvxsDoc& doc = m_app.document();
    if (!doc.IsModified())
        return true;
    // A save already waited for (a close while the question's save runs) keeps the document.
    if (m_saving)
        return false;
    // Automation and embedding have no user to answer: the caller's road goes on as asked.
    if (!interactive() || !m_dialogs.askSaveChanges)
        return true;
    std::wstring name =
        bvxsys::fromUtf8(std::filesystem::path(bvxsys::toUtf8(modelFile(doc))).filename().string());
    if (name.empty())
        name = bvxsys::fromUtf8(GetTitle().ToStdString());
    switch (m_dialogs.askSaveChanges(this, name)) {
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Save:
        return saveAndWait();
    case SaveAnswer::Cancel:
    default:
        return false;
    }
}

bool CMainFrame::saveAndWait()
{
    BvxsDoc& doc = m_app.document();
    if (m_app.isExportRunning())
        return false;
    const std::wstring model = modelFile(doc);
    const std::wstring path =
        doc.DoFileSaveKind() == BvxsDoc::SaveKind::InPlace ? model : promptFileName(false, model);
    if (path.empty())
        return false;
    m_saving = true;
    doc.OnSaveDocument(path.c_str());
    // The save runs on the loader thread; its answer comes through the window's queue. The
    // window takes no command meanwhile, the status bar's stop button stays usable.
    wxWindow* const busy[] = {m_ribbon, m_outlook, m_view};
    for (wxWindow* w : busy)
        if (w)
            w->Disable();
    while (m_app.isExportRunning()) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    for (wxWindow* w : busy)
        if (w)
            w->Enable();
    m_saving = false;
    // A written file cleared the modified flag (the save's answer).
    return !doc.IsModified();
}

void CMainFrame::insert(bool foldersToo)
{
    const IAppCore::InsertKind kind = foldersToo ? m_app.Insert() : m_app.OnInsert();
    if (kind == IAppCore::InsertKind::Open) {
        openWithDialog();
    } else if (kind == IAppCore::InsertKind::Models || kind == IAppCore::InsertKind::ExternalFiles) {
        const bool models = kind == IAppCore::InsertKind::Models;
        FileRequest request;
        request.title = bvxapp::appString(models && foldersToo ? IDS_SELECT_FILE_FOLDER : IDS_INSERT);
        if (models && foldersToo)
            request.kind = FileRequest::FileOrFolder;
        if (!models) {
            request.filter = toolkitFilter(bvxapp::appString(IDS_JT_FILTER));
        } else if (const FilterStrings* filters = m_app.GetFilterRecord()) {
            request.filter = DocManager::toToolkitFilter(m_app.GetOpenFilter());
            request.filterIndex = filters->importFilterCount > 0 ? filters->importFilterCount - 1 : 0;
        }
        // A missing reference is replaced by exactly one file, looked for beside the model.
        BvxsDoc& doc = m_app.document();
        request.multiple = pendingNode(doc) == -1;
        if (!request.multiple)
            request.folder = folderOf(modelFile(doc));
        FileAnswer answer = m_dialogs.chooseFile(this, request);
        if (answer.ok && !answer.paths.empty()) {
            if (!request.multiple)
                answer.paths.resize(1);
            if (models)
                m_app.InsertModels(answer.paths);
            else
                m_app.InsertExternalFiles(answer.paths);
        }
    }
    // The Insert command showed the progress bar; without a load (cancelled, unsupported) it
    // would stay until some later load ends.
    if (m_app.OnUpdateFileCommand())
        ShowProgress(false);
}

void CMainFrame::openRecent(std::size_t index)
{
    RecentFileList& recent = m_app.recentFiles();
    if (index >= recent.entries().size())
        return;
    const std::wstring listed = recent.entries()[index];
    const std::wstring path = recent.take(index);
    if (path.empty()) {
        // The file is gone: it leaves the list, and the status bar says why nothing opened.
        m_app.setStatusText(
            bvxapp::shortenStatusText(bvxapp::formatString(bvxapp::IDS_FILE_MISSING, listed)).c_str());
        return;
    }
    openUserFile(path);
}

} // namespace bvxview
