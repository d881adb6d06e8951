// What an import back end implements: a document for a file, loaded pass by pass.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvxsg {
class IFactory;
}
namespace bvx {
class IBackgroundTask;
}

namespace bvximp {

class IDocument;

/// What an import back end implements.
class FRAMEWORK_API IDelayImporter {
public:
    virtual ~IDelayImporter();
    /// A document for the file; it may load its content later (`load`).  Empty when the
    /// file cannot be read.  `flag` is the program's, read by the back end.
    virtual std::shared_ptr<IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool flag) = 0;
    /// Work to run on the loader thread after the load, or null.
    virtual bvx::IBackgroundTask* postCompute() = 0;
    /// Readies what the first read needs (its back end, a reader process) ahead of it, so that
    /// the first open does not wait for it; called on the loader thread once the importers are
    /// loaded. Does nothing by default.
    virtual void prepare() { }
};

} // namespace bvximp
