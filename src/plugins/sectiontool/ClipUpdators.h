// What a triad drag does to the active section plane: each drag step's matrix moves or turns
// the plane (and the triad with it) only while the plane still cuts the model's bounding
// sphere; the validator says whether the triad is drawn and grabbable at all.
#pragma once

#include "SectionCommon.h"

#include "rendermodel/Functors.h"

namespace bvxsection {

// The status text of the active plane's offset: moved along the triad's arrow since it was
// placed (signed, in the measuring length unit), or, after a turn, the angle it was turned by
// in degrees; empty without an active plane.
std::wstring planeOffsetText(const DocumentPtr& document, bool turned);

class ISceneUpdator : public bvxgl::IUpdateFunctor
{
public:
    explicit ISceneUpdator(DocumentPtr document) : m_document(std::move(document)) {}

protected:
    // The drag step D applied to the active plane's transform and equation; false (nothing
    // changed) when the plane would leave the model's bounding sphere or there is no plane.
    bool applyToActivePlane(const Matrix& drag);
    // The moved or turned plane's offset in the status bar.
    void showOffset(bool turned) const;

    DocumentPtr m_document;

private:
    // The model's sphere, taken once per drag (an updator lives for one drag).
    bool m_haveSphere = false;
    Vec3 m_centre;
    float m_radius = 1.0f;
};

class ClipLinearUpdator : public ISceneUpdator
{
public:
    using ISceneUpdator::ISceneUpdator;
    bool update(const Matrix& drag) override;
};

class ClipAngularUpdator : public ISceneUpdator
{
public:
    using ISceneUpdator::ISceneUpdator;
    bool update(const Matrix& drag) override;
};

class ClipTriadValidator : public bvxgl::ITriadRenderValidator
{
public:
    explicit ClipTriadValidator(DocumentPtr document) : m_document(std::move(document)) {}
    // A plane is active while clipping is on, and the triad is shown.
    bool isValid() const override;

private:
    DocumentPtr m_document;
};

} // namespace bvxsection
