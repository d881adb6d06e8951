// The outlook-bar page "Analytics": the usage table's counts in a read-only property grid,
// grouped as the pane rows say; refilled when a loaded document is shown, emptied before one
// is opened.
#pragma once

#include "framework/IOutlookPane.h"

#include <wx/panel.h>

#include <memory>

class wxPropertyGrid;
namespace bvxsg {
class SCAnalytics;
}

namespace bvxusage {

class AnalyticsPane : public wxPanel, public bvx::IOutlookPane {
public:
    AnalyticsPane(wxWindow* parent, wxWindowID id);
    void fill(const std::shared_ptr<bvxsg::SCAnalytics>& analytics);
    void clear();
    void OnUpdate(bvx::IHint* hint) override;
    wxPropertyGrid* grid() const { return m_grid; }

private:
    wxPropertyGrid* m_grid;
};

} // namespace bvxusage
