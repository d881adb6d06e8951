// The start page: a modal window after start-up with three tabs to open a model from (the
// recent files, the model files of the local Dropbox folder, the folders of the recent files),
// the support mail link, the "Show on startup" box and, on each tab, the account link.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxCheckBox;
class wxHyperlinkCtrl;
class wxListbook;
class wxStaticText;

namespace bvx {
class IDocument;
}

namespace bvxhost {

class StartPage;

// The account link of a tab ("Login" / "Logout") and the label with the user's name.
class AccountLink {
public:
    AccountLink(wxWindow* parent);
    void refresh();
    void click();
    wxHyperlinkCtrl* link() const { return m_link; }
    wxStaticText* label() const { return m_label; }

private:
    wxHyperlinkCtrl* m_link;
    wxStaticText* m_label;
};

// A virtual list of one column: one text per row, every row with the same picture.
class RowList : public wxListCtrl {
public:
    RowList(wxWindow* parent, std::vector<std::wstring> rows, int picture);
    const std::vector<std::wstring>& rows() const { return m_rows; }
    // The row at a point of the list's client area, -1 when none.
    long rowAt(const wxPoint& point) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    std::vector<std::wstring> m_rows;
};

class StartPage : public wxDialog {
public:
    StartPage(wxWindow* parent, const std::shared_ptr<bvx::IDocument>& document);
    ~StartPage() override;

    // The file the user chose (empty when the page was closed without one).
    const std::wstring& chosenFile() const { return m_chosen; }
    wxListbook* book() const { return m_book; }
    RowList* recentList() const { return m_recent; }
    RowList* dropboxList() const { return m_dropbox; }
    RowList* computerList() const { return m_computer; }
    wxCheckBox* showOnStartup() const { return m_showOnStartup; }
    wxHyperlinkCtrl* supportLink() const { return m_support; }
    const std::vector<std::unique_ptr<AccountLink>>& accountLinks() const { return m_accounts; }

    // What a click on a row does (also reached by Enter on a row).
    void openRecent(long row);
    void openDropbox(long row);
    void openFolder(long row);
    // The open-file dialog in folder (none: the dialog's own start); true when a file was chosen.
    bool browse(const std::wstring& folder);

    // Tests answer the open-file dialog themselves: folder in, chosen file out (empty: cancel).
    using FileChooser = std::function<std::wstring(wxWindow* parent, const std::wstring& folder)>;
    static void setFileChooser(FileChooser chooser);

private:
    wxWindow* makeTab(const wxString& title, const wxString& subtitle, RowList*& list, std::vector<std::wstring> rows,
                      int picture, bool browseButton);
    void choose(const std::wstring& path);

    std::shared_ptr<bvx::IDocument> m_document;
    std::vector<std::wstring> m_filters;
    wxListbook* m_book = nullptr;
    RowList* m_recent = nullptr;
    RowList* m_dropbox = nullptr;
    RowList* m_computer = nullptr;
    wxCheckBox* m_showOnStartup = nullptr;
    wxHyperlinkCtrl* m_support = nullptr;
    std::vector<std::unique_ptr<AccountLink>> m_accounts;
    std::wstring m_chosen;
};

} // namespace bvxhost
