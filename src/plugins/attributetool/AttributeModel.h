// The attribute grid's contents without a widget: the rows of one node (its attributes that the
// user has not deleted, in the order of the node's list), the caption (the node's path from the
// root), the search, and the user's changes, additions and deletions, which go into the
// document's attribute table on the node and on its instances and mark the document modified.
#pragma once

#include "data/SCInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
}
namespace bvxsg {
class SCAttributes;
class SCSceneTopo;
}

namespace bvxattr {

struct AttributeRow {
    int position;        // in the node's attribute list, deleted entries counted
    std::wstring name;
    std::wstring value;  // as stored (what a change is compared with)
    bool userChanged = false;  // changed by the user, or added in this showing (shown as modified)
    // What the grid shows: a quantity the program wrote ("80.00000 mm") with four significant
    // digits ("80.00 mm", a small mass in g or mg), any other text as stored.
    std::wstring shown = value;
};

enum class AddOutcome { Added, BlankName, NameShown, NoNode };

// The names the import gives the physical properties, in the user's language.
struct PhysicalNames {
    std::wstring density = L"Density";
    std::wstring mass = L"Mass";
    std::wstring volume = L"Volume";
};

class AttributeModel {
public:
    // A document hint: the parent table is built once here for the captions.
    void setDocument(std::shared_ptr<bvx::IDocument> document);
    const std::shared_ptr<bvx::IDocument>& document() const { return m_document; }

    // The node of the runtime table's current-node list (0, as no current node, when it is
    // empty); nothing without nodes or a runtime table. True when rows were made.
    bool showCurrentNode();
    // Rows of node; without a current node the caption is the root's name.
    void showNode(int node, bool hasCurrent);
    void clear();

    int node() const { return m_node; }
    // False when the node lies outside the attribute table (no group row).
    bool hasGroup() const { return m_group; }
    const std::wstring& caption() const { return m_caption; }
    const std::vector<AttributeRow>& rows() const { return m_rows; }

    // Per row: shown for the search text (names or values, case-insensitive; all for "").
    std::vector<bool> matches(const std::wstring& text) const;

    void setPhysicalNames(PhysicalNames names) { m_names = std::move(names); }

    // A row's value edited: stored on the node and its instances (state 2). False when the
    // text did not change (the stored or the shown one) or nothing could be stored, or when a density is no
    // number (then refusal() says why). A density is read in the user's locale or the "C" locale, kept with
    // its unit, and the node's mass is worked out anew from it and the stored volume.
    bool commit(std::size_t row, const std::wstring& value);
    // Why the last commit was refused; empty when it was not.
    const std::wstring& refusal() const { return m_refusal; }
    // A new attribute on the node and its instances (state 4); the name and value are trimmed.
    AddOutcome add(const std::wstring& name, const std::wstring& value);
    // The row's attribute marked deleted (state 8) on the node and its instances.
    bool remove(std::size_t row);

    // The node's path from the root, names joined by " / "; stops at a node met twice.
    std::wstring pathOf(int node) const;

private:
    std::shared_ptr<bvxsg::SCAttributes> attributes() const;
    std::shared_ptr<bvxsg::SCSceneTopo> topology() const;
    std::wstring nodeName(int node) const;
    // The node and the nodes that share its reference, the node first.
    std::vector<int> nodeAndInstances() const;
    // The key of the row's attribute in node's list: the row's position when it holds an
    // attribute of the row's name, else the node's attribute of that name; -1 when none.
    int keyFor(int node, const AttributeRow& row, bool sameNode) const;
    // Stores value in row r on the node and its instances; false when nowhere.
    bool store(std::size_t r, const std::wstring& value);
    // The density text as stored (number and the old value's unit) and the mass it gives;
    // nothing when this row is no density or the text is refused.
    bool commitDensity(std::size_t row, const std::wstring& value);
    // The row's text as shown for its stored value.
    std::wstring shownValue(const std::wstring& name, const std::wstring& value) const;
    // The length unit of a stored volume text.
    bvxsg::SCInfo::UNITS volumeUnit(const std::wstring& volumeText) const;
    void changed();

    std::shared_ptr<bvx::IDocument> m_document;
    std::vector<int> m_parent;  // node -> first parent listing it, -1
    int m_node = -1;
    bool m_group = false;
    std::wstring m_caption;
    std::vector<AttributeRow> m_rows;
    PhysicalNames m_names;
    std::wstring m_refusal;
};

// The density setting the CAD import reads for physical properties: written with the default
// when it is missing or empty, never changed otherwise. The value now stored.
extern const wchar_t* const kAttributeSettingsKey;
std::wstring ensureDensity();

} // namespace bvxattr
