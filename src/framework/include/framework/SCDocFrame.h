// The document-frame schema: Insert and replace permissions of the open document.
#pragma once
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/framework_export.h"

namespace bvx {

/// The document frame's schema (id 20).
class FRAMEWORK_API SCDocFrame : public bvxsg::Schema {
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_DOC_FRAME;

    SCDocFrame();
    ~SCDocFrame() override;

    short type() const override;
    void cleanup() override;

    /// 1 while Insert into the document is allowed.
    int allowInsert = 1;
    /// The answer to whether the document may be replaced (set by the program and the
    /// compare plug-in): 0 yes, 1 no. Before its question the sender leaves 0, or
    /// kAskedBefore when it asks again for a replacement that the user allowed already.
    int replaceAnswer = 0;
    static constexpr int kAskedBefore = 2;
};

} // namespace bvx
