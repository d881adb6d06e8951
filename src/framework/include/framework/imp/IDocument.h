// The importer's document: a file's content loaded on demand, pass by pass.
#pragma once
#include "framework/IDocument.h"
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IStatusManager;
class Preferences;
} // namespace bvx

namespace bvximp {

/// The importer's document: loads its content on demand, pass by pass.
class FRAMEWORK_API IDocument : public bvx::IDocument {
public:
    IDocument();
    ~IDocument() override;

    /// Runs one load pass.  `option` is -1 when the file is opened as a document of its
    /// own (the importer then records the file path in the information schema), else the
    /// key of the node that receives the content; `loadMode` is the program's load mode.
    /// Returns 0 when it loaded now, -1 when it was loaded already, or the importer's
    /// own status of the pass.
    virtual int load(const int& option, const int& loadMode, const std::shared_ptr<bvx::Preferences>& preferences,
                     bvx::IStatusManager* status) = 0;
    virtual bool isLoaded() const = 0;
};

} // namespace bvximp
