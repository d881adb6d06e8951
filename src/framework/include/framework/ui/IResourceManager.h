// The program's command ids and resources as GUI plug-ins ask for them.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

namespace bvxui {

/// The program's resource manager as GUI plug-ins see it.
class FRAMEWORK_API IResourceManager {
public:
    virtual ~IResourceManager();
    /// The next free program-wide command id (from 60000 up), remembered with the calling
    /// plug-in and its local id so that the command comes back to that plug-in.
    virtual unsigned int getCommandId(unsigned int localId) = 0;
    /// Records a window as belonging to the plug-in being called.
    virtual void addWindow(bvx::HWND window) = 0;
    /// Registers a window for the companion program's notification message.
    virtual void addNotifyWindow(bvx::HWND window) = 0;
};

} // namespace bvxui
