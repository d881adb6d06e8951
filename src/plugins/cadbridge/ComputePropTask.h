// The physical properties of the solid bodies of one import (mass, area, volume, density and
// centre of gravity per node), computed on the loader thread after the model is shown and
// handed to the open document as attributes.
//
// Each task holds its own inputs: the models (which keep the bodies alive), the bodies per node,
// the units per node and the import's attribute table, so that tasks of several imports never
// share state. The run only computes numbers; the table, which is the program's document's by
// then, is read and replaced by the completion on the UI thread.
#pragma once
#include "framework/IBackgroundTask.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bvxcad {
class Kit;
struct ModelFile;
struct RepItem;
}
namespace bvxsg {
class SCAttributes;
}

namespace bvxcadbridge {

struct PropertyUnits {
    std::wstring unitAbbreviation;   // "mm", "in", ...
    double unitScale = 1.0;          // metres per model unit
    std::wstring unitName;
    std::wstring modelerName;
};

struct PropertyBody {
    const bvxcad::ModelFile* model = nullptr;
    const bvxcad::RepItem* body = nullptr;
    bool operator==(const PropertyBody& o) const { return model == o.model && body == o.body; }
};

// What an import leaves for its task; filled by the importer document after a successful load.
struct PropertyInputs {
    std::map<int, std::vector<PropertyBody>> nodeBodies;   // visited in ascending node order
    std::map<int, PropertyUnits> nodeUnits;
    std::vector<std::shared_ptr<const bvxcad::ModelFile>> modelFiles;
    std::shared_ptr<bvxsg::SCAttributes> attributes;       // the document's table
};

class ComputePropTask : public bvx::IBackgroundTask {
public:
    // The density text is read from the settings ("Settings\Attribute", "Density") when the
    // task runs.
    ComputePropTask(std::shared_ptr<bvxcad::Kit> kit, std::shared_ptr<PropertyInputs> inputs);
    ~ComputePropTask() override;

    STATUS run() override;

    // The completion: gives the computed attributes to the application's document when that is
    // still the import's (it holds the table the import filled), tells the views (hint 26) and
    // deletes the task. A document made or opened since gets nothing.
    static void onPropertiesComputed(bvx::IBackgroundTask* task, bvx::IApplication* app);

    // A copy of `table` with the attributes the last run computed (the table itself again
    // before a run or when there was nothing to do). The completion makes it on the UI thread
    // from the document's table as it is then.
    std::shared_ptr<bvxsg::SCAttributes> withProperties(const bvxsg::SCAttributes& table) const;
    // The density text the last run read.
    const std::wstring& densityText() const { return m_density; }
    const std::shared_ptr<PropertyInputs>& inputs() const { return m_inputs; }
    // Worker threads for the bodies (0: one per processor).
    void setThreads(unsigned threads) { m_threads = threads; }

    // The settings value of the density in kg/m³; 0 when empty or not a number.
    static double parseDensity(const std::wstring& text);

private:
    std::shared_ptr<bvxcad::Kit> m_kit;
    std::shared_ptr<PropertyInputs> m_inputs;
    // What a run computed for each node with a counted body, in ascending node order.
    struct NodeProperties {
        int node = 0;
        PropertyUnits units;
        double mass = 0, area = 0, volume = 0, density = 0;
        std::array<double, 3> centre{};
    };
    std::vector<NodeProperties> m_nodes;
    bool m_ran = false;
    std::wstring m_density;
    unsigned m_threads = 0;
};

} // namespace bvxcadbridge
