// The annotation list's logic apart from its widget: the PMI entries listed (sections are
// not), their icons, check boxes and selection, visibility clicks (a hidden owner node is
// shown again), click and Shift-range selection, Delete of measurement markups, select-all.
// Changes go into the runtime table and are announced by hints 11 (visibility), 9
// (selection) and 15 (markups deleted).
#pragma once

#include "app/window/SceneTreeLogic.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxview {

class AnnotationLogic
{
public:
    static constexpr int kRoot = -1;  // the root item's key

    AnnotationLogic() = default;
    void setDocument(DocumentLink link) { m_link = link; m_anchor = -1; }
    const DocumentLink& document() const { return m_link; }

    enum class Action { Nothing, Rebuild, RebuildExpanded, DeselectRoot, Repaint, UpdateMarkups, Clear };
    static Action actionFor(short code);
    static int iconFor(int pmiType);

    // The PMI keys listed under the root, in key order (sections and untyped entries left out).
    std::vector<int> listed() const;
    std::wstring name(int pmi) const;
    int icon(int pmi) const;
    CheckState check(int pmi) const;
    bool isSelected(int pmi) const;

    // Check-box click on a PMI item (or the root: every PMI). Sends hint 11.
    void toggleVisibility(int pmi, bool checkedNow);
    // Click on an item's label or icon; shownOrder: the item keys depth first. Sends hint 9.
    void click(int pmi, bool ctrl, bool shift, const std::vector<int>& shownOrder);
    void selectAll(const std::vector<int>& shownOrder);
    // Deletes the measurement markups of the selected PMI; hint 15 and an empty selection
    // when at least one had one, else nothing. True when something was deleted.
    bool deleteSelectedMarkups();
    // The markups of the markup-carrying PMI shown again (hint 19).
    void updateMarkups();
    // The tab became active: counts the usage event.
    void activated();

private:
    DocumentLink m_link;
    int m_anchor = -1;
};

} // namespace bvxview
