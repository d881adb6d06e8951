// Our reader of PLM XML product structures over pugixml: instance graphs, instances and parts
// by id, their names, transforms, bounds, materials, representations and user data. Element
// names are compared after any namespace prefix, so both the older (Instance, Part) and the
// newer (ProductInstance, ProductRevisionView) spellings are read. Files with a DOCTYPE are
// refused (no entity expansion), and so are files above the size limit.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bvxplmxml {

// The element's name without its namespace prefix.
std::string localName(const pugi::xml_node& node);
// A reference attribute's ids: "#a #b", "a b" or "#a" alike.
std::vector<std::string> splitRefs(const char* text);
// The numbers of a list of white-space separated values; empty when any is not a number.
std::vector<double> parseNumbers(const char* text);

class PlmXmlDocument {
public:
    // Reads the file; false with a message when it is missing, too big, refused or not XML.
    bool load(const std::string& path, std::uint64_t sizeLimit, std::string& message);

    // Instance graphs of every product definition, in document order.
    std::vector<pugi::xml_node> instanceGraphs() const;
    // The element with this id, or an empty node.
    pugi::xml_node byId(const std::string& id) const;
    // Root instances of an instance graph (rootRefs, then rootInstanceRef), in order.
    std::vector<pugi::xml_node> rootInstances(const pugi::xml_node& graph) const;
    // The part an instance uses (partRef), or an empty node.
    pugi::xml_node partOf(const pugi::xml_node& instance) const;
    // Child instances of a part (instanceRefs), in order.
    std::vector<pugi::xml_node> childInstances(const pugi::xml_node& part) const;
    // The element's name (name attribute, else the content of the element nameRef names).
    std::optional<std::string> nameOf(const pugi::xml_node& element) const;
    // The element's transform (transformRef, else a Transform child): 16 numbers in file
    // order, the translation at 12-14.
    std::optional<std::array<double, 16>> transformOf(const pugi::xml_node& element) const;
    // The element's box (the last Bound child of six values), low corner first, each component
    // ordered.
    std::optional<std::array<double, 6>> boundOf(const pugi::xml_node& element) const;
    // The material element materialRef names, or an empty node.
    pugi::xml_node materialOf(const pugi::xml_node& element) const;
    // Title and value of each UserValue of the element's first UserData child.
    std::vector<std::pair<std::string, std::string>> userValues(const pugi::xml_node& element) const;

private:
    pugi::xml_document m_doc;
    std::map<std::string, pugi::xml_node> m_ids;
};

} // namespace bvxplmxml
