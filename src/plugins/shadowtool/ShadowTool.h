// The shadow tool: registers the "Display Shadow" check box and keeps a shadow under the model
// of the shown document. It has no commands, ribbon items or panes.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <memory>

namespace bvx {
class IDocument;
}

namespace bvxshadow {

class ShadowRenderer;

class ShadowTool : public bvxui::IGUIPlugin
{
public:
    ShadowTool();
    ~ShadowTool() override;

    std::wstring getName() const override { return L"ShadowTool"; }
    void OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::shared_ptr<ShadowRenderer>& controller() const { return m_controller; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    std::shared_ptr<ShadowRenderer> m_controller;
};

} // namespace bvxshadow
