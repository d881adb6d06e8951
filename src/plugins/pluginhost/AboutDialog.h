// The About dialog: the product version, the product list's notice, the support, sales and
// web-site links, and the product list (installed plug-ins merged with the maker's list).
#pragma once

#include "ProductList.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <memory>
#include <string>

class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxStaticText;

namespace bvx {
class IDocument;
}

namespace bvxhost {

// The virtual list of the product list: name, status, message; the message column is drawn
// as a link.
class ProductListCtrl : public wxListCtrl {
public:
    ProductListCtrl(wxWindow* parent, std::shared_ptr<ProductList> list);
    const PlugInHelper* entry(long row) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemColumnAttr(long item, long column) const override;

private:
    void fitColumns();

    std::shared_ptr<ProductList> m_list;
    mutable wxItemAttr m_linkAttr;
};

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, const std::shared_ptr<bvx::IDocument>& document, const std::wstring& listFile,
                const std::wstring& programFolder);

    ProductListCtrl* productList() const { return m_list; }
    wxHyperlinkCtrl* noticeLink() const { return m_notice; }
    wxHyperlinkCtrl* supportLink() const { return m_support; }
    wxHyperlinkCtrl* salesLink() const { return m_sales; }
    wxHyperlinkCtrl* websiteLink() const { return m_website; }
    const std::wstring& readMessage() const { return m_view.message; }
    // The link a click on row's message cell opened last (empty when none).
    const std::wstring& lastOpened() const { return m_lastOpened; }
    // A click on the message cell of a row, as the list's click does it.
    void clickMessage(long row);

private:
    void mailTo(const std::wstring& address);
    void openWebLink(const std::wstring& link);
    void onListClick(wxMouseEvent& event);

    std::shared_ptr<bvx::IDocument> m_document;
    ProductListView m_view;
    ProductListCtrl* m_list = nullptr;
    wxHyperlinkCtrl* m_notice = nullptr;
    wxHyperlinkCtrl* m_support = nullptr;
    wxHyperlinkCtrl* m_sales = nullptr;
    wxHyperlinkCtrl* m_website = nullptr;
    wxStaticText* m_status = nullptr;
    std::wstring m_lastOpened;
};

} // namespace bvxhost
