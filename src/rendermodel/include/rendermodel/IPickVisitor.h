// A pair visitor that draws its pairs under pick names of one entity type.
#pragma once

#include "data/EntityType.h"
#include "data/IPairVisitor.h"
#include "rendermodel/rendermodel_export.h"

namespace bvxgl {

class RENDERMODEL_API IPickVisitor : public bvxsg::IPairVisitor
{
public:
    IPickVisitor();
    IPickVisitor(const IPickVisitor&);
    IPickVisitor& operator=(const IPickVisitor&);
    ~IPickVisitor() override;

    // pre(key) and post(key) as IPairVisitor declares them.

    // The entity type (pick-name bits 28-31) that the following pre calls encode.
    void setEntityType(const bvxsg::EntityType& type) { m_entityType = type; }
    const bvxsg::EntityType& entityType() const { return m_entityType; }

private:
    bvxsg::EntityType m_entityType;
};

} // namespace bvxgl
