// What the bill-of-materials pane does on hints, clicks and saves, without its windows: the
// windows implement IBomPaneView and draw what the logic decided.
#pragma once

#include "BomTable.h"

#include <functional>
#include <string>

namespace bvx {
class IApplication;
class IDocument;
class IHint;
class IUpdater;
}

namespace bvxbom {

class IBomPaneView
{
public:
    virtual ~IBomPaneView();
    // The table's rows, columns or highlight changed.
    virtual void showTable(const BomTable& table, int scrollTo) = 0;
    virtual void setTableHeight(int pixels) = 0;
    virtual void enableSave(bool enabled) = 0;
    // The chosen level: -1 while no choice is made.
    virtual int chosenStrategy() const = 0;
    virtual void chooseStrategy(int strategy) = 0;
    // Asks for the file to save (empty: cancelled).
    virtual std::wstring askSavePath(const SaveRequest& request) = 0;
};

// The level choices in the order they are shown, as strategies.
const std::vector<int>& levelChoices();

class BomPaneLogic
{
public:
    explicit BomPaneLogic(IBomPaneView& view);

    void onHint(bvx::IHint* hint);
    // A level click: the strategy is stored and hint 17676 rebuilds the table.
    void applyStrategy(int strategy);
    void clickRow(int row);
    // Saves the table as CSV or PDF through the application's export.
    void save(bool pdf);
    // The tab became active: one usage event.
    void activated();
    // An export has ended: the buttons follow the table again.
    void exportEnded();

    const BomTable& table() const { return m_table; }
    bvx::IDocument* document() const { return m_document; }

private:
    void rebuild();
    void mark();
    bvx::IUpdater* updater() const;

    IBomPaneView& m_view;
    BomTable m_table;
    bvx::IDocument* m_document = nullptr;
    bvx::IUpdater* m_hintUpdater = nullptr;   // from the hint's frame, when it has one
};

} // namespace bvxbom
