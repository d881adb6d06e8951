// The basic sectioning tool: one "Section" ribbon panel (in the active category and two
// categories on) that cuts the model with one plane at a time (XY, YZ or ZX) through the
// renderer's one-plane section tool, and switches cap, flip and profile.
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <memory>

namespace bvx {
class IDocument;
}
namespace bvxgl {
class ClipManipulator;
class Cursor;
}

namespace bvxqsection {

// The same identity as the advanced sectioning tool: one of the two is loaded.
constexpr const wchar_t* kIdentity = L"{4D488D39-63E2-4506-946D-C6AEA3F0426B}";

enum Command : unsigned int {
    CMD_SECTION = 176,
    CMD_XY = 177,
    CMD_YZ = 179,
    CMD_ZX = 182,
    CMD_CAP = 184,
    CMD_FLIP = 185,
    CMD_PROFILE = 186,
};

class SectionPlugin : public bvxui::IGUIPlugin
{
public:
    SectionPlugin();
    ~SectionPlugin() override;

    std::wstring getName() const override { return L"Basic Sectioning"; }
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>&, const std::shared_ptr<bvx::Preferences>&) override
    {
    }
    void AddToRibbon(bvx::HWND ribbon, std::shared_ptr<bvxui::IResourceManager> resources) override;
    void OnCommand(bvx::HWND view, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND view, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    const std::shared_ptr<bvxgl::ClipManipulator>& manipulator() const { return m_manipulator; }
    const std::shared_ptr<bvxgl::Cursor>& cursor() const { return m_cursor; }

private:
    std::shared_ptr<bvxgl::ClipManipulator> m_manipulator;
    std::shared_ptr<bvxgl::Cursor> m_cursor;
};

} // namespace bvxqsection
