#include "SettingsPageLogic.h"

#include "data/SCSceneRT.h"
#include "framework/HintCodes.h"
#include "framework/IUpdater.h"
#include "framework/SchemaOf.h"
#include "framework/ui/Hint.h"

#include <algorithm>
#include <cmath>

namespace bvxpmi {

namespace {

std::uint8_t byteOf(float component) { return std::uint8_t(std::clamp(int(std::floor(component * 255.0f)), 0, 255)); }

} // namespace

SettingsPageLogic::SettingsPageLogic(std::shared_ptr<bvx::IDocument> document, std::shared_ptr<bvx::IUpdater> updater,
                                     std::shared_ptr<PMISettings> settings)
    : m_document(std::move(document)), m_updater(std::move(updater)), m_settings(std::move(settings))
{
    if (!m_settings)
        m_settings = std::make_shared<PMISettings>();
    loadSettings(*m_settings);
    const auto& c = m_settings->refPlaneColor;
    m_colour = {byteOf(c[0]), byteOf(c[1]), byteOf(c[2])};
    m_transparency.set(m_settings->refPlaneTransparency);
    m_allVisible = m_settings->pmiVisibility;
}

void SettingsPageLogic::apply()
{
    m_settings->refPlaneColor =
        bvxmath::Tuple<float, 4>(m_colour.r / 255.0f, m_colour.g / 255.0f, m_colour.b / 255.0f, 1.0f);
    m_settings->pmiVisibility = m_allVisible;
    m_settings->refPlaneTransparency = float(m_transparency.slider() / 100.0);
    if (const auto rt = bvx::schema<bvxsg::SCSceneRT>(m_document))
        std::fill(rt->visibility.pmiVisible.begin(), rt->visibility.pmiVisible.end(), m_allVisible);
    saveSettings(*m_settings);
    if (m_updater && m_document) {
        bvxui::Hint hint(bvx::HINT_21, m_document);
        m_updater->update(&hint);
    }
}

} // namespace bvxpmi
