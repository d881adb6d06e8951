// The program's side of the load step of an open, reload or new document.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvxsg {
class IFactory;
}
namespace bvx {
class IStatusManager;
class Preferences;
} // namespace bvx

namespace bvximp {

/// The program's object for the load step of one open, reload or new document.
class FRAMEWORK_API ILoadHelper {
public:
    virtual ~ILoadHelper();
    /// Keeps the path (null keeps the previous one) and the option, and posts the import
    /// request to the loader thread; returns the result of the post.
    virtual int load(const wchar_t* path, const int& option) = 0;
    /// -1 when opening or reloading.
    virtual int getLoadMode() const = 0;
    virtual std::shared_ptr<bvx::IStatusManager> getStatusManager() const = 0;
    /// The import preferences.
    virtual std::shared_ptr<bvx::Preferences> getPreferences() const = 0;
    /// The scene-graph schema factory for the import.
    virtual std::shared_ptr<bvxsg::IFactory> getFactory() const = 0;
};

} // namespace bvximp
