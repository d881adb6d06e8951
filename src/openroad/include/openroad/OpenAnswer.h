// The answer of an open: the document, how the open ended, and the reader's reason; and how the
// display of one of its passes ended.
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

// How a displayer's display of one pass ended.
enum class DisplayStatus {
    Done,        // the model is shown
    NextFile,    // a file of a model of many files is shown and the next one was asked for
    Interrupted, // the pass was interrupted
    Nothing,     // nothing to show yet: the load goes on
    Failed,      // no frame or helper, a pass that failed, or the display step failed
    Other,       // a result of none of these kinds (an agent displayer's own): nothing follows
};

// The typed result of a displayer's result (bvximp::DisplayResult).
OPENROAD_API DisplayStatus displayStatus(int displayResult);
// The displayer's result of a typed one, for the interface that carries the number (Other,
// which has no number of its own, answers DISPLAY_FAILED).
OPENROAD_API int displayResult(DisplayStatus status);

struct OpenAnswer {
    std::shared_ptr<bvx::IDocument> document; // the loaded document; null unless opened
    OpenStatus status = OpenStatus::Failed;
    std::wstring reason;   // why it failed (or the importer's last words when it read)
    std::wstring importer; // the name of the importer that read the file; empty when none
    bool opened() const { return status == OpenStatus::Opened && document != nullptr; }
};

} // namespace bvxopen
