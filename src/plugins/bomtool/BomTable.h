// The "Table" group without its window: the rows of the bill of materials (item number, part
// number, quantity), the row of the current selection, row clicks, and the save road (file
// names, export target, the texts of the export's end).
#pragma once

#include <string>
#include <vector>

namespace bvx {
class IApplication;
class IDocument;
class IUpdater;
}

namespace bvxbom {

class BomTable
{
public:
    // No rows and no columns.
    void clear();
    // Builds the document's bill of materials at its strategy below the model's root and takes
    // its rows; an empty one gives the single placeholder row. False without the schemas.
    bool fill(bvx::IDocument* document);

    bool hasColumns() const { return m_columns; }
    int rowCount() const { return static_cast<int>(m_partNames.size()); }
    int entryCount() const { return m_entries; }
    // column 0 item number, 1 part number, 2 quantity; empty outside.
    std::wstring cell(int row, int column) const;

    // The row of the selected nodes when they all belong to one entry, else none. Returns the
    // row to bring into view, -1 for none.
    int markSelection(bvx::IDocument* document);
    const std::vector<int>& highlightedRows() const { return m_highlighted; }
    bool isHighlighted(int row) const;

    // Selects the nodes of the row's entry and sends hint 9; false when nothing was done.
    bool clickRow(bvx::IDocument* document, bvx::IUpdater* updater, int row);

    // Pixel height of the table group for its entry count.
    static int groupHeight(int entries) { return 17 * (entries > 1 ? entries : 1) + 72; }

private:
    std::vector<std::wstring> m_itemNumbers;
    std::vector<std::wstring> m_partNames;
    std::vector<std::wstring> m_quantities;
    std::vector<int> m_highlighted;
    int m_entries = 0;
    bool m_columns = false;
};

// What one save asks of the user and of the export.
struct SaveRequest
{
    std::wstring defaultName;   // model file name + level suffix + extension
    std::wstring extension;     // ".csv" or ".pdf"
    std::wstring filter;        // the dialog's filter, "Text CSV (*.csv)|*.csv"
};

// The level suffix of a strategy ("_PartLevel", ...).
std::wstring levelSuffix(int strategy);
// Sets pdfOutput and gives the names of a save; false when the document has no model file,
// no application or no entry to save.
bool prepareSave(bvx::IDocument* document, bool pdf, SaveRequest& request);
// The chosen path with the extension added when the user typed none.
std::wstring withExtension(const std::wstring& path, const std::wstring& extension);
// The export target of a chosen path: for a PDF the path with ".bompdf" in place of its
// extension, else the path.
std::wstring exportTarget(const std::wstring& path, bool pdf);
// The status text of an export's end: status 0 saved, -1 failed, 1 interrupted, 2 nothing to
// save, others the path alone; a PDF's path is shown with ".pdf".
std::wstring exportedText(int status, const std::wstring& path, bool pdf);

// Exports in flight: the save buttons stay off from an export's start to its end.
class ExportGate
{
public:
    static bool busy();
    static void begin();
    static void end();
};

// Starts the export of the chosen path through the application (the status text says so);
// false when the application refused it or another export is running.
bool startExport(bvx::IApplication* app, const std::wstring& chosenPath, bool pdf);
// The completion function handed to the export.
void onExported(const int& status, const wchar_t* path, bvx::IApplication* app);
// Called on the UI thread after every end of an export (the table turns its buttons on again).
void setExportEndListener(void (*listener)());

} // namespace bvxbom
