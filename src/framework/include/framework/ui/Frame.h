// A plain frame (view handle, document, updater) for plug-ins, off-screen work and tests.
#pragma once
#include "framework/IFrame.h"
#include "framework/framework_export.h"

namespace bvxui {

/// The plain frame: a view window handle, a document and an updater.
class FRAMEWORK_API Frame : public bvx::IFrame {
public:
    Frame(bvx::HWND view, std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater);
    ~Frame() override;

    std::shared_ptr<bvx::IDocument> getDocument() const override;
    std::shared_ptr<bvx::IUpdater> getUpdater() const override;
    bvx::HWND getView() const override;

private:
    bvx::HWND m_view;
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<bvx::IUpdater> m_updater;
};

} // namespace bvxui
