// Base for a factory that makes some ids itself and hands every other id to the next factory
// of the chain. Other libraries derive their factories from it:
//
//   class RenderFactory : public bvxsg::ChainedFactory {
//   public:
//       using ChainedFactory::ChainedFactory;
//   protected:
//       std::shared_ptr<bvxsg::Schema> createOwn(const short& type) override;  // own ids or {}
//   };
//   auto chain = std::make_shared<RenderFactory>(bvxsg::createFactory());
#pragma once

#include "data/IFactory.h"
#include "data/data_export.h"

#include <memory>

namespace bvxsg {

class DATA_API ChainedFactory : public IFactory
{
public:
    // next may be empty: the chain then ends here with empty pointers for unknown ids.
    explicit ChainedFactory(std::shared_ptr<IFactory> next);
    ~ChainedFactory() override;

    // createOwn(type), or when that is empty, whatever the next factory answers. Ids 22
    // (SCFeatures) and 25 (SCScene2D) are made by no factory: empty, without asking createOwn.
    std::shared_ptr<Schema> create(const short& type) override;

    const std::shared_ptr<IFactory>& next() const { return m_next; }

protected:
    // The table of an id this factory makes, else an empty pointer.
    virtual std::shared_ptr<Schema> createOwn(const short& type) = 0;

private:
    std::shared_ptr<IFactory> m_next;
};

} // namespace bvxsg
