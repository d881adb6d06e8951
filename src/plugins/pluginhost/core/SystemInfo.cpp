#include "SystemInfo.h"

#include "HostTexts.h"
#include "TextHelpers.h"

#include "framework/IDocument.h"
#include "framework/Mail.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "platform/TextCodec.h"

#include <GL/gl.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

namespace bvxhost {

std::wstring productVersionText()
{
    return hostText(IDS_BRIMVEX) + versionText(buildVersion()) + hostText(IDS_64BIT);
}

namespace {

// KEY=value lines; a value may be quoted.
std::map<std::string, std::string> osReleaseFields(const std::string& text)
{
    std::map<std::string, std::string> fields;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line[0] == '#')
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        fields[line.substr(0, eq)] = value;
    }
    return fields;
}

bool is64BitMachine(const std::string& machine)
{
    for (const char* m : {"x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64", "mips64", "loongarch64"})
        if (machine == m)
            return true;
    return false;
}

std::mutex g_glMutex;
std::wstring g_glVersion;
std::wstring g_glRenderer;

std::wstring glText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text ? bvxsys::fromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

} // namespace

std::wstring osTextFrom(const std::string& osRelease, const std::string& kernelRelease, const std::string& machine)
{
    const auto fields = osReleaseFields(osRelease);
    std::string name;
    if (auto it = fields.find("PRETTY_NAME"); it != fields.end())
        name = it->second;
    if (name.empty()) {
        if (auto it = fields.find("NAME"); it != fields.end())
            name = it->second;
        if (auto it = fields.find("VERSION"); it != fields.end() && !it->second.empty())
            name += (name.empty() ? "" : " ") + it->second;
    }
    if (!kernelRelease.empty())
        name += (name.empty() ? "Linux " : ", Linux ") + kernelRelease;
    std::wstring text = bvxsys::fromUtf8(name);
    if (is64BitMachine(machine))
        text += hostText(IDS_64BIT);
    return text;
}

std::wstring osText()
{
    std::ifstream in("/etc/os-release");
    if (!in)
        in.open("/usr/lib/os-release");
    const std::string release(std::istreambuf_iterator<char>(in), {});
    utsname u{};
    if (uname(&u) != 0)
        return osTextFrom(release, "", "");
    return osTextFrom(release, u.release, u.machine);
}

std::int64_t totalMemoryMB()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return static_cast<std::int64_t>((static_cast<unsigned long long>(info.totalram) * info.mem_unit) >> 20);
}

void recordGlStrings()
{
    std::wstring version = glText(GL_VERSION);
    if (version.empty())
        return;
    std::wstring renderer = glText(GL_RENDERER);
    const std::lock_guard<std::mutex> lock(g_glMutex);
    g_glVersion = std::move(version);
    g_glRenderer = std::move(renderer);
}

std::wstring glVersionText()
{
    const std::lock_guard<std::mutex> lock(g_glMutex);
    return g_glVersion;
}

std::wstring glRendererText()
{
    const std::lock_guard<std::mutex> lock(g_glMutex);
    return g_glRenderer;
}

SystemFacts currentFacts()
{
    recordGlStrings();
    SystemFacts f;
    f.product = productVersionText();
    f.os = osText();
    f.glVersion = glVersionText();
    f.glRenderer = glRendererText();
    f.memoryMB = totalMemoryMB();
    return f;
}

std::wstring diagnosticsText(const SystemFacts& f)
{
    const std::wstring line(109, L'-');
    const std::wstring br = L"\r\n";
    std::wstring t = line;
    t += br + hostText(IDS_VERSION_LABEL) + f.product;
    t += br + hostText(IDS_OS_LABEL) + f.os;
    t += br + hostText(IDS_GL_VERSION_LABEL) + f.glVersion;
    t += br + hostText(IDS_GRAPHICS_LABEL) + f.glRenderer;
    t += br + hostText(IDS_RAM_LABEL) + std::to_wstring(f.memoryMB) + hostText(IDS_MB);
    t += br + line + br + br + hostText(IDS_DISCLAIMER) + br + line + br;
    return t;
}

const wchar_t* PluginDlgGenerator::generateBody()
{
    m_body = diagnosticsText(currentFacts());
    return m_body.c_str();
}

std::shared_ptr<bvx::SCApplication> applicationSchema(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvx::SCApplication>(document);
}

std::wstring supportBody(const std::shared_ptr<bvx::SCApplication>& app)
{
    if (app && app->mailFunctor)
        if (const wchar_t* text = app->mailFunctor->generateBody())
            return text;
    return {};
}

std::string supportMailUri(const std::wstring& address, const std::shared_ptr<bvx::SCApplication>& app)
{
    const std::wstring body = supportBody(app);
    const std::wstring subject = hostText(IDS_SUPPORT_SUBJECT);
    return bvx::Mail::mailtoUri(address.c_str(), subject.c_str(), body.empty() ? nullptr : body.c_str());
}

bool sendSupportMail(void* window, const std::wstring& address, const std::shared_ptr<bvx::SCApplication>& app)
{
    const std::wstring body = supportBody(app);
    const std::wstring subject = hostText(IDS_SUPPORT_SUBJECT);
    return bvx::Mail().send(window, address.c_str(), subject.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
}

} // namespace bvxhost
