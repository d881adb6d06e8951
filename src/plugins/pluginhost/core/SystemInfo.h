// What the support mail tells about the installation: the product version, the operating
// system, the OpenGL context, the graphics device and the memory.
#pragma once

#include "framework/MailFunctor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvx {
class IDocument;
class SCApplication;
}

namespace bvxhost {

// "Brimvex " + the build version (four numbers) + " (64-bit)".
std::wstring productVersionText();
// The system's name from an os-release text (PRETTY_NAME, else NAME + VERSION), the kernel
// release, and " (64-bit)" for a 64-bit machine ("x86_64", "aarch64", ...).
std::wstring osTextFrom(const std::string& osRelease, const std::string& kernelRelease, const std::string& machine);
// The same for this machine (/etc/os-release, uname).
std::wstring osText();
// Total memory in MiB (sysinfo); 0 when unknown.
std::int64_t totalMemoryMB();

// OpenGL version and renderer of the view's context, as it reported them; the plug-in records
// them while that context is current, and the program's texts are read otherwise.
void recordGlStrings();
std::wstring glVersionText();
std::wstring glRendererText();

struct SystemFacts {
    std::wstring product;
    std::wstring os;
    std::wstring glVersion;
    std::wstring glRenderer;
    std::int64_t memoryMB = 0;
};
SystemFacts currentFacts();

// The diagnostics body: lines separated by CR LF (the mail hand-over encodes them once).
std::wstring diagnosticsText(const SystemFacts& facts);

// The support-mail functor stored in the application schema: it gives the body only.
class PluginDlgGenerator : public bvx::IMailFunctor {
public:
    const wchar_t* generateMailTo() override { return nullptr; }
    const wchar_t* generateSubject() override { return nullptr; }
    // Built anew at every call; valid until the next call.
    const wchar_t* generateBody() override;
    const wchar_t* generateAttachement() override { return nullptr; }

private:
    std::wstring m_body;
};

// The document's application schema (empty for none).
std::shared_ptr<bvx::SCApplication> applicationSchema(const std::shared_ptr<bvx::IDocument>& document);
// The body the application schema's mail functor gives (empty without one).
std::wstring supportBody(const std::shared_ptr<bvx::SCApplication>& app);
// The support request's mailto: URI for an address, with that body when it is not empty.
std::string supportMailUri(const std::wstring& address, const std::shared_ptr<bvx::SCApplication>& app);
// Hands the support request to the mail program (the same texts as supportMailUri); false
// when no mail program took it.
bool sendSupportMail(void* window, const std::wstring& address, const std::shared_ptr<bvx::SCApplication>& app);

} // namespace bvxhost
