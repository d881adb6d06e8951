// The framework's schema factory, first link of the chain that makes a document's tables.
#pragma once
#include "data/ChainedFactory.h"
#include "framework/framework_export.h"

#include <memory>

namespace bvx {

/// The framework's schema factory: makes the application (19), document-frame (20) and
/// file-data cache (16) schemas and hands every other id to the next factory.
class FRAMEWORK_API SCFactory : public bvxsg::ChainedFactory {
public:
    explicit SCFactory(std::shared_ptr<bvxsg::IFactory> next);
    ~SCFactory() override;

protected:
    std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override;
};

/// A new framework factory chained to `next`.
FRAMEWORK_API std::shared_ptr<bvxsg::IFactory> createFactory(std::shared_ptr<bvxsg::IFactory> next);

} // namespace bvx
