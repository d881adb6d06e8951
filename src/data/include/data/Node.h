// Node of the assembly tree.
#pragma once

#include "data/data_export.h"

#include <string>

namespace bvxsg {

class DATA_API Node
{
public:
    int id = -1;               // the source format's persistent number, -1 when none
    bool isInstance = false;   // the node repeats another node of the tree
    int prototypeId = -1;      // for an instance: the id of the node it repeats

    // Never null; valid until the name changes or the node goes.
    const wchar_t* name() const { return m_name.c_str(); }
    // Copies the string (which may be this node's own name); null empties it.
    void setName(const wchar_t* name) { m_name = name ? name : L""; }

private:
    std::wstring m_name;
};

} // namespace bvxsg
