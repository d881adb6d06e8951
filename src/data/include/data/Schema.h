// Base of every schema table of a document.
#pragma once

#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class SchemaResizer;

// A table has a short type id, set once by its constructor. Documents hand tables out as
// std::shared_ptr<Schema>; callers cast to the concrete table of the type id.
class DATA_API Schema
{
public:
    explicit Schema(const short& type);
    Schema(const Schema&) = default;
    Schema& operator=(const Schema&) = default;
    virtual ~Schema();

    // Every concrete table returns the stored id (typeId()).
    virtual short type() const = 0;
    // Grows the table's per-key columns to the key ranges the resizer reports; never shrinks.
    // The base only releases the resizer.
    virtual void resize(std::shared_ptr<SchemaResizer> resizer);
    // Releases derived or cached data. The base does nothing.
    virtual void cleanup();

protected:
    short typeId() const { return m_type; }

private:
    short m_type;
};

} // namespace bvxsg
