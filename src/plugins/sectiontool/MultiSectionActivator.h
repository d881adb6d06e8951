// The document's section activator while the sectioning tool is loaded: a stored section of a
// model view being applied becomes the only section plane; a view without one resets the tool.
#pragma once

#include "SectionCommon.h"

#include "data/IActionFunctor.h"

namespace bvxsection {

class MultiSectionActivator : public bvxsg::IActionFunctor
{
public:
    explicit MultiSectionActivator(DocumentPtr document) : m_document(std::move(document)) {}
    // index: the section's key in the PMI table's section list, -1 for none. False without a
    // document.
    bool execute(const int& index) override;

private:
    DocumentPtr m_document;
};

} // namespace bvxsection
