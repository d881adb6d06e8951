// Every loaded plug-in's preferences, for the options dialog and their storage.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <utility>
#include <vector>

namespace bvx {

class IPlugin;
class Preferences;

/// Every plug-in's preferences, in the order the plug-ins were added (the program adds
/// them in load order, sorted by file), so that merged options are the same on every run.
class FRAMEWORK_API PreferenceManager {
public:
    using Entry = std::pair<std::shared_ptr<IPlugin>, std::shared_ptr<Preferences>>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    PreferenceManager();
    PreferenceManager(const PreferenceManager&);
    PreferenceManager& operator=(const PreferenceManager&);
    ~PreferenceManager();

    /// A plug-in already present keeps its first list.
    void add(std::shared_ptr<IPlugin> plugin, std::shared_ptr<Preferences> preferences);
    /// The plug-in's list, or empty.
    std::shared_ptr<Preferences> get(const std::shared_ptr<IPlugin>& plugin) const;
    std::size_t size() const { return m_entries.size(); }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    /// Appends to `merged` the importers' options by value name: the first importer that
    /// offers a name supplies the entry (the same shared value and control).
    void getImport(std::shared_ptr<Preferences>& merged) const;
    /// Carries the merged boolean options over to every importer's option of the same name.
    void setImport();

private:
    std::vector<Entry> m_entries;
};

} // namespace bvx
