// Shows a loaded document in the view on the UI thread.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvx {
class IFrame;
}

namespace bvximp {

class IDisplayHelper;
class ILoadHelper;

/// What a displayer of a model whose parts live in files of their own tells the program, which
/// hears one answer for each part file.
class FRAMEWORK_API IPartFileAnswers {
public:
    virtual ~IPartFileAnswers();
    /// The model whose part files are displayed (the path of its first pass); empty before.
    virtual std::wstring modelPath() const = 0;
    /// The reader's words on the part file whose answer is displayed next (empty when it read).
    virtual void setReason(const std::wstring& reason) = 0;
    /// The part files left out, each with its reason, once the display is done; empty when
    /// every part was read.
    virtual std::wstring leftOutText() const = 0;
    /// Why the display failed when it was the displayer's own refusal; empty otherwise.
    virtual std::wstring message() const = 0;
};

/// Shows a loaded document in the view (on the UI thread).
class FRAMEWORK_API IDisplayer {
public:
    virtual ~IDisplayer();
    /// `status` is the pass's import status (bvximp::ImportStatus); returns the display result
    /// (bvximp::DisplayResult: 2 displayed, 0 interrupted, -2 failed).
    virtual int display(const int& status, ILoadHelper* load, IDisplayHelper* display,
                        std::shared_ptr<bvx::IFrame> frame) = 0;
    /// The part-file answers of a displayer of a model of many files; null for one file.
    virtual IPartFileAnswers* partFiles() { return nullptr; }
};

} // namespace bvximp
