// The part-level table with its attribute columns of a test document, as the writer makes it.
#pragma once

#include "BomCsv.h"
#include "BomTableWriter.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/SCInfo.h"
#include "data/SCSceneTopo.h"
#include "testsupport/DocumentBuilder.h"

#include <string>

namespace bomtabletest {

inline std::string partTableCsv(const bvxtest::TestDocument& td)
{
    auto bom = std::make_shared<bvxsg::SCBom>(td.topo);
    bom->strategy = bvxsg::PART;
    bom->withAttributes = 1;
    bvxsgutils::BOMUtils::createBOM(td.topo, bom, td.info->rootNode);
    bvxbomtable::CsvInput in;
    in.bom = bom.get();
    in.topology = td.topo;
    in.attributes = td.attributes.get();
    in.text = bvxbomtable::tableText;
    return bvxbomtable::bomCsv(in);
}

} // namespace bomtabletest
