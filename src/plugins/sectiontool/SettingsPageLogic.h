// What the "Section" settings page does, apart from its controls: the colours and the plane
// transparency it shows (read from the settings store when it opens), the slider and edit box
// kept in step, and the values given back to the shared render settings and the store.
#pragma once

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
    // Transparency in hundredths, 0..100, and its text with two decimals.
    int slider() const { return m_slider; }
    const std::wstring& editText() const { return m_edit; }
    // The slider moved: the edit box shows the new value.
    void sliderMoved(int position);
    // The user typed: a number (C locale) moves the slider to its integer hundredths, clamped
    // to 0..100; anything else leaves the slider. The edit text stays as typed.
    void editChanged(const std::wstring& text);
    // The page was confirmed: colours and transparency into the settings, then into the store.
    void apply();

private:
    std::shared_ptr<bvxgl::Settings> m_settings;
    Colour m_colours[4];
    int m_slider = 0;
    std::wstring m_edit;
};

} // namespace bvxsection
