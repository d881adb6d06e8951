// What the view, the frame and the panes need of the program's document besides its schema
// set (bvx::IDocument) and its view list (bvx::IUpdater): the load and save states, the
// modified flag and the path shown in the title. The program's document implements it.
#pragma once

#include "app/core/DocumentStates.h"

#include <string>

namespace bvx {
class IDocument;
class IUpdater;
}

namespace bvxview {

// Load state (bvxapp::LoadState): 0 nothing loaded, 1 a load runs, 2 the last load finished or
// was abandoned. Save state (bvxapp::SaveState): 1 while a save or export runs, 2 just reported
// back, 0 otherwise.
class IDocumentStates
{
public:
    virtual ~IDocumentStates() = default;
    virtual int loadState() const = 0;
    virtual void setLoadState(int state) = 0;
    virtual int saveState() const = 0;
    virtual bool isModified() const = 0;
    virtual void setModified(bool modified) = 0;
    // How often the document was marked modified: a count that grows with every edit.
    virtual unsigned long changes() const { return 0; }
    // The document's path and title; no recent-file entry is made.
    virtual void setPathName(const std::wstring& path) = 0;
    // Raised after a save that changed the path (the title is redrawn).
    virtual void afterSave() {}
    // Asks the user whether to save changes: 1 yes, 0 no, -1 cancel.
    virtual int askToSave() { return 1; }
};

// The three faces of one document, as the view and the panes hold it (none owned).
struct DocumentLink
{
    bvx::IDocument* document = nullptr;
    bvx::IUpdater* updater = nullptr;
    IDocumentStates* states = nullptr;

    bool busy() const;  // a load or a save runs
    explicit operator bool() const { return document != nullptr; }
};

} // namespace bvxview
