// Reads an import's file into its document on the loader thread.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvximp {

class IDisplayHelper;
class IImporter;
class ILoadHelper;

/// Reads the file of an import into the import's document (on the loader thread).
class FRAMEWORK_API ILoader {
public:
    virtual ~ILoader();
    /// Runs the load passes with the chosen importer and reports each pass through
    /// `display->loaded`; returns when the document is loaded or the loader gave up.
    virtual void load(std::shared_ptr<IImporter> importer, ILoadHelper* load, IDisplayHelper* display) = 0;
};

} // namespace bvximp
