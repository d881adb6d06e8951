// A document's schema of one type as its class; empty when the document or schema is missing
// or the schema is of another class.
#pragma once

#include "framework/IDocument.h"

#include <memory>

namespace bvx {

template <class T>
std::shared_ptr<T> schemaOf(const std::shared_ptr<IDocument>& document, short type)
{
    return document ? std::dynamic_pointer_cast<T>(document->getSchema(type)) : nullptr;
}

} // namespace bvx
