#include "app/window/ViewPrintout.h"

#include "app/core/AppStrings.h"
#include "app/core/IAppCore.h"
#include "app/core/PagePicture.h"
#include "app/window/BvxsView.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <cstring>

namespace bvxview {

ViewPrintout::ViewPrintout(IAppCore& app, BvxsView& view)
    : wxPrintout(bvxapp::appString(bvxapp::IDS_APP_TITLE)), m_app(app), m_view(view)
{
}

bool ViewPrintout::canPrint(IAppCore& app) { return bvxapp::PagePicture(app.getDocument()).canPrint(); }

void ViewPrintout::OnPreparePrinting()
{
    // Counts the usage event "print" of the active document, as printer set-up does.
    m_app.OnFilePrintSetup();
}

void ViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

bool ViewPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || page != 1)
        return false;
    // Work in the device's own pixels: the picture is rendered at the page's resolution.
    dc->SetUserScale(1.0, 1.0);
    dc->SetDeviceOrigin(0, 0);
    int pageWidth = 0, pageHeight = 0;
    dc->GetSize(&pageWidth, &pageHeight);
    dc->SetBackground(*wxWHITE_BRUSH);
    dc->Clear();

    const bvxapp::PagePicture picture(m_app.getDocument());
    const bvxapp::PageRect place = picture.place(pageWidth, pageHeight);
    const bvxapp::RgbImage rgb =
        !place.empty() && m_view.activateContext() ? picture.render(place) : bvxapp::RgbImage();
    if (rgb.empty()) {
        m_pageFailed = true;
        // The preview shows why its page is empty.
        if (IsPreview())
            dc->DrawText(wxString(bvxapp::appString(bvxapp::IDS_PRINT_FAILED)), pageWidth / 20, pageHeight / 20);
        return false;
    }
    wxImage image(static_cast<int>(rgb.width), static_cast<int>(rgb.height), false);
    std::memcpy(image.GetData(), rgb.rgb.data(), rgb.rgb.size());
    if (image.GetWidth() != place.width || image.GetHeight() != place.height)
        image.Rescale(place.width, place.height, wxIMAGE_QUALITY_HIGH);
    dc->DrawBitmap(wxBitmap(image), place.x, place.y);
    return true;
}

} // namespace bvxview
