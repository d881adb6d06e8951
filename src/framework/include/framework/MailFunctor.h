#pragma once
// What a caller hands to Mail::send: the four texts of one message.
#include "framework/framework_export.h"

namespace bvx {

class FRAMEWORK_API IMailFunctor
{
public:
    virtual ~IMailFunctor() = default;
    // Each answers a text owned by the functor, or null for "none".
    virtual const wchar_t* generateMailTo() = 0;
    virtual const wchar_t* generateSubject() = 0;
    virtual const wchar_t* generateBody() = 0;
    virtual const wchar_t* generateAttachement() = 0;
};

} // namespace bvx
