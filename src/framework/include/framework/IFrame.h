// The main window as plug-ins see it: its document, updater and view window.
#pragma once
#include "framework/Handles.h"
#include "framework/framework_export.h"

#include <memory>

namespace bvx {

class IDocument;
class IUpdater;

/// The main window's document, updater and view window.
class FRAMEWORK_API IFrame {
public:
    virtual ~IFrame();
    virtual std::shared_ptr<IDocument> getDocument() const = 0;
    /// May be empty.
    virtual std::shared_ptr<IUpdater> getUpdater() const = 0;
    virtual HWND getView() const = 0;
};

} // namespace bvx
