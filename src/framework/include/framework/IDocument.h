// The document as a set of schema tables; the common base of the program's and the importers'
// documents.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <set>

namespace bvxsg {
class Schema;
}

namespace bvx {

/// A document: a set of schema tables, at most one per type id, in ascending id order.
/// Copies share the schema objects.
class FRAMEWORK_API IDocument {
public:
    struct ByType {
        using is_transparent = void;
        bool operator()(const std::shared_ptr<bvxsg::Schema>& a, const std::shared_ptr<bvxsg::Schema>& b) const;
        bool operator()(const std::shared_ptr<bvxsg::Schema>& a, short b) const;
        bool operator()(short a, const std::shared_ptr<bvxsg::Schema>& b) const;
    };
    using SchemaSet = std::set<std::shared_ptr<bvxsg::Schema>, ByType>;
    using iterator = SchemaSet::iterator;
    using const_iterator = SchemaSet::const_iterator;

    IDocument();
    IDocument(const IDocument&);
    IDocument& operator=(const IDocument&);
    virtual ~IDocument();

    /// The schema of that id, or an empty pointer.
    virtual std::shared_ptr<bvxsg::Schema> getSchema(const short& type) const;
    /// Files the schema under its own type id, replacing the one of that id.  An empty
    /// schema removes the schema of `type`.
    virtual void setSchema(const short& type, std::shared_ptr<bvxsg::Schema> schema);

    iterator begin() { return m_schemas.begin(); }
    iterator end() { return m_schemas.end(); }
    const_iterator begin() const { return m_schemas.begin(); }
    const_iterator end() const { return m_schemas.end(); }
    void clear() { m_schemas.clear(); }

private:
    SchemaSet m_schemas;
};

/// The plain stand-alone document.
class FRAMEWORK_API DocumentImpl : public IDocument {
public:
    DocumentImpl();
    ~DocumentImpl() override;
};

} // namespace bvx
