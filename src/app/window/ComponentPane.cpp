#include "app/window/ComponentPane.h"

#include "app/core/AppStrings.h"
#include "app/window/SceneTree.h"
#include "framework/HintCodes.h"
#include "framework/IHint.h"

#include <wx/sizer.h>
#include <wx/srchctrl.h>

namespace bvxview {

namespace {

constexpr unsigned int IDS_SEARCH_CUE = 414;

wxColour colourRef(unsigned long bgr)
{
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

ComponentPane::ComponentPane(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    m_search = new wxSearchCtrl(this, 4008, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_search->ShowCancelButton(true);
    m_search->SetDescriptiveText(bvxapp::appString(IDS_SEARCH_CUE));
    m_tree = new SceneTree(this);
    SetBackgroundColour(colourRef(kBarColour));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_search, 0, wxEXPAND | wxALL, 3);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_search->Bind(wxEVT_TEXT, &ComponentPane::onTextChanged, this);
    m_search->Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { ClearSearch(); });
    // Enter and Escape are taken without effect.
    m_search->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
    m_search->Bind(wxEVT_SEARCH, [](wxCommandEvent&) {});
}

void ComponentPane::setDocument(const DocumentLink& link)
{
    m_tree->setDocument(link);
}

void ComponentPane::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    switch (hint->getType()) {
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_BEFORE_OPEN:
    case bvx::HINT_DISPLAY_FIT:
    case bvx::HINT_VISIBILITY_CHANGED:
    case bvx::HINT_HOME_STATE:
        m_tree->OnUpdate(hint);
        Refresh();
        break;
    default:
        break;
    }
}

void ComponentPane::onTextChanged(wxCommandEvent&)
{
    const wxString text = m_search->GetValue();
    SetBackgroundColour(colourRef(text.empty() ? kBarColour : kSearchColour));
    Refresh();
    if (text.empty())
        ClearSearch();
    else
        SearchComponents(text);
}

void ComponentPane::SearchComponents(const wxString& text)
{
    auto& logic = m_tree->logic();
    if (!logic.document() || !logic.canBuild())
        return;
    m_tree->ShowMatches(logic.search(text.ToStdWstring()));
}

void ComponentPane::ClearSearch()
{
    if (!m_search->GetValue().empty())
        m_search->ChangeValue(wxEmptyString);
    SetBackgroundColour(colourRef(kBarColour));
    m_tree->Rebuild();
}

} // namespace bvxview
