// Shared libraries of the running process: load by path, look up symbols, free; name and find
// modules that are already loaded.
#pragma once

#include "platform/platform_export.h"

#include <string>

namespace bvxsys {

// A light handle of a loaded module (a shared library or the program itself), copied freely like
// a Windows module handle. A handle from load() holds one reference of the library, which free()
// gives back (once, from one of the copies); handles from findLoaded(), program() and
// containing() hold none and free() leaves the library alone.
// Failures answer a null handle, an empty text or false; lastError() tells why.
class PLATFORM_API Module {
public:
    Module() noexcept = default;

    // Whether free() may unmap the library. Plug-ins and back ends stay mapped until the process
    // ends: objects they made (documents, tasks) may outlive the wrapper that loaded them, and
    // releasing such an object runs the library's code.
    enum class Unload { OnFree, Never };

    // dlopen(RTLD_NOW | RTLD_LOCAL, plus RTLD_NODELETE for Unload::Never) of a UTF-8 path (a
    // name without '/' is searched as ld.so does).
    static Module load(const std::string& path, Unload unload = Unload::OnFree);
    static Module load(const std::wstring& path, Unload unload = Unload::OnFree);
    // The loaded module whose file name (without folder) is fileName, compared exactly, e.g.
    // "libdatatools.so"; the program matches its own file name. Nothing is loaded.
    static Module findLoaded(const std::string& fileName);
    static Module findLoaded(const std::wstring& fileName);
    // The running program.
    static Module program();
    // The module that holds an address (code or data), e.g. containing(&someFunction).
    static Module containing(const void* address);
    // Text of the last failure on this thread (dlerror text or our own), empty when none.
    static std::string lastError();

    bool isNull() const noexcept { return handle_ == nullptr; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

    // dlsym on this module; null when missing. A symbol may also come from a library this one
    // depends on: use symbolOwnedBy() when only the module's own definition will do.
    void* symbol(const char* name) const;
    template <class Fn>
    Fn function(const char* name) const { return reinterpret_cast<Fn>(symbol(name)); }
    // True when address lies in this module's own file mapping.
    bool owns(const void* address) const;

    // Gives back the reference taken by load() (dlclose) and nulls this handle. True when
    // dlclose succeeded or there was nothing to give back; false for a null handle.
    bool free();

    // Absolute path of the module's file (the program's from /proc/self/exe); empty on failure.
    std::string path() const;
    std::wstring widePath() const;
    // The folder part of path(), without a trailing '/'.
    std::string folder() const;
    // File name without folder, e.g. "libplatform.so".
    std::string fileName() const;

    void* nativeHandle() const noexcept { return handle_; }
    bool operator==(const Module& o) const noexcept { return handle_ == o.handle_; }
    bool operator!=(const Module& o) const noexcept { return handle_ != o.handle_; }

private:
    Module(void* handle, bool owned) noexcept : handle_(handle), owned_(owned) {}
    void* handle_ = nullptr;
    bool owned_ = false;
};

// Absolute path of the running program (/proc/self/exe), empty on failure.
PLATFORM_API std::string programPath();

} // namespace bvxsys
