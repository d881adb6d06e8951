// Update notices sent to views and plug-ins when the document or its display changes.
#pragma once
#include "framework/framework_export.h"

#include <memory>

namespace bvx {

class IDocument;
class IFrame;

/// An update notice: a short type code (see HintCodes.h) and the frame it concerns.
class FRAMEWORK_API IHint {
public:
    virtual ~IHint();
    virtual short getType() const = 0;
    virtual std::shared_ptr<IDocument> getDocument() const = 0;
    virtual std::shared_ptr<IFrame> getFrame() const = 0;
};

} // namespace bvx
