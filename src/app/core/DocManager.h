#pragma once
// What the Open and Save As dialogs do around the filters the loader thread built: which filter
// is preselected, the file name offered, the extension a saved file gets, and remembering the
// filter chosen last. The window shows the dialog; this class holds the logic.
#include <string>
#include <vector>

struct FilterStrings;

class DocManager {
public:
    struct Setup {
        bool show = true;      // false: no dialog (no exporter, nothing to save to)
        bool useFilters = false; // false: the toolkit's plain dialog (no filter answer yet)
        std::wstring filter;   // the toolkit's form: "description|pattern|..."
        int filterIndex = 0;   // 0-based, for the toolkit
        std::wstring fileName; // the name offered
        // Save: the 0-based save filter of the record behind each filter listed, in order.
        std::vector<int> types;
    };
    // Which save types a save dialog lists: every one, or only the model types (those the
    // program reads back, which keep the document's edits: no picture, no document type).
    enum class SaveTypes { All, Models };

    void SetFilterRecord(FilterStrings* record) { m_record = record; }
    FilterStrings* filterRecord() const { return m_record; }

    // Before the dialog. Open preselects the filter chosen last, else "All Supported File
    // Formats"; Save offers the base name with the extension of the preselected filter.
    // With SaveTypes::Models the model's own type is preselected where it can be written, else
    // the JT type, else the first model type; nothing is shown when no model type is written.
    Setup prepare(bool open, const std::wstring& fileName, SaveTypes types = SaveTypes::All) const;
    // After OK: remembers the filter (0-based among those the setup listed). A saved file keeps
    // an extension of the chosen filter or of another listed one (the type typed is the type
    // written); else it gets the chosen filter's extension. The final name.
    std::wstring accept(bool open, const std::wstring& chosen, int filterIndex, const Setup& setup);
    std::wstring accept(bool open, const std::wstring& chosen, int filterIndex)
    {
        return accept(open, chosen, filterIndex, Setup());
    }
    // The name box after the save dialog's filter changed to `index` of the toolkit filter: an
    // extension of one of its types becomes the new type's first; other names stay.
    static std::wstring nameForFilter(const std::wstring& name, const std::wstring& toolkitFilter, int index);
    // Deletes "DefaultDir" under the program's Workspace key.
    static void ClearDefaultDir();

    // "A (*.a)\0*.a\0" -> "A (*.a)|*.a".
    static std::wstring toToolkitFilter(const std::wstring& nulSeparated);

private:
    FilterStrings* m_record = nullptr; // the application's
};
