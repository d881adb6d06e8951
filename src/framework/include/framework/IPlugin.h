// The base of every plug-in object: identity, kind, name, folder and preferences.
#pragma once
#include "framework/GUID.h"
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvx {

class IPreferencesRegistry;
class Preferences;

/// Base of every importer, exporter, GUI and automation plug-in object.
class FRAMEWORK_API IPlugin {
public:
    /// The kind selects the plug-in folder below the program's folder.
    enum PluginType {
        IMPORTER = 0,     // plugins/importer
        EXPORTER = 1,     // plugins/exporter
        GUI = 2,          // plugins/gui
        CANVAS = 3,       // plugins/canvas
        IMPORT_AGENT = 4, // plugins/importagent
        AUTOMATION = 5    // plugins/automation
    };

    virtual ~IPlugin();
    virtual std::wstring getName() const = 0;
    virtual PluginType getType() const = 0;
    virtual const GUID& id() const { return m_id; }
    virtual std::shared_ptr<Preferences> loadPreferences(const std::shared_ptr<IPreferencesRegistry>& registry) = 0;
    virtual void savePreferences(const std::shared_ptr<IPreferencesRegistry>& registry,
                                 const std::shared_ptr<Preferences>& preferences) = 0;
    virtual void setParent(HINSTANCE parent) { m_parent = parent; }

    /// Folder of the module's file (ending with "/") followed by the kind's folder, e.g.
    /// "/opt/brimvex/bin/plugins/gui" (no trailing "/"); a kind outside 0-5 gives the
    /// module's folder alone.  Null module: the program.
    static std::wstring getPluginPath(HINSTANCE module, int kind);
    /// Folder of the module's file followed by "plugins/etc" (no trailing "/"), where
    /// delay-loaded back ends live: callers append "/" and the back end's file name.
    static std::wstring getDelayPluginPath(HINSTANCE module);

protected:
    IPlugin();                              // empty (nil) identity
    explicit IPlugin(const wchar_t* guidText);
    IPlugin(const IPlugin&) = default;
    IPlugin& operator=(const IPlugin&) = default;

    HINSTANCE getParent() const { return m_parent; }

private:
    GUID m_id;
    HINSTANCE m_parent;
};

} // namespace bvx
