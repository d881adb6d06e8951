#pragma once
// Hands one message (recipient, subject, body, one attachment) to the user's mail program
// through xdg-email, which opens the program's compose window. The texts travel as arguments
// of the child process, never through a shell: the attachment as "--attach", recipient, subject
// and body as one percent-encoded mailto: URI, so that they arrive exactly.
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvx {

class IMailFunctor;

class FRAMEWORK_API Mail
{
public:
    // Looks xdg-email up on PATH.
    Mail();
    ~Mail() = default;
    Mail(const Mail&) = delete;
    Mail& operator=(const Mail& other) = default;

    // True when xdg-email is installed and a handler for mailto: links is configured.
    static bool isClientAvailable();

    // False when the window or the subject is null, xdg-email is missing, the recipient is not
    // a plain address (no scheme, "?", "&", white space, control character or leading "-"), or
    // the mail program could not take the message (xdg-email ends with
    // an exit code other than 0). Waits until xdg-email has handed the message over; when it is
    // still running after the hand-over time (it then is the mail program, started by it and
    // showing the message), the message counts as taken and xdg-email is left running.
    bool send(HWND window, const wchar_t* to, const wchar_t* subject, const wchar_t* body,
              const wchar_t* attachment);
    // The same with the texts from the functor (asked for the attachment, the body, the subject
    // and the recipient, in this order); false when the window or the functor is null.
    bool send(HWND window, const std::shared_ptr<IMailFunctor>& functor);

    bool isLoaded() const { return !m_program.empty(); }

    // The mailto: URI send hands over: recipient, "?subject=" and, when body is not null,
    // "&body=", each percent-encoded once (a line break arrives as "%0D%0A", "&" as "%26").
    static std::string mailtoUri(const wchar_t* to, const wchar_t* subject, const wchar_t* body);

    // Milliseconds send waits for xdg-email to end (default 20 s).
    void setHandOverTime(long ms) { m_handOverMs = ms; }

private:
    std::string m_program;   // full path of xdg-email, empty when it was not found
    long m_handOverMs = 20000;
};

} // namespace bvx
