#include "TouchImageSaver.h"

#include "SCTouchMarkup.h"
#include "TouchTexts.h"

#include "data/SCInfo.h"
#include "data/SchemaIds.h"
#include "framework/FilePath.h"
#include "framework/exp/ExportFailure.h"
#include "framework/FileUtils.h"
#include "framework/IApplication.h"
#include "framework/IFrame.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <cwctype>

namespace bvxtouch {

namespace {

bool sameNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// "Image PNG (*.png)|*.png||" as the toolkit's wildcard (no empty trailing pair), both letter
// cases of the pattern accepted (the file chooser's patterns are case-sensitive).
wxString wildcardOf(const std::wstring& filter)
{
    std::wstring w = filter;
    while (w.size() >= 2 && w.compare(w.size() - 2, 2, L"||") == 0)
        w.erase(w.size() - 2);
    const auto bar = w.find(L'|');
    if (bar != std::wstring::npos) {
        std::wstring pattern = w.substr(bar + 1);
        std::wstring upper = pattern;
        for (wchar_t& c : upper)
            c = static_cast<wchar_t>(std::towupper(c));
        if (upper != pattern)
            w += L";" + upper;
    }
    return wxString(w);
}

} // namespace

ImageFileChooser dialogChooser(void* parent)
{
    return [parent](const std::wstring& proposed, std::wstring& chosen) {
        wxFileDialog dialog(static_cast<wxWindow*>(parent), wxFileSelectorPromptStr, wxEmptyString, wxString(proposed),
                            wildcardOf(touchText(113, L"Image PNG (*.png)|*.png||")),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxString path = dialog.GetPath();
        // The chooser may know only its folder and the typed name.
        if (path.empty() && !dialog.GetFilename().empty())
            path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
        chosen = path.ToStdWstring();
        return true;
    };
}

TouchImageSaver::TouchImageSaver(std::shared_ptr<bvx::IDocument> document, ImageFileChooser chooser)
    : m_document(std::move(document)), m_chooser(std::move(chooser))
{
}

TouchImageSaver::~TouchImageSaver() = default;

bool TouchImageSaver::save()
{
    const auto appSchema = bvx::schema<bvx::SCApplication>(m_document);
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    if (!bvx::schema<SCTouchMarkup>(m_document) || !appSchema || !appSchema->application ||
        !info || std::wstring(info->file()).empty() || !m_chooser)
        return false;
    bvx::IApplication* app = appSchema->application;
    const std::wstring dot = touchText(115, L".png");
    const std::wstring proposed = bvx::FilePath(info->file()).getFName() + dot;
    std::wstring chosen;
    if (!m_chooser(proposed, chosen) || chosen.empty())
        return false;
    std::wstring ext = bvx::FilePath(chosen.c_str()).getExt();
    if (ext.empty()) {
        chosen += dot;
        ext = dot;
    }
    if (!ext.empty() && ext[0] == L'.')
        ext.erase(0, 1);
    if (!sameNoCase(ext, touchText(114, L"png"))) {
        app->setStatusText(
            (touchText(326, L"Only PNG images are saved: ") + bvx::FileUtils::getStatusFileName(chosen.c_str())).c_str());
        return false;
    }
    return app->exportDocument(chosen.c_str(), &onImageSaved) == 0;
}

std::wstring imageSavedText(int status, const std::wstring& path)
{
    const std::wstring name = bvx::FileUtils::getStatusFileName(path.c_str());
    switch (status) {
    case 0: return name + touchText(303, L" saved");
    case -1: return bvxexp::failedSaveText(name);
    case 2: return touchText(305, L"No changes to save in file ") + name;
    case 1: return touchText(306, L"User Interrupted saving ") + name;
    default: return name;
    }
}

void onImageSaved(const int& status, const wchar_t* path, bvx::IApplication* app)
{
    if (!app)
        return;
    if (const auto frame = app->getFrame())
        if (const auto info = bvx::schema<bvxsg::SCInfo>(frame->getDocument()))
            info->infoValue3 = 0;
    app->setStatusText(imageSavedText(status, path ? path : L"").c_str());
}

} // namespace bvxtouch
