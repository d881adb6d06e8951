// The JT export back end: reads the options, chooses between writing a new JT model from the
// document and updating the JT file the document came from, and reports the outcome.
#pragma once

#include "framework/exp/IDelayExporter.h"

namespace bvxjtwrite {

class JTWriteBridge : public bvxexp::IDelayExporter {
public:
    // Statuses of save beyond the framework's: the scene road wrote nothing.
    static constexpr int kNothingWritten = 2;

    explicit JTWriteBridge(bool ownsInit) : ownsKitInit(ownsInit) {}
    Status save(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document,
                std::shared_ptr<bvx::Preferences> preferences, bvx::IStatusManager* status) override;

    bool ownsKitInit;
};

} // namespace bvxjtwrite
