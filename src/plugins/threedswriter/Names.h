// The names 3DS objects and keyframer nodes carry: at most 10 single-byte characters, unique
// within the file.
#pragma once

#include <map>
#include <set>
#include <string>

namespace bvx3ds {

class NameRegistry
{
public:
    // replacement: the name used for a name that has no single-byte form.
    explicit NameRegistry(std::wstring replacement) : m_replacement(std::move(replacement)) {}

    // Gives out the file's form of name (its first 10 characters) when that has not been given
    // out before; false, and nothing given out, when it has.
    bool claim(const std::wstring& name, std::wstring& given);
    // A name not given out before: the file's form of name when free, else the first characters
    // of name followed by "_" and a number, so that a repeat never reads as another name of the
    // document ("Part 1_1", not "Part 11").
    std::wstring makeUniqueName(const std::wstring& name);

private:
    // The name as the file holds it: its first 10 characters, or the replacement's.
    std::wstring base(const std::wstring& name) const;

    std::wstring m_replacement;
    std::set<std::wstring> m_used;
    std::map<std::wstring, unsigned> m_numbers; // file form -> last number given to a repeat
};

} // namespace bvx3ds
