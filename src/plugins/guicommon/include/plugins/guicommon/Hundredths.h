// A value of 0..1 in hundredths shown by a slider (0..100) and an edit box with two decimals,
// kept in step as the settings pages of the tools do it: moving the slider rewrites the text,
// typing moves the slider (the text stays as typed). A number is read in the C locale's notation
// whatever the user's, clamped to 0..1 and truncated to whole hundredths.
#pragma once

#include <string>

class wxSlider;
class wxTextCtrl;

namespace bvxguitools {

class Hundredths
{
public:
    // What typing a text that is no number does to the slider.
    enum Unreadable { KEEP_SLIDER, READS_ZERO };

    explicit Hundredths(Unreadable unreadable = KEEP_SLIDER) : m_unreadable(unreadable) {}

    // Shows value (clamped to 0..1).
    void set(double value);
    int slider() const { return m_slider; }
    double value() const { return m_slider / 100.0; }
    const std::wstring& editText() const { return m_edit; }
    // The slider moved: the edit box shows the new value.
    void sliderMoved(int position);
    // The user typed.
    void editChanged(const std::wstring& text);

    // Two decimals, C locale.
    static std::wstring format(double value);

private:
    Unreadable m_unreadable;
    int m_slider = 0;
    std::wstring m_edit = L"0.00";
};

// Keeps a slider and an edit box in step through the logic (which must outlive both controls).
void bindHundredths(wxSlider* slider, wxTextCtrl* edit, Hundredths& logic);

} // namespace bvxguitools
