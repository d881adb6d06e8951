#include "AnalyticsPane.h"

#include "PaneRows.h"
#include "UsageTool.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAnalytics.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "plugins/guicommon/PropertyGridStart.h"

#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

namespace bvxusage {

AnalyticsPane::AnalyticsPane(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    bvxguitools::startPropertyGrid();
    m_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
}

void AnalyticsPane::clear()
{
    m_grid->Clear();
}

void AnalyticsPane::fill(const std::shared_ptr<bvxsg::SCAnalytics>& analytics)
{
    m_grid->Freeze();
    if (analytics) {
        m_grid->Clear();
        int row = 0;
        for (const PaneGroup& group : paneRows(analytics->events(), usageText(kTextTotal))) {
            auto* category = m_grid->Append(new wxPropertyCategory(usageText(groupText(group.kind))));
            for (const auto& [name, value] : group.rows) {
                auto* property = new wxStringProperty(name, wxString::Format("row%d", row++), value);
                m_grid->AppendIn(category, property);
                property->ChangeFlag(wxPG_PROP_READONLY, true);
            }
        }
        m_grid->ExpandAll();
    }
    m_grid->Thaw();
}

void AnalyticsPane::OnUpdate(bvx::IHint* hint)
{
    if (!hint || !hint->getDocument())
        return;
    if (hint->getType() == bvx::HINT_DOCUMENT_DISPLAYED) {
        fill(bvx::schema<bvxsg::SCAnalytics>(hint->getDocument()));
        Refresh();
    } else if (hint->getType() == bvx::HINT_BEFORE_OPEN) {
        clear();
    }
}

} // namespace bvxusage
