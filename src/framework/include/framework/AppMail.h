#pragma once
// The framework's ready-made mail functor: subject and body come from a module's string table.
#include "framework/Handles.h"
#include "framework/MailFunctor.h"
#include "framework/framework_export.h"

#include <string>

namespace bvx {

class FRAMEWORK_API AppMail : public IMailFunctor
{
public:
    // subject = string subjectId of the module followed by subjectSuffix (when not null);
    // body = string bodyId; a missing id gives an empty text. Null texts stay empty.
    AppMail(const HINSTANCE& module, const wchar_t* recipient, const wchar_t* subjectSuffix,
            const wchar_t* attachment, unsigned int subjectId, unsigned int bodyId);
    AppMail(const AppMail&) = default;
    AppMail& operator=(const AppMail&) = default;

    // The stored text, or null when it is empty.
    const wchar_t* generateMailTo() override;
    const wchar_t* generateSubject() override;
    const wchar_t* generateBody() override;
    const wchar_t* generateAttachement() override;

private:
    std::wstring m_recipient;
    std::wstring m_subject;
    std::wstring m_body;
    std::wstring m_attachment;
};

} // namespace bvx
