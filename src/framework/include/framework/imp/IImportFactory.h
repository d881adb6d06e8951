// What an import agent implements: which loader or displayer takes a file or document.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvximp {

class IDisplayer;
class ILoader;

/// Says whether it can load a file into a document, or display a document, and makes
/// the loader or displayer that does it.
class FRAMEWORK_API IImportFactory {
public:
    virtual ~IImportFactory();
    virtual bool isLoaderAvailable(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) const = 0;
    virtual std::shared_ptr<ILoader> createLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) = 0;
    virtual bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument> document) const = 0;
    virtual std::shared_ptr<IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument> document) = 0;
};

} // namespace bvximp
