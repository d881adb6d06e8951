// Reads a written presentation package back and checks its structure as a strict reader
// would: relationship targets exist, content types cover every part, ids are unique, child
// elements come in schema order and every shape lies on its slide.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace slidetest {

struct Package {
    std::map<std::string, std::string> parts;   // name -> bytes
    std::vector<std::string> order;              // names in archive order
    bool read = false;

    bool has(const std::string& name) const { return parts.count(name) != 0; }
    // A part parsed as XML (an empty document when missing or broken).
    pugi::xml_document xml(const std::string& name) const;
    // The slide parts in presentation order (through the presentation's relationships).
    std::vector<std::string> slides() const;
    // The texts of a slide's title, its body (paragraphs joined by "\n") and its footer.
    std::string title(const std::string& slide) const;
    std::string body(const std::string& slide) const;
    std::string footer(const std::string& slide) const;
    // The media part a slide's pictures show, in shape order.
    std::vector<std::string> pictures(const std::string& slide) const;
};

Package readPackage(const std::string& path);

// Every structural problem found, one line each (empty: none).
std::vector<std::string> checkPackage(const Package& package);

} // namespace slidetest
