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

    // The staging document between the loader thread and the UI thread. The defaults share the
    // tables with `getDocument()`; the program's helper copies them under its lock instead, so
    // that the two threads never write one table.
    /// Stores the data tables of `source`, which stays in use (a pass with more to follow).
    virtual void copyIn(const std::shared_ptr<bvx::IDocument>& source);
    /// Takes the data tables of `source`, which is done with them (the last pass).
    virtual void handOver(const std::shared_ptr<bvx::IDocument>& source);
    /// Hands the staged tables to `target` (the importer's document or the frame's).
    virtual void copyOut(const std::shared_ptr<bvx::IDocument>& target);
    /// Empties the staging document.
    virtual void clearStaging();
};

} // namespace bvximp
