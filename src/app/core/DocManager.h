#pragma once
// What the Open and Save As dialogs do around the filters the loader thread built: which filter
// is preselected, the file name offered, the extension a saved file gets, and remembering the
// filter chosen last. The window shows the dialog; this class holds the logic.
#include <string>

struct FilterStrings;

class DocManager {
public:
    struct Setup {
        bool show = true;      // false: no dialog (no exporter, nothing to save to)
        bool useFilters = false; // false: the toolkit's plain dialog (no filter answer yet)
        std::wstring filter;   // the toolkit's form: "description|pattern|..."
        int filterIndex = 0;   // 0-based, for the toolkit
        std::wstring fileName; // the name offered
    };

    void SetFilterRecord(FilterStrings* record) { m_record = record; }
    FilterStrings* filterRecord() const { return m_record; }

    // Before the dialog. Open preselects the filter chosen last, else "All Supported File
    // Formats"; Save offers the base name with the extension of the preselected filter.
    Setup prepare(bool open, const std::wstring& fileName) const;
    // After OK: remembers the filter (0-based from the toolkit) and gives a saved file the
    // chosen filter's extension unless it already has one of its extensions. The final name.
    std::wstring accept(bool open, const std::wstring& chosen, int filterIndex);
    // Deletes "DefaultDir" under the program's Workspace key.
    static void ClearDefaultDir();

    // "A (*.a)\0*.a\0" -> "A (*.a)|*.a".
    static std::wstring toToolkitFilter(const std::wstring& nulSeparated);

private:
    FilterStrings* m_record = nullptr; // the application's
};
