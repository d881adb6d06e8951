// The main window's print commands: Print (with the dialog), Quick Print (straight to the
// printer chosen last), Print Preview and Print Setup. The page is drawn by ViewPrintout.
#include "app/window/MainFrame.h"

#include "app/core/AppStrings.h"
#include "app/core/IAppCore.h"
#include "app/window/ViewPrintout.h"

#include <wx/log.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <memory>

namespace bvxview {

namespace {

constexpr unsigned int kPrintPreviewText = 269;

} // namespace

bool CMainFrame::canPrint() const
{
    return m_view && m_app.OnUpdateFileCommand() && ViewPrintout::canPrint(m_app);
}

void CMainFrame::print(bool withDialog)
{
    if (!canPrint())
        return;
    wxPrintDialogData data(m_printData);
    wxPrinter printer(&data);
    ViewPrintout printout(m_app, *m_view);
    if (printer.Print(this, &printout, withDialog))
        m_printData = printer.GetPrintDialogData().GetPrintData();
    else if (printout.pageFailed() || wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxLogError("%s", wxString(bvxapp::appString(bvxapp::IDS_PRINT_FAILED)));
}

void CMainFrame::printPreview()
{
    if (!canPrint())
        return;
    wxPrintDialogData data(m_printData);
    // The preview owns its printouts; the preview frame takes the preview over.
    auto preview = std::make_unique<wxPrintPreview>(new ViewPrintout(m_app, *m_view),
                                                    new ViewPrintout(m_app, *m_view), &data);
    if (!preview->IsOk()) {
        wxLogError("%s", wxString(bvxapp::appString(bvxapp::IDS_PRINT_FAILED)));
        return;
    }
    auto* frame = new wxPreviewFrame(preview.release(), this,
                                     wxStripMenuCodes(wxString(bvxapp::appString(kPrintPreviewText))),
                                     wxDefaultPosition, wxSize(900, 700));
    frame->Centre();
    frame->Initialize();
    frame->Show();
}

void CMainFrame::printSetup()
{
    m_app.OnFilePrintSetup();
    wxPageSetupDialogData data(m_printData);
    wxPageSetupDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK)
        m_printData = dialog.GetPageSetupDialogData().GetPrintData();
}

} // namespace bvxview
