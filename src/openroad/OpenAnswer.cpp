#include "openroad/OpenAnswer.h"

#include "framework/imp/ImportCodes.h"

namespace bvxopen {

OpenStatus openStatus(int importStatus)
{
    switch (importStatus) {
    case bvximp::IMPORT_OK: return OpenStatus::Opened;
    case bvximp::IMPORT_CANCELLED: return OpenStatus::Cancelled;
    case bvximp::IMPORT_UNSUPPORTED: return OpenStatus::Unsupported;
    case bvximp::IMPORT_LOAD_ENDED: return OpenStatus::Ended;
    case bvximp::IMPORT_NEW_DOCUMENT: return OpenStatus::Renewed;
    default: return OpenStatus::Failed;
    }
}

int importStatus(OpenStatus status)
{
    switch (status) {
    case OpenStatus::Opened: return bvximp::IMPORT_OK;
    case OpenStatus::Cancelled: return bvximp::IMPORT_CANCELLED;
    case OpenStatus::Unsupported: return bvximp::IMPORT_UNSUPPORTED;
    case OpenStatus::Ended: return bvximp::IMPORT_LOAD_ENDED;
    case OpenStatus::Renewed: return bvximp::IMPORT_NEW_DOCUMENT;
    case OpenStatus::Failed: break;
    }
    return bvximp::IMPORT_FAILED;
}

DisplayStatus displayStatus(int displayResult)
{
    switch (displayResult) {
    case bvximp::DISPLAY_DONE: return DisplayStatus::Done;
    case bvximp::DISPLAY_NEXT_FILE: return DisplayStatus::NextFile;
    case bvximp::DISPLAY_INTERRUPTED: return DisplayStatus::Interrupted;
    case bvximp::DISPLAY_NOTHING: return DisplayStatus::Nothing;
    case bvximp::DISPLAY_FAILED: return DisplayStatus::Failed;
    default: return DisplayStatus::Other;
    }
}

int displayResult(DisplayStatus status)
{
    switch (status) {
    case DisplayStatus::Done: return bvximp::DISPLAY_DONE;
    case DisplayStatus::NextFile: return bvximp::DISPLAY_NEXT_FILE;
    case DisplayStatus::Interrupted: return bvximp::DISPLAY_INTERRUPTED;
    case DisplayStatus::Nothing: return bvximp::DISPLAY_NOTHING;
    case DisplayStatus::Failed:
    case DisplayStatus::Other: break;
    }
    return bvximp::DISPLAY_FAILED;
}

} // namespace bvxopen
