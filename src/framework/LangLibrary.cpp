#include "framework/LangLibrary.h"

#include "framework/FileUtils.h"

#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "platform/TextCase.h"

#include <cwctype>
#include <fstream>
#include <sys/stat.h>

namespace bvxui {

namespace {

constexpr std::size_t kMaxLine = 259;

bool isFile(const std::wstring& path)
{
    struct stat st {};
    return ::stat(bvxsys::toUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}


} // namespace

std::wstring LangLibrary::choose(const std::wstring& programFolder, const std::wstring& langCode,
                                 const std::wstring& library)
{
    if (langCode.empty())
        return {};
    std::ifstream list(bvxsys::toUtf8(programFolder + L"lang.txt"));
    std::string line;
    while (list && std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kMaxLine)
            line.resize(kMaxLine);
        const std::wstring code = bvxsys::fromUtf8(line);
        // A code must name one folder: never a path.
        if (code.empty() || code.find(L'/') != std::wstring::npos || code == L"." || code == L"..")
            continue;
        const std::wstring candidate = programFolder + L"Lang/" + code + L"/" + library;
        if (bvxsys::equalNoCase(code, langCode) && isFile(candidate))
            return candidate;
    }
    const std::wstring fallback = programFolder + L"Lang/en/" + library;
    return isFile(fallback) ? fallback : std::wstring();
}

std::wstring LangLibrary::getLangCode()
{
    return bvxsys::fromUtf8(bvxsys::systemLocaleName());
}

LangLibrary::LangLibrary(const wchar_t* library)
{
    load(library);
}

LangLibrary::~LangLibrary()
{
    unload();
}

bool LangLibrary::load(const wchar_t* library)
{
    const std::wstring file =
        choose(bvx::FileUtils::getProcessPath(bvx::HINSTANCE()), getLangCode(), library);
    if (file.empty())
        return false;
    bvx::HINSTANCE module = bvxsys::Module::load(file);
    if (module.isNull())
        return false;
    m_module = module;
    return true;
}

void LangLibrary::unload()
{
    if (!m_module.isNull())
        m_module.free();
    m_module = bvx::HINSTANCE();
}

ResLoader::ResLoader() : LangLibrary(L"resbrimvex.so") {}

ResLoader& ResLoader::instance()
{
    static ResLoader loader;
    return loader;
}

GUIResLoader::GUIResLoader() : LangLibrary(L"resguitools.so") {}

GUIResLoader& GUIResLoader::instance()
{
    static GUIResLoader loader;
    return loader;
}

} // namespace bvxui
