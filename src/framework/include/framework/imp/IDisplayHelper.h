// The program's side of the display step of a load.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
class IFrame;
} // namespace bvx

namespace bvximp {

/// The program's object for the display step.
class FRAMEWORK_API IDisplayHelper {
public:
    virtual ~IDisplayHelper();
    /// Stores the pass's import status and posts the import-finished message to the UI.
    virtual void loaded(const int& status) = 0;
    /// The UI-thread step that displays the imported document.
    virtual bool display(std::shared_ptr<bvx::IFrame> frame) = 0;
    /// The staging document made for the import.
    virtual std::shared_ptr<bvx::IDocument> getDocument() const = 0;
    /// The path given to `load` (a copy: the loader and UI threads both ask).
    virtual std::wstring getPath() const = 0;
    /// The option given to `load`.
    virtual int getOption() const = 0;
};

} // namespace bvximp
