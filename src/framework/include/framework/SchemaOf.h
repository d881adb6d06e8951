// A document's schema table as its class: `bvx::schema<bvxsg::SCInfo>(doc)`. Every table class
// names the id it is filed under (`T::TYPE`, from data/SchemaIds.h for the common tables), so
// callers write no id and no cast.
#pragma once

#include "framework/IDocument.h"

#include <memory>
#include <type_traits>

namespace bvx {

/// The type id the table class `T` is filed under.
template <class T>
constexpr short schemaId = T::TYPE;

/// The table of class `T` of the document; empty when the document or the table is missing
/// or the table filed under T's id is of another class.
template <class T>
std::shared_ptr<T> schema(const IDocument& document)
{
    static_assert(std::is_same_v<std::remove_cv_t<decltype(T::TYPE)>, short>,
                  "a schema class names its type id as `static constexpr short TYPE`");
    return std::dynamic_pointer_cast<T>(document.getSchema(schemaId<T>));
}

template <class T>
std::shared_ptr<T> schema(const IDocument* document)
{
    return document ? schema<T>(*document) : nullptr;
}

template <class T>
std::shared_ptr<T> schema(const std::shared_ptr<IDocument>& document)
{
    return schema<T>(document.get());
}

/// The table filed under `type` as class `T`. Prefer schema<T>(document), which takes the id
/// from the class; this form is for tables whose class is chosen at run time.
template <class T>
std::shared_ptr<T> schemaOf(const std::shared_ptr<IDocument>& document, short type)
{
    return document ? std::dynamic_pointer_cast<T>(document->getSchema(type)) : nullptr;
}

} // namespace bvx
