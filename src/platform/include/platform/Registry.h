// The per-user settings store in the shape of the Windows registry below HKEY_CURRENT_USER:
// keys named by paths as Windows spells them ("Software\Brimvex\brimvex\Workspace"), each with
// typed values (32-bit number, text, binary). Key and value names compare without regard to
// case and keep the case they were created with.
//
// The store is one file, <folder>/registry.txt, where <folder> is $BRIMVEX_CONFIG_HOME, else
// $XDG_CONFIG_HOME/brimvex, else ~/.config/brimvex. Every change re-reads the file under an
// exclusive lock (flock on <folder>/registry.lock, taken again when that file was replaced
// meanwhile), applies itself and replaces the file atomically (temporary file in the same
// folder, fsync, rename; temporary files a killed writer left are removed after a minute), so
// processes writing at the same time lose nothing. Reads take no lock: they use the parsed
// store while the file is unchanged (same file, size and time stamps), so a store the user may
// only read is read as well. Only a regular file is read; anything else is answered as an
// unreadable store. Key paths deeper than 256 levels are refused (a stored key that deep is left
// out with a message). A damaged file, or one larger than 32 MB, is moved aside as
// "registry.txt.damaged-<time>" with a message on stderr, and a fresh store begins. Failures
// answer false or nothing, never throw.
#pragma once

#include "platform/platform_export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bvxsys {

// Value types with the numbers Windows gives them.
enum class RegType : std::uint32_t {
    Text = 1,   // REG_SZ
    Binary = 3, // REG_BINARY
    Number = 4, // REG_DWORD
};

struct RegValue {
    RegType type = RegType::Text;
    std::uint32_t number = 0;
    std::wstring text;
    std::vector<std::uint8_t> binary;
};

// An open key: its path, and access to its values and sub-keys. Every call reads or changes the
// store itself, so a key seen by another process (or deleted by it) is seen at once.
class PLATFORM_API RegistryKey {
public:
    RegistryKey() = default; // not valid

    // Opens the key, creating it and its parents when create is set and it is missing (only then
    // is the store written). Not valid when it is missing (create unset), the path is empty or
    // too deep, or the key is missing and the store cannot be written.
    static RegistryKey open(const std::wstring& path, bool create = true);

    bool isValid() const { return valid_; }
    explicit operator bool() const { return valid_; }
    // The path as given to open(), with separators normalised to single '\'.
    const std::wstring& path() const { return path_; }

    // Reads. Nothing when the key or value is missing or the value has another type.
    std::optional<std::uint32_t> readNumber(const std::wstring& name) const;
    std::optional<std::wstring> readText(const std::wstring& name) const;
    std::optional<std::vector<std::uint8_t>> readBinary(const std::wstring& name) const;
    std::optional<RegValue> readValue(const std::wstring& name) const;

    // Writes (creating the key again if another process deleted it). True when stored.
    bool writeNumber(const std::wstring& name, std::uint32_t value);
    bool writeText(const std::wstring& name, const std::wstring& value);
    bool writeBinary(const std::wstring& name, const void* data, std::size_t size);
    bool writeValue(const std::wstring& name, const RegValue& value);
    // Several values in one change of the store (one file replacement); all or nothing.
    bool writeValues(const std::vector<std::pair<std::wstring, RegValue>>& values);

    // True when the value existed and was removed.
    bool deleteValue(const std::wstring& name);

    // Names in the order of their case-folded form.
    std::vector<std::wstring> valueNames() const;
    std::vector<std::wstring> subKeyNames() const;

    // open(path() + "\" + name, create).
    RegistryKey subKey(const std::wstring& name, bool create = true) const;

private:
    std::wstring path_;
    bool valid_ = false;
};

namespace Registry {
// True when the key exists.
PLATFORM_API bool keyExists(const std::wstring& path);
// Removes the key with all its sub-keys and values; true when it existed and was removed.
PLATFORM_API bool deleteKey(const std::wstring& path);
// The store's folder and file (not created by these calls); empty when no home folder is known.
PLATFORM_API std::string storeFolder();
PLATFORM_API std::string storeFile();
} // namespace Registry

} // namespace bvxsys
