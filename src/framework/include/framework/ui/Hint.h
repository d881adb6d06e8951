// The plain update hint the program and plug-ins send.
#pragma once
#include "framework/IHint.h"
#include "framework/framework_export.h"

namespace bvxui {

/// An update hint: a type code (bvx::HintCode) and the frame it concerns.
class FRAMEWORK_API Hint : public bvx::IHint {
public:
    Hint(short type, std::shared_ptr<bvx::IFrame> frame);
    /// A frame of its own with no view window and no updater.
    Hint(short type, std::shared_ptr<bvx::IDocument> document);
    Hint(const Hint&);
    Hint& operator=(const Hint&);
    ~Hint() override;

    short getType() const override;
    /// The frame's document; empty without a frame.
    std::shared_ptr<bvx::IDocument> getDocument() const override;
    std::shared_ptr<bvx::IFrame> getFrame() const override;

private:
    short m_type;
    std::shared_ptr<bvx::IFrame> m_frame;
};

} // namespace bvxui
