#pragma once
// The cursor handles of one view, by id, shared by all its manipulators. The table does not
// own the handles.
#include "rendermodel/Handles.h"
#include "rendermodel/rendermodel_export.h"

#include <map>

namespace bvxgl {

class RENDERMODEL_API Cursor
{
public:
    // An id already present keeps its first handle.
    void add(short id, CursorHandle handle);
    // Null when the id is not registered.
    CursorHandle get(const short& id) const;

private:
    std::map<short, CursorHandle> m_cursors;
};

} // namespace bvxgl
