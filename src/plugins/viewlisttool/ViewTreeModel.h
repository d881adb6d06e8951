// The model views tree without a widget: the items along the model's node hierarchy (only the
// subtrees that hold views), view sets, views and their annotations; the pictures and check
// states read from the document; and what a click, a rename or Delete does to the document.
// Items carry whole keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
}

namespace bvxviews {

enum class ItemKind { Node, ViewSet, View, Annotation };

struct ItemData {
    int key = -1;
    ItemKind kind = ItemKind::Node;
    bool operator==(const ItemData& o) const { return key == o.key && kind == o.kind; }
};

// Check pictures (the state strip).
enum : int { kStateNone = 0, kStateView = 1, kStateCurrentView = 2, kStateHidden = 3, kStateShown = 4 };

struct TreeItem {
    ItemData data;
    std::wstring text;
    int picture = 0;
    int parent = -1;            // index of the parent item, -1 for the root
    bool keepVisible = false;   // listed in the keep list of the refill
};

class ViewTreeModel {
public:
    void setDocument(std::shared_ptr<bvx::IDocument> document);
    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }

    // Rebuilds the items (parents before children, in display order); empty when the document
    // has no view. keep: the data of the items that were shown before.
    void fill(const std::vector<ItemData>& keep = {});
    void clear() { m_items.clear(); }
    const std::vector<TreeItem>& items() const { return m_items; }

    static int pictureOfPmiType(int type);
    // The item's check picture from the document as it is now.
    int stateOf(const ItemData& data) const;
    // Items to expand after a refill: the current view and its ancestors; empty without one
    // (then the expansion stays as it is).
    std::vector<std::size_t> pathToCurrentView() const;

    // A click on an item's check box. parentView: the view an annotation is listed under (-1
    // none). The hint code sent (20 a view became current, 11 visibility changed), 0 for none.
    int clickCheck(const ItemData& data, int parentView);
    // The home view leaves the current saved view: none is current any more, so that the
    // next click on a view's box makes it current instead of switching it off.
    void leaveCurrentView();
    // A click anywhere on an annotation remembers it for Delete.
    void noteAnnotation(const ItemData& data);
    int lastAnnotation() const { return m_lastAnnotation; }
    // Delete: the markup of the annotation clicked last goes; true (hint 15 sent) when it did.
    bool deleteLastMarkup();
    // A label edited: true when the name was taken (views and annotations made in the program).
    bool rename(const ItemData& data, const std::wstring& text);

private:
    void sendHint(int code);
    int toggleSection(int key, int parentView);
    void insertView(int view, int parent, const std::vector<ItemData>& keep);
    int add(const ItemData& data, std::wstring text, int picture, int parent, const std::vector<ItemData>& keep);

    std::shared_ptr<bvx::IDocument> m_document;
    std::vector<TreeItem> m_items;
    int m_lastAnnotation = -1;
};

} // namespace bvxviews
