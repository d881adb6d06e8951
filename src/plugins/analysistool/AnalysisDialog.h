// The analysis window: a modeless dialog listing the rows of one node's analysis under its
// name, with the check boxes of the overlays and the editable density.
#pragma once

#include "AnalysisActions.h"
#include "AnalysisLayout.h"
#include "AnalyzeTool.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxBoxSizer;
class wxCheckBox;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace bvxanalysis {

class AnalysisDialog : public wxDialog
{
public:
    AnalysisDialog(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                   std::function<void()> repaint);
    ~AnalysisDialog() override;

    void populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key);
    // Before the window goes: the overlays and the selection are cleared while the document is
    // certainly there (the toolkit deletes the window later).
    void endAnalysis();

    // For tests: the row texts shown ("label value"), in order, and the controls by id.
    std::vector<wxString> rowTexts() const;
    wxCheckBox* checkBox(int id) const;
    wxTextCtrl* densityBox() const { return m_density; }

private:
    void onCheck(wxCommandEvent& event);
    void onDensity(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void finish();
    bool checked(int id) const;

    AnalysisActions m_actions;
    AnalysisLayout m_layout;
    wxTextCtrl* m_name = nullptr;
    wxPanel* m_rows = nullptr;
    wxTextCtrl* m_density = nullptr;
    wxStaticText* m_mass = nullptr;
    wxString m_lastDensity;
    int m_handlerDepth = 0;   // > 0 while one of the dialog's own handlers runs
    bool m_ended = false;
};

// The tool's handle on the window; destroy() leaves the window's end to the toolkit, which
// waits until the running handler has returned.
class AnalysisDialogHandle : public IAnalysisDialog
{
public:
    AnalysisDialogHandle(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                         std::function<void()> repaint);
    ~AnalysisDialogHandle() override;
    bool create() override;
    void populate(const std::vector<std::shared_ptr<IAnalyze>>& sections, int key) override;
    void show() override;
    void destroy() override;
    AnalysisDialog* window() const { return m_window; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
    std::function<void()> m_repaint;
    AnalysisDialog* m_window = nullptr;
    bool m_shownOnce = false;  // placed at its first showing
};

} // namespace bvxanalysis
