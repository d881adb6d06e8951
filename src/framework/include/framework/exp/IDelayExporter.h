// What an export back end implements: writing a document to a file.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvx {
class IDocument;
class IStatusManager;
class Preferences;
} // namespace bvx

namespace bvxexp {

/// What an export back end implements.
class FRAMEWORK_API IDelayExporter {
public:
    /// 0 success, -1 failure (also when no back end could be made), 1 cancelled by the
    /// user (the exporter deleted what it wrote).
    enum Status : int { SUCCESS = 0, FAILURE = -1, CANCELLED = 1 };

    virtual ~IDelayExporter();
    virtual Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                        std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) = 0;
};

} // namespace bvxexp
