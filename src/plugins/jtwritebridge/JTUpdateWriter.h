// The update road of the JT export: the JT file the document came from, written again with the
// document's attribute changes and its new model views (with the new notes, dimensions and
// sections they show), its other segments copied as they are.
#pragma once

#include "JTExportOptions.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class SCPmi;
class SCSceneTopo;
}
namespace bvxjt {
class JtkHierarchy;
}

namespace bvxjtwrite {

class JTUpdateWriter {
public:
    JTUpdateWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options);
    // True when the target was written; the attributes-changed flag and the added-PMI and
    // added-view lists are cleared only then.
    bool run(const std::wstring& path);
    const std::string& error() const { return m_error; }
    // The errno value of a file that could not be written, 0 when the failure had none.
    int writeError() const { return m_writeError; }
    // True when every PMI added to the document is shown by a new view, the only place the
    // update writes new PMI; one filed only into a view of the source needs the whole model
    // written anew.
    static bool placesAddedPmi(const bvxsg::SCPmi& pmi);

private:
    void addViews(const bvxsg::SCPmi& pmi, const bvxsg::SCSceneTopo& topo, float unitFactor,
                  bvxjt::JtkHierarchy& holder);
    std::shared_ptr<bvx::IDocument> m_document;
    JTExportOptions m_options;
    std::string m_error;
    int m_writeError = 0;
};

} // namespace bvxjtwrite
