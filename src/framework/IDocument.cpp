#include "framework/IDocument.h"

#include "data/Schema.h"

namespace bvx {

bool IDocument::ByType::operator()(const std::shared_ptr<bvxsg::Schema>& a,
                                   const std::shared_ptr<bvxsg::Schema>& b) const
{
    return a->type() < b->type();
}

bool IDocument::ByType::operator()(const std::shared_ptr<bvxsg::Schema>& a, short b) const
{
    return a->type() < b;
}

bool IDocument::ByType::operator()(short a, const std::shared_ptr<bvxsg::Schema>& b) const
{
    return a < b->type();
}

IDocument::IDocument() = default;
IDocument::IDocument(const IDocument&) = default;
IDocument& IDocument::operator=(const IDocument&) = default;
IDocument::~IDocument() = default;

std::shared_ptr<bvxsg::Schema> IDocument::getSchema(const short& type) const
{
    const auto it = m_schemas.find(type);
    return it == m_schemas.end() ? std::shared_ptr<bvxsg::Schema>() : *it;
}

void IDocument::setSchema(const short& type, std::shared_ptr<bvxsg::Schema> schema)
{
    if (!schema) {
        const auto it = m_schemas.find(type);
        if (it != m_schemas.end())
            m_schemas.erase(it);
        return;
    }
    const auto it = m_schemas.find(schema->type());
    if (it != m_schemas.end())
        m_schemas.erase(it);
    m_schemas.insert(std::move(schema));
}

DocumentImpl::DocumentImpl() = default;
DocumentImpl::~DocumentImpl() = default;

} // namespace bvx
