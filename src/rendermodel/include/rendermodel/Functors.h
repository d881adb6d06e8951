// Small call-back interfaces of the view animation and the triad tools.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

// A running view animation; the view's timer advances it.
class RENDERMODEL_API IViewState
{
public:
    IViewState();
    IViewState(const IViewState&);
    IViewState& operator=(const IViewState&);
    virtual ~IViewState();

    // Advances the animation by one step.
    virtual void animate() = 0;
};

// Turns a screen drag into a transformation matrix.
class RENDERMODEL_API IMoveFunctor
{
public:
    IMoveFunctor();
    IMoveFunctor(const IMoveFunctor&);
    IMoveFunctor& operator=(const IMoveFunctor&);
    virtual ~IMoveFunctor();

    virtual bool execute(const bvxmath::Tuple<int, 2>& from, const bvxmath::Tuple<int, 2>& to,
                         bvxmath::Tuple<float, 16>& matrix) = 0;
};

// Applies a drag matrix to the document; true when applied.
class RENDERMODEL_API IUpdateFunctor
{
public:
    IUpdateFunctor();
    IUpdateFunctor(const IUpdateFunctor&);
    IUpdateFunctor& operator=(const IUpdateFunctor&);
    virtual ~IUpdateFunctor();

    virtual bool update(const bvxmath::Tuple<float, 16>& matrix) = 0;
};

// Whether the triad may be drawn now.
class RENDERMODEL_API ITriadRenderValidator
{
public:
    ITriadRenderValidator();
    ITriadRenderValidator(const ITriadRenderValidator&);
    ITriadRenderValidator& operator=(const ITriadRenderValidator&);
    virtual ~ITriadRenderValidator();

    virtual bool isValid() const = 0;
};

} // namespace bvxgl
