// What the about box asks of a plug-in: its text.
#pragma once
#include "framework/framework_export.h"

namespace bvx {

/// Text of the about box; nothing implements it yet.
class FRAMEWORK_API IAboutFunctor {
public:
    virtual ~IAboutFunctor();
    virtual const wchar_t* getText() const = 0;
};

} // namespace bvx
