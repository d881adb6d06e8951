// What the "Section" settings page does, apart from its controls: the colours and the plane
// transparency it shows (read from the settings store when it opens), the slider and edit box
// kept in step, and the values given back to the shared render settings and the store.
#pragma once

#include "plugins/guicommon/Hundredths.h"

#include "math/Tuple.h"

#include <memory>
#include <string>

namespace bvxgl {
class Settings;
}

namespace bvxsection {

class SettingsPageLogic
{
public:
    typedef bvxmath::Tuple<float, 4> Colour;
    enum Which { PLANE = 0, BORDER = 1, CAP = 2, OUTLINE = 3 };

    // The built-in colour of each button ("Default").
    static Colour defaultColour(Which which);

    // Reads the store into settings (none: nothing to show).
    explicit SettingsPageLogic(std::shared_ptr<bvxgl::Settings> settings);

    bool hasSettings() const { return m_settings != nullptr; }
    Colour colour(Which which) const { return m_colours[which]; }
    void setColour(Which which, const Colour& colour);
    // Transparency in hundredths, 0..100, and its text with two decimals; typing a text that
    // is no number leaves the slider.
    bvxguitools::Hundredths& transparency() { return m_transparency; }
    int slider() const { return m_transparency.slider(); }
    const std::wstring& editText() const { return m_transparency.editText(); }
    void sliderMoved(int position) { m_transparency.sliderMoved(position); }
    void editChanged(const std::wstring& text) { m_transparency.editChanged(text); }
    // The page was confirmed: colours and transparency into the settings, then into the store.
    void apply();

private:
    std::shared_ptr<bvxgl::Settings> m_settings;
    Colour m_colours[4];
    bvxguitools::Hundredths m_transparency;
};

} // namespace bvxsection
