// The annotation list widget: a "PMI" root with one item per PMI entry, icons by PMI type and
// a check box per entry. The logic lives in AnnotationLogic.
#pragma once

#include "app/window/AnnotationLogic.h"
#include "framework/IOutlookPane.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>

namespace bvxview {

class AnnotationList : public wxTreeCtrl, public bvx::IOutlookPane
{
public:
    explicit AnnotationList(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~AnnotationList() override;

    void setDocument(const DocumentLink& link) { m_logic.setDocument(link); }
    AnnotationLogic& logic() { return m_logic; }

    void OnUpdate(bvx::IHint* hint) override;
    void OnActivateChange(bool active) override;
    void Rebuild();
    int keyOf(const wxTreeItemId& item) const;
    std::vector<int> shownOrder() const;
    void clickItem(const wxTreeItemId& item, bool onCheckBox, bool ctrl, bool shift);

private:
    void refreshAll();
    void onLeftDown(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);

    AnnotationLogic m_logic;
    wxImageList m_icons;
    wxImageList m_checks;
};

} // namespace bvxview
