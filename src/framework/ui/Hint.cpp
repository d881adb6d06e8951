#include "framework/ui/Hint.h"

#include "framework/ui/Frame.h"

namespace bvxui {

Hint::Hint(short type, std::shared_ptr<bvx::IFrame> frame) : m_type(type), m_frame(std::move(frame)) {}

Hint::Hint(short type, std::shared_ptr<bvx::IDocument> document)
    : m_type(type), m_frame(std::make_shared<Frame>(nullptr, std::move(document), nullptr))
{
}

Hint::Hint(const Hint&) = default;
Hint& Hint::operator=(const Hint&) = default;
Hint::~Hint() = default;

short Hint::getType() const
{
    return m_type;
}

std::shared_ptr<bvx::IDocument> Hint::getDocument() const
{
    return m_frame ? m_frame->getDocument() : std::shared_ptr<bvx::IDocument>();
}

std::shared_ptr<bvx::IFrame> Hint::getFrame() const
{
    return m_frame;
}

} // namespace bvxui
