#include "framework/AppMail.h"

#include "datatools/ResourceLoader.h"

namespace bvx {

namespace {

const wchar_t* orNull(const std::wstring& text)
{
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

AppMail::AppMail(const HINSTANCE& module, const wchar_t* recipient, const wchar_t* subjectSuffix,
                 const wchar_t* attachment, unsigned int subjectId, unsigned int bodyId)
    : m_recipient(recipient ? recipient : L""),
      m_subject(bvxsgutils::ResourceLoader::loadString(static_cast<int>(subjectId), module)),
      m_body(bvxsgutils::ResourceLoader::loadString(static_cast<int>(bodyId), module)),
      m_attachment(attachment ? attachment : L"")
{
    if (subjectSuffix)
        m_subject += subjectSuffix;
}

const wchar_t* AppMail::generateMailTo() { return orNull(m_recipient); }
const wchar_t* AppMail::generateSubject() { return orNull(m_subject); }
const wchar_t* AppMail::generateBody() { return orNull(m_body); }
const wchar_t* AppMail::generateAttachement() { return orNull(m_attachment); }

} // namespace bvx
