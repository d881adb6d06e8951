#include "SettingsPageLogic.h"

#include "SectionSettings.h"

#include "rendermodel/Settings.h"

namespace bvxsection {

SettingsPageLogic::Colour SettingsPageLogic::defaultColour(Which which)
{
    switch (which) {
    case PLANE: return Colour(0.8f, 1.0f, 0.8f, 1.0f);
    case BORDER: return Colour(0.0f, 0.0f, 0.0f, 1.0f);
    case CAP: return Colour(0.1f, 0.5f, 0.5f, 1.0f);
    case OUTLINE: return Colour(0.0f, 0.0f, 0.5f, 1.0f);
    }
    return Colour(0.0f, 0.0f, 0.0f, 1.0f);
}

SettingsPageLogic::SettingsPageLogic(std::shared_ptr<bvxgl::Settings> settings) : m_settings(std::move(settings))
{
    for (int i = 0; i < 4; ++i)
        m_colours[i] = defaultColour(Which(i));
    if (!m_settings)
        return;
    readSectionSettings(*m_settings);
    m_colours[PLANE] = m_settings->clipPlaneColor;
    m_colours[BORDER] = m_settings->borderColor;
    m_colours[CAP] = m_settings->capColor;
    m_colours[OUTLINE] = m_settings->profileColor;
    for (auto& c : m_colours)
        c[3] = 1.0f;
    m_transparency.set(1.0 - double(m_settings->clipPlaneColor[3]));
}

void SettingsPageLogic::setColour(Which which, const Colour& colour)
{
    m_colours[which] = Colour(colour[0], colour[1], colour[2], 1.0f);
}

void SettingsPageLogic::apply()
{
    if (!m_settings)
        return;
    m_settings->capColor = m_colours[CAP];
    m_settings->profileColor = m_colours[OUTLINE];
    m_settings->borderColor = m_colours[BORDER];
    const float alpha = 1.0f - float(m_transparency.slider()) / 100.0f;
    m_settings->clipPlaneColor = Colour(m_colours[PLANE][0], m_colours[PLANE][1], m_colours[PLANE][2], alpha);
    m_settings->clipPlanePickedColor[3] = alpha;
    writeSectionSettings(*m_settings);
}

} // namespace bvxsection
