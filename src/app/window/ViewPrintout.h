// The printout of the view: one page holding the picture of the current document, rendered
// off-screen at the page's resolution on the view's GL context and scaled to fit the page
// keeping its shape. Print and Print Preview of the main window use it.
#pragma once

#include <wx/print.h>

#include <memory>

class IAppCore;

namespace bvxview {

class BvxsView;

class ViewPrintout : public wxPrintout
{
public:
    ViewPrintout(IAppCore& app, BvxsView& view);

    // Whether there is a document to print (the commands are disabled otherwise).
    static bool canPrint(IAppCore& app);

    void OnPreparePrinting() override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    // False, and printing stops, when the page's picture cannot be drawn.
    bool OnPrintPage(int page) override;
    // Whether a page was abandoned because its picture could not be drawn.
    bool pageFailed() const { return m_pageFailed; }

private:
    IAppCore& m_app;
    BvxsView& m_view;
    bool m_pageFailed = false;
};

} // namespace bvxview
