#include "framework/Mail.h"

#include "framework/MailFunctor.h"

#include "platform/Process.h"
#include "platform/TextCodec.h"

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

bool Mail::send(HWND window, const wchar_t* to, const wchar_t* subject, const wchar_t* body,
                const wchar_t* attachment)
{
    if (!window || !subject || m_program.empty())
        return false;
    std::vector<std::string> argv{m_program, "--utf8", "--subject", bvxsys::toUtf8(subject)};
    if (body) {
        argv.push_back("--body");
        argv.push_back(bvxsys::toUtf8(body));
    }
    if (attachment) {
        argv.push_back("--attach");
        argv.push_back(bvxsys::toUtf8(attachment));
    }
    if (to && *to) {
        // A recipient that begins with "-" would be taken for an option.
        if (*to == L'-')
            return false;
        argv.push_back(bvxsys::toUtf8(to));
    }
    bvxsys::Process process;
    if (!process.start(argv))
        return false;
    if (!process.wait(m_handOverMs)) {
        // Still running: the mail program has the message. A thread of its own reaps it.
        std::thread([p = std::move(process)]() mutable { p.wait(-1); }).detach();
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
