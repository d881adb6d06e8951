// Selecting PMI from the annotation tree: a click on a PMI label selects it alone, Ctrl adds
// or removes it, Shift selects the run of PMI items between the anchor and the clicked one;
// Ctrl+A selects every listed PMI; Delete removes the selected PMI that came from markups.
// The selection is the runtime schema's; the rows of what is selected are drawn apart.
#pragma once

#include <memory>
#include <vector>

namespace bvxgl {
class SCMarkup;
}
namespace bvxsg {
class SCPmi;
class SCSceneRT;
class SCSceneTopo;
}

namespace bvxpmi {

struct SelectionSchemas {
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxgl::SCMarkup> markup;
};

// The PMI items from the one whose key is the anchor or the clicked key (the first met in
// listed order) to the one with the other key, both included; without the other (an anchor of
// -1, or one no longer listed) to the last item. Empty when neither is listed.
std::vector<int> pmiRange(const std::vector<int>& listed, int anchor, int clicked);

// A click on the label of PMI key; listed: the PMI keys of the tree items in pre-order. The
// anchor moves to key on a plain or Ctrl click. False without the runtime schema.
bool labelClick(const SelectionSchemas& s, const std::vector<int>& listed, int key, bool ctrl, bool shift,
                int& anchor);
// Every listed PMI selected; false without the runtime schema.
bool selectAll(const SelectionSchemas& s, const std::vector<int>& listed);
// The selected PMI that came from markups are deleted; true when any was (the selection is then
// emptied). A selection without markup PMI stays as it is.
bool deleteSelectedMarkups(const SelectionSchemas& s);

} // namespace bvxpmi
