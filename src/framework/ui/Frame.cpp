#include "framework/ui/Frame.h"

namespace bvxui {

Frame::Frame(bvx::HWND view, std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater)
    : m_view(view), m_document(std::move(document)), m_updater(std::move(updater))
{
}

Frame::~Frame() = default;

std::shared_ptr<bvx::IDocument> Frame::getDocument() const
{
    return m_document;
}

std::shared_ptr<bvx::IUpdater> Frame::getUpdater() const
{
    return m_updater;
}

bvx::HWND Frame::getView() const
{
    return m_view;
}

} // namespace bvxui
