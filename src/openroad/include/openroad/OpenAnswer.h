// The answer of an open: the document, how the open ended, and the reader's reason.
#pragma once

#include "openroad/openroad_export.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
}

namespace bvxopen {

enum class OpenStatus {
    Opened,      // every pass read
    Cancelled,   // the user interrupted a pass
    Failed,      // no document, a failed pass, or a file that is not read
    Unsupported, // no importer accepts the path
    Ended,       // the importer ended the load and kept the document
    Renewed,     // the importer renewed the document
};

// The typed status of an importer pass status (bvximp::ImportStatus); a value of none of its
// kinds is a failure.
OPENROAD_API OpenStatus openStatus(int importStatus);
// The importer pass status of a typed status, for the interfaces that carry the number.
OPENROAD_API int importStatus(OpenStatus status);

struct OpenAnswer {
    std::shared_ptr<bvx::IDocument> document; // the loaded document; null unless opened
    OpenStatus status = OpenStatus::Failed;
    std::wstring reason;   // why it failed (or the importer's last words when it read)
    std::wstring importer; // the name of the importer that read the file; empty when none
    bool opened() const { return status == OpenStatus::Opened && document != nullptr; }
};

} // namespace bvxopen
