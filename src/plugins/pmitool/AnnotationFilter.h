// The annotation filter: five categories of PMI (Dimension, GDnT, Note, Ref Entities, Others),
// each shown or hidden at once by its check box, the boxes following the visibility set
// elsewhere. It never narrows the tree or the search results.
#pragma once

#include <memory>
#include <vector>

namespace bvxgl {
class SCClipping;
class SCMarkup;
}
namespace bvxsg {
class SCPmi;
class SCSceneRT;
}

namespace bvxpmi {

// In the order of the check boxes.
enum FilterCategory : int { F_DIMENSION = 0, F_GDNT, F_NOTE, F_REF_ENTITIES, F_OTHERS, F_COUNT };

// The category of a PMI type (balloons, sections and every unlisted type are Others).
int filterCategoryOf(int type);

// The schemas a filter action works on; any may be missing.
struct FilterSchemas {
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxgl::SCMarkup> markup;
    std::shared_ptr<bvxgl::SCClipping> clipping;
};

// Shows or hides the markups (notes and dimensions made in the viewer) among the PMI keys:
// they are drawn by their own shown flag, not by the PMI visibility bits.
void showMarkups(const std::shared_ptr<bvxgl::SCMarkup>& markup, const std::shared_ptr<bvxsg::SCPmi>& pmi,
                 const std::vector<int>& keys, bool visible);

class AnnotationFilter {
public:
    // Appends every PMI key to its category's list (the lists are not emptied first).
    void classify(const bvxsg::SCPmi& pmi);
    void clearLists();
    const std::vector<int>& keys(int category) const { return m_lists[category]; }

    bool check(int category) const { return m_checks[category]; }
    void setCheck(int category, bool value) { m_checks[category] = value; }
    void setAllChecks(bool value);
    // Every check cleared (the panel also closes).
    void reset() { setAllChecks(false); }

    // The box of the category was clicked: its check inverts and the category follows it.
    // True when the views must hear hint 11.
    bool toggle(int category, const FilterSchemas& s);
    // Every PMI of the category shown or hidden (markups too); true when the views must hear
    // hint 11, whose echo to the filter is then skipped once.
    bool applyCategory(int category, bool visible, const FilterSchemas& s);
    // The check stays while some PMI of the category has its visibility; else it inverts. An
    // empty category is unchecked.
    void syncCheck(int category, const bvxsg::SCSceneRT* runtime);
    void syncAllChecks(const bvxsg::SCSceneRT* runtime);

    // What a hint asks of the panel beyond its values.
    struct Reaction {
        bool close = false;        // the panel closes
        bool sendHint11 = false;   // a category changed
    };
    Reaction onHint(int code, const FilterSchemas& s);

private:
    std::vector<int> m_lists[F_COUNT];
    bool m_checks[F_COUNT] = {};
    bool m_skipHint = false;
};

} // namespace bvxpmi
