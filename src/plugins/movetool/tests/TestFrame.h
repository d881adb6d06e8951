// A main window as the move tool's tests need it: a document and the updater its hints go to.
#pragma once

#include "framework/IFrame.h"

#include <memory>

namespace movetest {

class Frame : public bvx::IFrame
{
public:
    std::shared_ptr<bvx::IDocument> getDocument() const override { return document; }
    std::shared_ptr<bvx::IUpdater> getUpdater() const override { return updater; }
    bvx::HWND getView() const override { return nullptr; }
    std::shared_ptr<bvx::IDocument> document;
    std::shared_ptr<bvx::IUpdater> updater;
};

} // namespace movetest
