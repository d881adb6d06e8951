/*
 * Connects the measuring tool to the host program: it builds the ribbon and the settings page,
 * passes commands, button states and hints on to m_tool, and runs the face report with its
 * dialogs. A command goes to the tool first; just when the tool accepts it does the plugin open
 * the options or the report and then redraw. The cursor table is shared with the tool and filled
 * when the ribbon is built.
 */
#include "AdvanceMeasure.h"

#include "FaceReport.h"
#include "MeasureRibbon.h"
#include "MeasureTexts.h"
#include "SettingsPage.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCInfo.h"
#include "data/Value.h"
#include "framework/FilePath.h"
#include "framework/FileUtils.h"
#include "framework/HintCodes.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/Preferences.h"
#include "framework/exp/ExportFailure.h"
#include "framework/ui/IResourceManager.h"
#include "platform/TextCodec.h"
#include "plugins/guicommon/GuiResources.h"
#include "rendermodel/Cursor.h"
#include "rendermodel/SCMeasure.h"

#include <wx/bookctrl.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

namespace bvxmeasure {

namespace {

wxString text(unsigned int id) { return wxString(measureText(id)); }

// The cursors of the snapping filters: 103 for points (bit 1), 102 for lines, arcs and planes.
void fillCursors(bvxgl::Cursor& table)
{
    const struct { int picture; std::vector<short> keys; } cursors[] = {{103, {1}}, {102, {2, 4, 8}}};
    for (const auto& c : cursors) {
        wxImage image;
        // A picture that cannot be read leaves its keys without an entry; the other cursor is
        // still loaded.
        if (!bvxguitools::readOwnPicture("measuretool", c.picture, image))
            continue;
        const bvxgl::CursorHandle handle = bvxguitools::cursorOf(image, 2, 2);  // the arrow tip
        for (short key : c.keys)
            table.add(key, handle);
    }
}

} // namespace

// The tool gets the same cursor table that AddToRibbon fills later, so m_cursors has to be
// initialised before m_tool. An empty is2DViewer falls back to the FileUtils test.
AdvanceMeasure::AdvanceMeasure(std::function<bool()> is2DViewer)
    : bvxui::IGUIPlugin(L"{A6C1CA53-58F9-4C18-B869-BD017D06951F}"),
      m_cursors(std::make_shared<bvxgl::Cursor>()),
      m_tool(m_cursors),
      m_preferences(std::make_shared<bvx::Preferences>()),
      m_is2D(is2DViewer ? std::move(is2DViewer) : std::function<bool()>(&bvx::FileUtils::is2DViewer))
{
    buildPreferences();
}

AdvanceMeasure::~AdvanceMeasure() = default;

void AdvanceMeasure::buildPreferences()
{
    // The lists take raw pointers into these strings, and the member keeps the strings alive after
    // this call. list(0) covers the first two texts, list(2) the last two.
    m_preferenceTexts = {measureText(123), measureText(127), measureText(129), measureText(130)};
    auto list = [this](std::size_t first) {
        return std::vector<wchar_t*>{m_preferenceTexts[first].data(), m_preferenceTexts[first + 1].data()};
    };
    m_preferences->add(std::make_shared<bvxsg::StringListValue>(L"Arc", list(0)), nullptr);
    m_preferences->add(std::make_shared<bvxsg::StringListValue>(L"Angle", list(2)), nullptr);
    m_preferences->add(std::make_shared<bvxsg::UInt32Value>(L"TextColor", 0u), nullptr);
}

// Hands out the plugin's own object, not a copy, so changes the caller makes in it show here at
// once.
std::shared_ptr<bvx::Preferences> AdvanceMeasure::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&)
{
    return m_preferences;
}

void AdvanceMeasure::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&,
                                     const std::shared_ptr<bvx::Preferences>& preferences)
{
    m_preferences = preferences;
}

void AdvanceMeasure::AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources)
{
    if (resources)
        MeasureRibbon::build(ribbon, [&resources](unsigned int local) { return resources->getCommandId(local); },
                             m_is2D());
    fillCursors(*m_cursors);
}

void AdvanceMeasure::AddToSettings(bvx::HWND sheet, std::shared_ptr<bvxui::IResourceManager>)
{
    // A sheet that is not a book control gives null here, and then no page is added.
    auto* book = dynamic_cast<wxBookCtrlBase*>(static_cast<wxWindow*>(sheet));
    const auto measure = m_tool.document()
                             ? bvx::schema<bvxgl::SCMeasure>(m_tool.document())
                             : nullptr;
    if (!book || !measure || !measure->m_settings)
        return;
    // The book, as parent window, owns the page; m_page just refers to it and must not delete it.
    m_page = new SettingsPage(book, measure->m_settings, m_is2D(), &measureText);
    book->AddPage(m_page, text(180), m_tool.openSettingsPage());
    // The request to open on this page counts once: cleared here, it does not select the page the
    // next time the sheet is built.
    m_tool.setOpenSettingsPage(false);
}

void AdvanceMeasure::OnCommand(bvx::HWND mainWindow, unsigned int localId, std::shared_ptr<bvx::IApplication> app)
{
    if (!app)
        return;
    const std::shared_ptr<bvx::IDocument> document = app->getDocument();
    // A command the tool turns down ends here, with no dialog and no redraw.
    if (!m_tool.command(localId, document, app->getUpdater()))
        return;
    if (localId == CMD_SETTINGS)
        app->showOptions(GetModuleHandleW());
    else if (localId == CMD_REPORT)
        report(app, document);
    MeasureTool::refreshView(document);
    if (auto* window = static_cast<wxWindow*>(mainWindow))
        window->Refresh(true);
}

void AdvanceMeasure::OnUpdateCommand(bvx::HWND, unsigned int localId, bvxui::CmdUI* state)
{
    if (state)
        m_tool.state(localId, *state);
}

void AdvanceMeasure::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    if (hint->getType() == bvx::HINT_BEFORE_OPEN)
        m_page = nullptr;  // the sheet that holds it is gone by then
    m_tool.hint(hint->getType(), hint->getDocument());
}

void AdvanceMeasure::report(const std::shared_ptr<bvx::IApplication>& app,
                            const std::shared_ptr<bvx::IDocument>& document)
{
    // Checked before the file dialog, so the user is not asked for a name when there is nothing to
    // report.
    if (!hasReportFaces(document)) {
        app->setStatusText(measureText(190).c_str());
        return;
    }
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    const std::wstring extension = measureText(122);
    const std::wstring name = info ? bvx::FilePath(info->file()).getFName() + L"." + extension : std::wstring();
    wxString filter = text(121);
    // The filter has to end in a pattern, not a separator: "Report|*.abc||" becomes
    // "Report|*.abc".
    while (filter.EndsWith("|"))
        filter.RemoveLast();
    wxFileDialog dialog(nullptr, wxEmptyString, wxEmptyString, name, filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPath().utf8_string();

    wxProgressDialog progress(text(193), wxEmptyString, 100, nullptr,
                              wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    ReportCalls calls;
    calls.progress = [&progress](int done, int total) {
        // 3 of 8 gives 37, and a total of 0 counts as 100. The value passed on stops at 99 because
        // the dialog hides itself on reaching its maximum of 100, which is left to the call after
        // the report. Update returns false once the user cancels, and that result goes back to the
        // writer.
        const int percent = total > 0 ? done * 100 / total : 100;
        return progress.Update(std::min(percent, 99), wxString::Format(text(194), done + 1, total));
    };
    calls.replacePictures = [] {
        return wxMessageBox(text(192), text(193), wxYES_NO | wxICON_QUESTION) == wxYES;
    };
    auto pictures = makeRendererPictures(document);
    int missing = 0;
    int writeError = 0;
    // The writer borrows the picture source through a plain pointer, so pictures must live until
    // it returns. missing and writeError are filled for the messages below.
    const ReportStatus status =
        writeFaceReport(document, path, pictures.get(), calls, &measureText, &missing, &writeError);
    pictures.reset();   // the view's render context goes back before anything else draws
    progress.Update(100);
    switch (status) {
    case ReportStatus::PICTURES_MISSING:
        wxMessageBox(wxString::Format(text(196), missing), text(193), wxOK | wxICON_WARNING);
        break;
    case ReportStatus::WRITTEN:
        app->setStatusText(measureText(195).c_str());
        break;
    case ReportStatus::NO_FACES:
        app->setStatusText(measureText(190).c_str());
        break;
    case ReportStatus::CANNOT_CREATE:
        wxMessageBox(text(191) + "\n" + dialog.GetPath() + ": " + wxString(bvxexp::writeFailureText(writeError)), text(193),
                     wxOK | wxICON_ERROR);
        break;
    // Other results end without a message.
    default:
        break;
    }
}

} // namespace bvxmeasure
