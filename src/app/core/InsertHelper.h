#pragma once
// Adds references to the open document for the Insert command: one chosen file, or those files
// of a chosen folder (and its sub-folders) that match the assembly's parts without content. The
// application then reloads the document, and the external-file displayer loads the new files.
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
}

class InsertHelper {
public:
    // `document`: the active document; `path`: the chosen file or folder.
    InsertHelper(std::shared_ptr<bvx::IDocument> document, std::wstring path);
    virtual ~InsertHelper();

    // Adds the records; `isFolder` when the path is a folder. The number of records added.
    int run(bool isFolder);

    // Nodes found without content and their file names (after a folder run).
    const std::vector<int>& missingNodes() const { return m_nodes; }
    const std::vector<std::wstring>& missingNames() const { return m_names; }

    // "a.prt" from the entries "a.prt.1", "a.prt.3", "A.PRT.2": the name of the highest version
    // of every base name that ends in ".prt" or ".asm" (compared without case), by base name.
    static std::vector<std::pair<std::wstring, std::wstring>> latestVersions(const std::vector<std::wstring>& names);

private:
    int addSingle();
    int addFromFolder();
    // Appends a record for `file` used by `node` (a new child of the root when the topology has
    // no pending node).
    void addRecord(const std::wstring& file, int node);

    std::shared_ptr<bvx::IDocument> m_document;
    std::wstring m_path;
    std::vector<int> m_nodes;
    std::vector<std::wstring> m_names;
};
