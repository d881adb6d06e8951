#include "plugins/sharecommon/ShareTool.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "datatools/ResourceLoader.h"
#include "framework/FilePath.h"
#include "framework/exp/ExportFailure.h"
#include "framework/FileUtils.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/Mail.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"
#include "platform/DataFolder.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <sys/stat.h>

namespace bvxshare {

namespace {

namespace fs = std::filesystem;

// The filter "Name (*.ext)|*.ext||" in the toolkit's form "Name (*.ext)|*.ext".
wxString wxFilter(const std::wstring& filter)
{
    std::wstring f = filter;
    while (!f.empty() && f.back() == L'|')
        f.pop_back();
    return f;
}

ShareHooks makeHooks()
{
    ShareHooks h;
    h.chooseTarget = [](bvx::HWND parent, const std::wstring& name, const ShareKind& kind) {
        const auto text = [&](unsigned int id) { return bvxsgutils::ResourceLoader::getString(kind.module, id); };
        // The dialog is titled with the command's name ("&" marks no shortcut in a title).
        wxString title = kind.saveLabel ? wxString(text(kind.saveLabel)) : wxString();
        title.Replace("&", "");
        wxFileDialog dialog(static_cast<wxWindow*>(parent), title.empty() ? wxString(kind.name) : title, wxEmptyString,
                            name + L"." + text(kind.defaultExtension), wxFilter(text(kind.filter)),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath().ToStdWstring() : std::wstring();
    };
    h.mailAvailable = [] { return bvx::Mail::isClientAvailable(); };
    h.sendMail = [](const std::wstring& subject, const std::wstring& body, const std::wstring& attachment) {
        bvx::Mail mail;
        return mail.send(static_cast<bvx::HWND>(wxGetActiveWindow() ? wxGetActiveWindow() : wxTheApp->GetTopWindow()),
                         nullptr, subject.c_str(), body.c_str(), attachment.c_str());
    };
    h.message = [](const std::wstring& text, const std::wstring& caption) {
        wxMessageBox(text, caption, wxOK, wxGetActiveWindow());
    };
    return h;
}

} // namespace

const ShareKind& mobileKind()
{
    static const ShareKind kind = {L"{42BA9CD3-4419-4086-B9DF-77C11492D281}", L"Mobile Exporter",
                                   L"mobilesharetool.so", 120, 121, 122, 109, 108, 112, 113, 114, 115, 111, 116,
                                   117, 118, 119, true, true, 124};
    return kind;
}

const ShareKind& slidesKind()
{
    static const ShareKind kind = {L"{3187D340-FAA9-4D71-941F-23C2389EF2CF}", L"Office Add-On",
                                   L"slidesharetool.so", 106, 107, 110, 109, 108, 113, 114, 115, 0, 116, 0, 0,
                                   104, 105, false, false, 112};
    return kind;
}

ShareHooks& hooks()
{
    static ShareHooks h = makeHooks();
    return h;
}

ShareTool* ShareTool::s_active = nullptr;

std::wstring baseName(const std::wstring& modelPath)
{
    const bvx::FilePath path(modelPath.c_str());
    std::wstring ext = path.getExt();
    if (!ext.empty() && ext[0] == L'.')
        ext.erase(0, 1);
    // A numbered version suffix (part.prt.3): the name before the inner extension.
    if (std::wcstol(ext.c_str(), nullptr, 10) != 0)
        return bvx::FilePath(path.getFName().c_str()).getFName();
    return path.getFName();
}

std::wstring withExtension(const std::wstring& chosen, const std::wstring& extension)
{
    if (bvxsys::equalNoCase(bvx::FilePath(chosen.c_str()).getExt(), extension))
        return chosen;
    return chosen + extension;
}

void removeOldOutboxFolders(long long maxAgeSeconds)
{
    const fs::path outbox = fs::path(bvxsys::userDataFolder()) / "outbox";
    std::error_code ec;
    if (!fs::is_directory(outbox, ec))
        return;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(outbox, ec)) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - entry.last_write_time(ec)).count();
        if (!ec && age > maxAgeSeconds && entry.is_directory(ec) && !entry.is_symlink(ec))
            fs::remove_all(entry.path(), ec);
    }
}

std::wstring newOutboxFolder()
{
    removeOldOutboxFolders(24 * 3600);
    const std::string data = bvxsys::ensureUserDataFolder();
    if (data.empty())
        return {};
    const std::string outbox = data + "/outbox";
    ::mkdir(outbox.c_str(), 0700);
    std::string folder = outbox + "/mailXXXXXX";
    if (!::mkdtemp(folder.data()))
        return {};
    return bvxsys::fromUtf8(folder);
}

std::wstring saveStatusText(const ShareKind& kind, int status, const std::wstring& target,
                            const std::function<std::wstring(unsigned int)>& text)
{
    unsigned int id = 0;
    switch (status) {
    case 0: id = kind.saved; break;
    case -1: id = kind.failed; break;
    case 1: id = kind.interrupted; break;
    case 2: id = kind.unchanged; break;
    default: break;
    }
    if (status == -1 && id)
        return bvxexp::failedSaveText(bvx::FileUtils::getStatusFileName(target.c_str()));
    std::wstring lead = id ? text(id) : std::wstring();
    if (status == 0 && !lead.empty() && lead.back() != L' ')
        lead += L' ';   // " saved" and the name apart
    return lead + bvx::FileUtils::getStatusFileName(target.c_str());
}

ShareTool::ShareTool(const ShareKind& kind) : bvxui::IGUIPlugin(kind.guid), m_kind(kind)
{
    m_followsHints = &kind == &slidesKind();
}

ShareTool::~ShareTool()
{
    if (s_active == this)
        s_active = nullptr;
}

std::wstring ShareTool::text(unsigned int id) const
{
    return bvxsgutils::ResourceLoader::getString(m_kind.module, id);
}

void ShareTool::OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = !m_disabled;
}

void ShareTool::OnUpdate(bvx::IHint* hint)
{
    if (!m_followsHints || !hint || !hint->getDocument())
        return;
    const short type = hint->getType();
    if (type == 25)
        m_disabled = true;
    else if (type >= 1 && type <= 3)
        m_disabled = false;
}

void ShareTool::setOwner(bvx::IApplication* app, int value) const
{
    if (!m_kind.marksOwner || !app)
        return;
    if (const auto info = bvx::schema<bvxsg::SCInfo>(app->getDocument()))
        info->owner = value;
}

void ShareTool::OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if ((localId != kSaveCommand && localId != kMailCommand) || !app || m_disabled)
        return;
    const auto document = app->getDocument();
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    if (!info || std::wstring(info->file()).empty())
        return;
    const std::wstring name = baseName(info->file());
    const std::wstring extension = text(m_kind.extension);
    std::wstring target;
    bvx::IApplication::ExportDoneCallback done = nullptr;
    if (localId == kMailCommand) {
        const std::wstring folder = newOutboxFolder();
        if (folder.empty())
            return;
        target = folder + L"/" + name + extension;
        if (m_kind.countsEmail)
            if (const auto usage = bvx::schema<bvxsg::SCAnalytics>(document))
                usage->addEvent(L"email");
        done = &ShareTool::onMailed;
    } else {
        const std::wstring chosen = hooks().chooseTarget(frame, name, m_kind);
        if (chosen.empty())
            return;
        target = withExtension(chosen, extension);
        done = &ShareTool::onSaved;
    }
    // Marked only for the export that is about to run: a cancelled command leaves no mark.
    setOwner(app.get(), 1);
    s_active = this;
    if (app->exportDocument(target.c_str(), done) != 0) {
        setOwner(app.get(), 0);
        if (localId == kMailCommand && m_kind.mailFailed)
            app->setStatusText(text(m_kind.mailFailed).c_str());
    }
}

void ShareTool::onSaved(const int& status, const wchar_t* path, bvx::IApplication* app)
{
    ShareTool* self = s_active;
    if (!self || !app)
        return;
    self->setOwner(app, 0);
    app->setStatusText(
        saveStatusText(self->m_kind, status, path ? path : L"", [self](unsigned int id) { return self->text(id); })
            .c_str());
}

void ShareTool::onMailed(const int& status, const wchar_t* path, bvx::IApplication* app)
{
    ShareTool* self = s_active;
    if (!self || !app)
        return;
    self->setOwner(app, 0);
    const ShareKind& k = self->m_kind;
    std::wstring statusText = k.mailFailed ? self->text(k.mailFailed) : std::wstring();
    const auto info = bvx::schema<bvxsg::SCInfo>(app->getDocument());
    if (app->getDocument() && status == 0 && path) {
        const std::wstring target = path;
        if (hooks().mailAvailable()) {
            const bvx::FilePath parts(target.c_str());
            const std::wstring subject = self->text(k.subject) + parts.getFName() + parts.getExt();
            // The attachment stays in its outbox folder: the mail program reads it after the
            // hand-over. Old outbox folders go at a later start.
            if (hooks().sendMail(subject, self->text(k.body), target))
                statusText = k.mailed ? self->text(k.mailed) + (info ? info->file() : L"") + self->text(k.mailedEnd)
                                       : std::wstring();
        } else {
            hooks().message(self->text(k.noClient), self->text(k.noClientCaption));
            std::error_code ec;
            fs::remove(bvxsys::toUtf8(target), ec);
        }
    }
    if (!statusText.empty())
        app->setStatusText(statusText.c_str());
}

} // namespace bvxshare
