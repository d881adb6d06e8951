/*
 * Loads a PLM XML file into a pugixml tree, indexes its elements by id and answers questions about
 * product structure from the two. load must succeed first, as the queries work on the tree and
 * index it fills. Links between elements are id lists in attributes: splitRefs takes them apart
 * and byId looks them up, which leads from a graph to its root instances, from an instance to its
 * part and from a part to its child instances. Missing or malformed data comes back as an empty
 * node, list or optional, and the caller decides what to use instead.
 */
#include "PlmXmlDocument.h"

#include "cadkit/engine/References.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bvxplmxml {

namespace {

// The four characters XML counts as white space, tested without regard to the locale.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Runs of white space count as one separator, and leading or trailing ones add no empty word: " a
// b " gives "a" and "b". A null text gives an empty list.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> out;
    if (!text)
        return out;
    const char* p = text;
    while (*p) {
        while (*p && isSpace(*p))
            ++p;
        const char* start = p;
        while (*p && !isSpace(*p))
            ++p;
        if (p > start)
            out.emplace_back(start, p);
    }
    return out;
}

} // namespace

std::string localName(const pugi::xml_node& node)
{
    const char* name = node.name();
    // With no colon the whole name is returned; "plm:Part" gives "Part".
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string(colon + 1) : std::string(name);
}

std::vector<std::string> splitRefs(const char* text)
{
    std::vector<std::string> refs = words(text);
    for (std::string& r : refs)
        if (!r.empty() && r[0] == '#')
            r.erase(0, 1);
    return refs;
}

// All or nothing: dropping just the bad word would shift the values after it. Callers check the
// count, so the empty list makes them treat the whole attribute as absent.
std::vector<double> parseNumbers(const char* text)
{
    std::vector<double> values;
    for (const std::string& w : words(text)) {
        double v = 0.0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
        // from_chars stops at the first character that does not fit and reports success for what
        // came before, so "2x" would pass as 2 without the test of the end.
        if (error != std::errc() || end != w.data() + w.size())
            return {};
        values.push_back(v);
    }
    return values;
}

bool PlmXmlDocument::load(const std::string& path, std::uint64_t sizeLimit, std::string& message)
{
    // Opened without blocking: a FIFO or a device is refused before anything is read.
    std::vector<std::uint8_t> bytes;
    switch (bvxcad::engine::readRegularFile(path, sizeLimit, bytes)) {
    case bvxcad::engine::ReadRefusal::None: break;
    case bvxcad::engine::ReadRefusal::NotAFile: message = "The PLM XML file is not a regular file."; return false;
    case bvxcad::engine::ReadRefusal::TooLarge:
        message = "The PLM XML file is larger than the limit for such files.";
        return false;
    default: message = "The PLM XML file cannot be opened."; return false;
    }
    // The search runs over the raw text before parsing, so the string also refuses the file when
    // it stands in a comment.
    const std::string text(bytes.begin(), bytes.end());
    // Entity declarations can expand without bound: a document type is never read.
    if (text.find("<!DOCTYPE") != std::string::npos) {
        message = "The PLM XML file declares a document type, which is not read.";
        return false;
    }
    // load_buffer makes its own copy, so the local text may go away when this method returns.
    const pugi::xml_parse_result result =
        m_doc.load_buffer(text.data(), text.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!result) {
        message = std::string("The PLM XML file is not well-formed: ") + result.description() + ".";
        return false;
    }
    // emplace keeps the first element met when an id occurs twice. The stored nodes are handles
    // into m_doc and are valid only as long as the tree is.
    for (const pugi::xpath_node& n : m_doc.select_nodes("//*[@id]"))
        m_ids.emplace(n.node().attribute("id").value(), n.node());
    return true;
}

std::vector<pugi::xml_node> PlmXmlDocument::instanceGraphs() const
{
    std::vector<pugi::xml_node> graphs;
    const pugi::xml_node root = m_doc.document_element();
    // Looks at two fixed levels only: a ProductDef directly below the root element and an
    // InstanceGraph directly below that.
    for (const pugi::xml_node def : root.children())
        if (localName(def) == "ProductDef")
            for (const pugi::xml_node graph : def.children())
                if (localName(graph) == "InstanceGraph")
                    graphs.push_back(graph);
    return graphs;
}

// An empty pugixml node can be queried like any other and gives empty attributes and text, so
// callers may chain calls on the result without testing it.
pugi::xml_node PlmXmlDocument::byId(const std::string& id) const
{
    const auto found = m_ids.find(id);
    return found == m_ids.end() ? pugi::xml_node() : found->second;
}

// An id that names no element is dropped, so the result may be shorter than the reference lists.
std::vector<pugi::xml_node> PlmXmlDocument::rootInstances(const pugi::xml_node& graph) const
{
    std::vector<pugi::xml_node> roots;
    for (const char* attribute : {"rootRefs", "rootInstanceRef"})
        for (const std::string& id : splitRefs(graph.attribute(attribute).value()))
            if (const pugi::xml_node n = byId(id))
                roots.push_back(n);
    return roots;
}

pugi::xml_node PlmXmlDocument::partOf(const pugi::xml_node& instance) const
{
    // Only the first reference counts: "#p1 #p2" gives the element p1, or an empty node if p1 is
    // unknown, without trying p2.
    const std::vector<std::string> refs = splitRefs(instance.attribute("partRef").value());
    return refs.empty() ? pugi::xml_node() : byId(refs.front());
}

// Order and repetitions of the list are kept, so an id listed twice gives two children.
std::vector<pugi::xml_node> PlmXmlDocument::childInstances(const pugi::xml_node& part) const
{
    std::vector<pugi::xml_node> children;
    for (const std::string& id : splitRefs(part.attribute("instanceRefs").value()))
        if (const pugi::xml_node n = byId(id))
            children.push_back(n);
    return children;
}

std::optional<std::string> PlmXmlDocument::nameOf(const pugi::xml_node& element) const
{
    std::string name;
    // A name attribute that is present but empty still keeps nameRef from being read; the result
    // is then no name, and the caller can turn to another element.
    if (const pugi::xml_attribute a = element.attribute("name"))
        name = a.value();
    else if (const pugi::xml_attribute ref = element.attribute("nameRef")) {
        const std::vector<std::string> refs = splitRefs(ref.value());
        if (!refs.empty())
            name = byId(refs.front()).text().get();
    }
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<std::array<double, 16>> PlmXmlDocument::transformOf(const pugi::xml_node& element) const
{
    pugi::xml_node transform;
    const std::vector<std::string> refs = splitRefs(element.attribute("transformRef").value());
    if (!refs.empty())
        transform = byId(refs.front());
    // The child is also tried when transformRef is there but names no known element.
    if (!transform)
        for (const pugi::xml_node child : element.children())
            if (localName(child) == "Transform") {
                transform = child;
                break;
            }
    if (!transform)
        return std::nullopt;
    const std::vector<double> v = parseNumbers(transform.text().get());
    // A matrix with any other count, or with a word that is not a number, counts as no transform;
    // no further Transform child is tried.
    if (v.size() != 16)
        return std::nullopt;
    std::array<double, 16> m{};
    std::copy(v.begin(), v.end(), m.begin());
    return m;
}

std::optional<std::array<double, 6>> PlmXmlDocument::boundOf(const pugi::xml_node& element) const
{
    std::optional<std::array<double, 6>> box;
    for (const pugi::xml_node child : element.children()) {
        if (localName(child) != "Bound")
            continue;
        const std::vector<double> v = parseNumbers(child.attribute("values").value());
        // A malformed Bound is passed over and leaves the box of an earlier one in place.
        if (v.size() != 6)
            continue;
        std::array<double, 6> b{};
        // The corners may come in any order: "5 0 0 1 2 3" becomes low 1 0 0 and high 5 2 3.
        for (int i = 0; i < 3; ++i) {
            b[i] = std::min(v[i], v[i + 3]);
            b[i + 3] = std::max(v[i], v[i + 3]);
        }
        // No break here, so a later valid Bound replaces this one.
        box = b;
    }
    return box;
}

pugi::xml_node PlmXmlDocument::materialOf(const pugi::xml_node& element) const
{
    const std::vector<std::string> refs = splitRefs(element.attribute("materialRef").value());
    return refs.empty() ? pugi::xml_node() : byId(refs.front());
}

// Pairs keep their document order, and repeated titles stay separate entries. A missing title or
// value attribute gives an empty string.
std::vector<std::pair<std::string, std::string>> PlmXmlDocument::userValues(const pugi::xml_node& element) const
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const pugi::xml_node child : element.children()) {
        if (localName(child) != "UserData")
            continue;
        for (const pugi::xml_node value : child.children())
            if (localName(value) == "UserValue")
                values.emplace_back(value.attribute("title").value(), value.attribute("value").value());
        break;   // only the first UserData counts
    }
    return values;
}

} // namespace bvxplmxml
