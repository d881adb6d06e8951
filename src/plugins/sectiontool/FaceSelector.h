// The selector used while the user picks the base of a custom section plane: of the picked
// mesh rows it keeps a planar face, a shown reference plane, or both kinds, as its flags allow,
// in the run-time selection (where the selection hint finds it).
#pragma once

#include "SectionCommon.h"

#include "rendermodel/ISelector.h"

namespace bvxsection {

class FaceSelector : public bvxgl::ISelector
{
public:
    enum Flags : unsigned char { REFERENCE_PLANES = 2, PLANAR_FACES = 4, BOTH = 6 };

    FaceSelector(DocumentPtr document, unsigned char flags) : m_document(std::move(document)), m_flags(flags) {}
    // Replaces the run-time selection with the chosen rows of the result's mesh list (in the
    // order the filter delivered them); the modifiers are not used.
    void apply(unsigned int modifiers, const bvxgl::FilterResult& result) override;
    unsigned char flags() const { return m_flags; }

private:
    DocumentPtr m_document;
    unsigned char m_flags;
};

} // namespace bvxsection
