#pragma once
// The most recently opened files, newest first, kept in the settings store under
// "Software\Brimvex\brimvex\Recent File List" as the values "File1", "File2", ... The window
// shows them as the recent-file commands (see kFirstCommand).
#include <cstddef>
#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr std::size_t kDefaultSize = 10;
    // The command id of the first entry; entry i has kFirstCommand + i.
    static constexpr int kFirstCommand = 57616;
    static const wchar_t* const kDefaultKey;

    explicit RecentFileList(std::size_t size = kDefaultSize, std::wstring keyPath = kDefaultKey);

    // Reads the stored list (entries that are empty, repeated or beyond the size are skipped).
    void load();
    // Writes the list and removes stored entries beyond it; false when the store refused.
    bool save() const;

    // `path` becomes the first entry (an entry for the same file moves up instead of being
    // repeated); the last entry drops out when the list is full. The change is made to the list
    // as stored now (another instance may have added files since) and saved.
    void add(const std::wstring& path);
    // Removes the entry of that file from the list as stored now and saves; false when it was
    // not listed.
    bool remove(const std::wstring& path);

    // The file of entry `index` when it still exists. A file that is gone leaves the list
    // (saved) and the answer is empty, as it is for an index beyond the list.
    std::wstring take(std::size_t index);

    const std::vector<std::wstring>& entries() const { return m_entries; }
    std::size_t size() const { return m_size; }

private:
    std::size_t find(const std::wstring& path) const;
    // The stored list replaces the one in memory; false (the list kept) when the store has none.
    bool readStored();

    std::size_t m_size;
    std::wstring m_keyPath;
    std::vector<std::wstring> m_entries;
};
