#pragma once
// Mailing the document: the export writes the file into a private temporary folder, the
// completion packs and attaches it, and every temporary file and folder is removed afterwards,
// whatever happened. A mail is reported as sent only when the mail program took it.
#include <functional>
#include <string>

namespace bvxapp {

// Hands one attachment to the mail program: subject = string `subjectId` + suffix, body =
// string 193. False when no mail program is there or it did not take the message.
using MailSender = std::function<bool(const std::wstring& subjectSuffix, const std::wstring& attachment,
                                      unsigned int subjectId)>;
bool sendMailWithAttachment(const std::wstring& subjectSuffix, const std::wstring& attachment, unsigned int subjectId);
// Why the last hand-over failed: no mail program is set up, or the mail program did not take it.
std::wstring mailFailureText();
// Tests put a sender of their own in place (an empty one restores the mail program).
void setMailSender(MailSender sender);
// A new private folder (mode 0700) below the temporary folder, ending with "/"; empty on failure.
std::wstring makeTempFolder();

} // namespace bvxapp
