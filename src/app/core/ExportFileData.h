#pragma once
// One export on its way to the loader thread and back: the schemas of the document, the
// exporter's result, the caller's completion callback and the target path. Each export has
// its own, shared by the application and the request until the answer is handled; it is bound
// once, before it is posted, and never bound again while an exporter may read it.
#include "framework/IApplication.h"
#include "framework/IDocument.h"

#include <memory>
#include <string>

namespace bvx {
class Preferences;
}

class ExportFileData : public bvx::IDocument {
public:
    using ExportDoneCallback = bvx::IApplication::ExportDoneCallback;
    // 2 until an exporter ran. A target that no exporter accepts ends with -1 (a failure,
    // never "no changes") and noExporter set.
    int status = 2;
    bool noExporter = false;
    // Set when every node of the model is hidden: no exporter is asked, the status is -1 and
    // the program says why (nothingShownText).
    bool nothingShown = false;
    ExportDoneCallback callback = nullptr;
    std::wstring path;
    // The options chosen for this save (a picture's size, say); null: the exporter's own.
    std::shared_ptr<bvx::Preferences> options;

    const wchar_t* getPath() const { return path.c_str(); }
    void setPath(const wchar_t* p) { path = p ? p : L""; }
    // Takes the schemas of `document` (the two share the schema objects).
    void bind(const std::shared_ptr<bvx::IDocument>& document, const wchar_t* target, ExportDoneCallback cb);
    // True when the document has a runtime table in which no node is shown.
    bool showsNothing() const;
};

// What the program says for an export of a model whose every node is hidden.
inline const wchar_t* nothingShownText() { return L"Nothing is shown to export."; }
