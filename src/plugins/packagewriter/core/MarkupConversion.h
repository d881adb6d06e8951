// The package archive carries the user's markups as PMI geometry: each markup of the PMI
// table's markup list is baked (rendertools/MarkupBaking.h) with its texts in "Arial".
#pragma once

#include "rendertools/MarkupBaking.h"

#include "data/SCPmi.h"
#include "framework/SchemaOf.h"
#include "rendertools/PmiColumns.h"

#include <vector>

namespace bvxpkg {

inline void markupToPmi(const std::shared_ptr<bvx::IDocument>& document, const bvxgl::MeasureRT& markup, int pmiKey)
{
    bvxglutils::MarkupBaking::bake(document, markup, pmiKey, L"Arial");
}

inline void convertMarkups(const std::shared_ptr<bvx::IDocument>& document)
{
    if (const auto pmi = bvx::schema<bvxsg::SCPmi>(document)) {
        const auto& keys = bvxglutils::pmicolumns::markupKeys(*pmi);
        bvxglutils::MarkupBaking::bakeAll(document, std::vector<int>(keys.begin(), keys.end()), L"Arial");
    }
}

} // namespace bvxpkg
