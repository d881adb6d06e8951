#include "ShadowTool.h"

#include "ShadowRenderer.h"
#include "data/SchemaIds.h"
#include "datatools/ResourceLoader.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/PreferenceControls.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"
#include "framework/ui/CmdUI.h"

namespace bvxshadow {

namespace {

std::shared_ptr<bvx::SCApplication> application(const std::shared_ptr<bvx::IDocument>& document)
{
    return bvx::schema<bvx::SCApplication>(document);
}

} // namespace

ShadowTool::ShadowTool() : bvxui::IGUIPlugin(L"{7A285257-9D71-41ED-9025-765B28B8AC6F}") {}

ShadowTool::~ShadowTool() = default;

void ShadowTool::OnUpdateCommand(bvx::HWND, unsigned int, bvxui::CmdUI* state)
{
    if (state)
        state->enabled = true;
}

void ShadowTool::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    const short code = hint->getType();
    if (code == bvx::HINT_NEW_DOCUMENT || code == bvx::HINT_DOCUMENT_DISPLAYED) {
        m_document = hint->getDocument();
        if (m_document) {
            if (auto app = application(m_document)) {
                const std::wstring label = bvxsgutils::ResourceLoader::getString(L"shadowtool.so", 102);
                app->shadowUI = std::make_shared<bvx::CheckBoxPrefUI>(label.c_str(), true);
            }
            if (!m_controller)
                m_controller = std::make_shared<ShadowRenderer>(m_document);
        }
    } else if (code == bvx::HINT_BEFORE_OPEN && m_document) {
        if (auto app = application(m_document))
            app->shadowUI.reset();
        m_controller.reset();
    }
    if (m_controller)
        m_controller->update(hint);
}

} // namespace bvxshadow
