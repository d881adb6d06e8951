#pragma once
// Per-language resource libraries below the program folder: "lang.txt" lists the language codes
// ("de_DE", ...) that have a folder "Lang/<code>/"; the library of the system's code is loaded,
// else the English one from "Lang/en/".
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <string>

namespace bvxui {

// Loads one named resource library once; the two loaders below name theirs.
class FRAMEWORK_API LangLibrary
{
public:
    LangLibrary(const LangLibrary&) = delete;
    LangLibrary& operator=(const LangLibrary&) = delete;

    // The loaded library, or a null handle.
    operator bvx::HINSTANCE() const { return m_module; }

    // The file to load: programFolder (ending with "/") + "Lang/" + line + "/" + library for
    // the first line of programFolder + "lang.txt" that equals langCode (ignoring letter case)
    // and whose file exists; else programFolder + "Lang/en/" + library when that exists; empty
    // when langCode is empty or neither exists.
    static std::wstring choose(const std::wstring& programFolder, const std::wstring& langCode,
                               const std::wstring& library);

    // The system's language code, e.g. "de_DE".
    static std::wstring getLangCode();

protected:
    explicit LangLibrary(const wchar_t* library);
    ~LangLibrary();

private:
    bool load(const wchar_t* library);
    void unload();

    bvx::HINSTANCE m_module;
};

// The application's resource library, resbrimvex.so.
class FRAMEWORK_API ResLoader : public LangLibrary
{
public:
    static ResLoader& instance();

private:
    ResLoader();
};

// The GUI plug-ins' resource library, resguitools.so.
class FRAMEWORK_API GUIResLoader : public LangLibrary
{
public:
    static GUIResLoader& instance();

private:
    GUIResLoader();
};

} // namespace bvxui
