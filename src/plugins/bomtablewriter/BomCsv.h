// The bill of materials as a CSV table for spreadsheets: the heading row first and one line per
// entry (item number, name, optional level columns, quantity, optional attribute columns in the
// order of their names, whatever the source's order), UTF-8 with a byte-order mark and CRLF
// line ends. An attribute column whose values are numbers with one unit holds plain numbers
// ("C" locale) and has the unit in its heading ("Volume (mm³)"). Fields that need it are quoted
// as RFC 4180 says, and a text that a spreadsheet would take for a formula gets a leading
// apostrophe.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bvxsg {
class SCAttributes;
class SCBom;
class SCSceneTopo;
}

namespace bvxbomtable {

// One CSV field: bare when it needs no quotes (and quoted: always in quotes), inner quotes
// doubled; a text starting with =, +, - or @ that is not a plain number gets "'" first.
std::string csvField(const std::wstring& text, bool quoted);

struct CsvInput {
    const bvxsg::SCBom* bom = nullptr;
    std::shared_ptr<bvxsg::SCSceneTopo> topology;
    const bvxsg::SCAttributes* attributes = nullptr;
    int rootKey = 0;
    std::function<std::wstring(unsigned int)> text;   // the plug-in's strings by id
};

// The table's bytes.
std::string bomCsv(const CsvInput& input);

} // namespace bvxbomtable
