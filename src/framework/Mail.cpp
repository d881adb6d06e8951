#include "framework/Mail.h"

#include "framework/MailFunctor.h"

#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "platform/ThreadSignalStack.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bvx {

namespace {

// Full path of an executable program found on PATH, empty when there is none.
std::string findOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Percent-encoding of the UTF-8 bytes of text for a mailto: URI: only letters, digits and
// "-._~" (and "@" where keepAt is set) stay as they are, so nothing of the text can be read as
// URI syntax, and no backslash or control character reaches xdg-email's own shell quoting.
std::string percentEncoded(const std::string& text, bool keepAt)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (keepAt && c == '@');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// A plain mail address: something before and after an "@", no white space or control
// character, and nothing a mailto: URI or xdg-email would read as syntax (a scheme, a query,
// further header fields, an option).
bool isPlainAddress(const std::wstring& to)
{
    if (to.empty() || to[0] == L'-' || to.find(L'@') == std::wstring::npos || to.front() == L'@' || to.back() == L'@')
        return false;
    for (wchar_t c : to)
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == L'?' || c == L'&' || c == L':' || c == L'%' ||
            c == L'<' || c == L'>' || c == L'"' || c == L',' || c == L';' || c == L'\\' || c == L'/')
            return false;
    return true;
}

} // namespace

Mail::Mail() : m_program(findOnPath("xdg-email")) {}

bool Mail::isClientAvailable()
{
    if (findOnPath("xdg-email").empty())
        return false;
    const std::string xdgMime = findOnPath("xdg-mime");
    if (xdgMime.empty())
        return false;
    std::string handler;
    bvxsys::ProcessOptions quiet;
    quiet.quiet = true;
    const int rc = bvxsys::Process::run({xdgMime, "query", "default", "x-scheme-handler/mailto"},
                                        10000, &handler, quiet);
    return rc == 0 && handler.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string Mail::mailtoUri(const wchar_t* to, const wchar_t* subject, const wchar_t* body)
{
    std::string uri = "mailto:" + (to ? percentEncoded(bvxsys::toUtf8(to), true) : std::string()) +
                      "?subject=" + percentEncoded(bvxsys::toUtf8(subject ? subject : L""), false);
    if (body)
        uri += "&body=" + percentEncoded(bvxsys::toUtf8(body), false);
    return uri;
}

bool Mail::send(HWND window, const wchar_t* to, const wchar_t* subject, const wchar_t* body,
                const wchar_t* attachment)
{
    if (!window || !subject || m_program.empty())
        return false;
    if (to && *to && !isPlainAddress(to))
        return false;
    // Subject and body travel inside the mailto: URI, percent-encoded: xdg-email passes the URI
    // on as it is, so they arrive exactly (also empty, or with backslashes), where its own
    // options would refuse an empty text and re-quote the rest.
    const std::string uri = mailtoUri(to, subject, body);
    std::vector<std::string> argv{m_program, "--utf8"};
    if (attachment) {
        argv.push_back("--attach");
        argv.push_back(bvxsys::toUtf8(attachment));
    }
    argv.push_back(uri);
    bvxsys::Process process;
    if (!process.start(argv))
        return false;
    if (!process.wait(m_handOverMs)) {
        // Still running: the mail program has the message. A thread of its own reaps it.
        std::thread([p = std::move(process)]() mutable {
            bvxsys::prepareThreadSignalStack();
            p.wait(-1);
        }).detach();
        return true;
    }
    // Only a clean exit counts as handed over.
    return process.exitCode() == 0;
}

bool Mail::send(HWND window, const std::shared_ptr<IMailFunctor>& functor)
{
    if (!window || !functor || m_program.empty())
        return false;
    const wchar_t* attachment = functor->generateAttachement();
    const wchar_t* body = functor->generateBody();
    const wchar_t* subject = functor->generateSubject();
    const wchar_t* to = functor->generateMailTo();
    return send(window, to, subject, body, attachment);
}

} // namespace bvx
