#include "plugins/guicommon/Hundredths.h"

#include "datatools/TypedNumber.h"

#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace bvxguitools {

namespace {

// slack absorbs the rounding of the value's source: a float setting, or a typed decimal.
int toHundredths(double value, double slack)
{
    return std::clamp(int(std::floor(std::clamp(value, 0.0, 1.0) * 100.0 + slack)), 0, 100);
}

// A typed value, in the user's locale or the "C" locale.
bool readNumber(const std::wstring& text, double& value)
{
    const auto typed = bvxsgutils::readTypedNumber(text).value;
    if (typed)
        value = *typed;
    return typed.has_value();
}

} // namespace

std::wstring Hundredths::format(double value)
{
    char buffer[32];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::wstring(buffer, ptr) : std::wstring(L"0.00");
}

void Hundredths::set(double value)
{
    m_slider = toHundredths(value, 1e-4);
    m_edit = format(std::clamp(value, 0.0, 1.0));
}

void Hundredths::sliderMoved(int position)
{
    m_slider = std::clamp(position, 0, 100);
    m_edit = format(m_slider / 100.0);
}

void Hundredths::editChanged(const std::wstring& text)
{
    m_edit = text;
    double value = 0.0;
    if (!readNumber(text, value)) {
        if (m_unreadable == READS_ZERO)
            m_slider = 0;
        return;
    }
    m_slider = toHundredths(value, 1e-6);
}

void bindHundredths(wxSlider* slider, wxTextCtrl* edit, Hundredths& logic)
{
    // Set while the slider writes the text, so that the text does not move the slider back.
    auto writing = std::make_shared<bool>(false);
    slider->Bind(wxEVT_SLIDER, [slider, edit, &logic, writing](wxCommandEvent&) {
        logic.sliderMoved(slider->GetValue());
        *writing = true;
        edit->ChangeValue(wxString(logic.editText()));
        *writing = false;
    });
    edit->Bind(wxEVT_TEXT, [slider, edit, &logic, writing](wxCommandEvent&) {
        if (*writing)
            return;
        logic.editChanged(edit->GetValue().ToStdWstring());
        if (slider->GetValue() != logic.slider())
            slider->SetValue(logic.slider());
    });
}

} // namespace bvxguitools
