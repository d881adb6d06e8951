#include "JTReadBridge.h"

#include "JTDataPopulator.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/IFactory.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "framework/IStatusManager.h"
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "math/MatrixUtils.h"
#include "math/QuatUtils.h"
#include "platform/TextCodec.h"

namespace bvxjtread {

namespace {

struct UnitRow {
    int jt;
    int units;
    float metres;
};
constexpr UnitRow kUnits[] = {
    {1, 2, 1e-6f},  {2, 3, 0.001f}, {3, 4, 0.01f},       {4, 5, 0.1f},      {5, 0, 1.0f},        {6, 6, 1000.0f},
    {7, 7, 0.0254f}, {8, 8, 0.3048f}, {9, 9, 0.9144f}, {10, 10, 1609.344f}, {11, 11, 0.0000254f},
};

} // namespace

int unitOfJtUnit(int jtUnit)
{
    for (const UnitRow& row : kUnits)
        if (row.jt == jtUnit)
            return row.units;
    return -1;
}

float metresOfJtUnit(int jtUnit)
{
    for (const UnitRow& row : kUnits)
        if (row.jt == jtUnit)
            return row.metres;
    return 1.0f;
}

bvxmath::Tuple<float, 16> standardViewMatrix(int key)
{
    using bvxmath::MatrixUtils;
    using P = bvxmath::Tuple<float, 3>;
    switch (key) {
    case 0: {
        const auto a = bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(P(-1, 0, 0), 1.0471976f));
        const auto b = bvxmath::QuatUtils::create(bvxmath::QuatUtils::create(P(0, 0, 1), 0.7853982f));
        return MatrixUtils::multiply(a, b);
    }
    case 1: return MatrixUtils::createRotation(P(0, 1.5707964f, 0));
    case 2: return MatrixUtils::createRotation(P(0, 0, 0));
    case 3: return MatrixUtils::createRotation(P(-1.5707964f, 1.5707964f, 0));
    case 4: return MatrixUtils::createRotation(P(3.1415927f, 1.5707964f, 0));
    case 5: return MatrixUtils::createRotation(P(3.1415927f, 0, 0));
    case 6: return MatrixUtils::createRotation(P(1.5707964f, 1.5707964f, 0));
    default: return MatrixUtils::createIdentity();
    }
}

std::shared_ptr<bvximp::IDocument> JTReadBridge::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                                const wchar_t* path, bool singlePass)
{
    if (!factory)
        return {};
    auto document = std::make_shared<JTDocument>(path, singlePass);
    for (const short id : {bvxsg::SID_SCENE_RES, bvxsg::SID_SCENE_TOPO, bvxsg::SID_PMI, bvxsg::SID_LAYER,
                           bvxsg::SID_ATTRIBUTES, bvxsg::SID_INFO, bvxsg::SID_ANIMATION})
        document->setSchema(id, factory->create(id));
    if (auto view = std::dynamic_pointer_cast<bvxsg::SCView>(factory->create(bvxsg::SID_VIEW))) {
        for (int key = 0; key < 7; ++key)
            view->viewMatrices.insert(key, standardViewMatrix(key), bvxmath::Tuple<float, 16>());
        document->setSchema(bvxsg::SID_VIEW, view);
    }
    return document;
}

JTDocument::JTDocument(const wchar_t* path, bool singlePass) : m_path(path ? path : L"")
{
    if (singlePass) {
        m_pendingPasses.push_back({true, true, true});
    } else {
        m_pendingPasses.push_back({false, false, true});
        m_pendingPasses.push_back({false, true, false});
        m_pendingPasses.push_back({true, false, false});
    }
}

JTDocument::~JTDocument() = default;

int JTDocument::load(const int& parentKey, const int&, const std::shared_ptr<bvx::Preferences>&,
                     bvx::IStatusManager* status)
{
    if (isLoaded())
        return 0;
    const JTLoadPass pass = m_pendingPasses.back();
    m_pendingPasses.pop_back();
    // A pass that failed fails every later one too (they would walk a tree that is not there,
    // or one too large), with the same message.
    const int result = m_failed ? -1 : runPass(pass, parentKey);
    m_failed = result != 0;
    // A failed pass says why; one that worked says once what it left out.
    if (status && !m_message.empty())
        status->setStatusText(m_message.c_str(), true);
    return result;
}

int JTDocument::runPass(const JTLoadPass& pass, int parentKey)
{
    if (!m_imported) {
        // The first pass reads the file.
        m_imported = true;
        bvxjt::JtkHandle<bvxjt::JtkCADImporter> importer(bvxjt::JtkEntityFactory::createCADImporter());
        if (!importer)
            return -1;
        importer->setShapeLoadOption(1);
        importer->setBrepLoadOption(pass.geometry ? 2 : 4);
        importer->setPMILoadOption(3);
        importer->setXTBrepEditOption(0);
        importer->setDeleteDegenAssem(1);
        importer->setLayerFilterOption("DEFAULT");
        const std::string file = bvxsys::toUtf8(m_path);
        bvxjt::JtkCADImporter::getJtFileVersion(file, m_model.major, m_model.minor);
        m_root = bvxjt::JtkHandle<bvxjt::JtkHierarchy>(importer->import(file));
        if (!m_root) {
            m_message = bvxsys::fromUtf8(importer->lastError());
            return -1;
        }
        m_model.root = m_root.get();
    }
    m_message.clear();
    if (!m_root)
        return -1;
    int jtUnit = 5;
    if (m_root->typeID() != bvxjt::JtkINSTANCE)
        jtUnit = m_root->getUnits();

    JTSchemas s;
    s.res = bvx::schema<bvxsg::SCSceneRes>(*this);
    s.topo = bvx::schema<bvxsg::SCSceneTopo>(*this);
    s.pmi = bvx::schema<bvxsg::SCPmi>(*this);
    s.attributes = bvx::schema<bvxsg::SCAttributes>(*this);
    s.info = bvx::schema<bvxsg::SCInfo>(*this);
    const auto ext = bvx::schema<bvxsg::SCExtFile>(*this);
    if (!s.res || !s.topo)
        return -1;

    if (parentKey == -1 && s.info && pass.structure) {
        s.info->setFile(m_path.c_str());
        s.info->units = static_cast<bvxsg::SCInfo::UNITS>(unitOfJtUnit(jtUnit));
        s.info->rootNode = 0;
        s.info->viewCode = 5;
    }
    const bool externalFileFlag = ext ? ext->extFlag : true;
    const float factor = metresOfJtUnit(jtUnit);
    const auto unitMatrix = bvxmath::MatrixUtils::createScaling(bvxmath::Tuple<float, 3>(factor, factor, factor));
    if (m_counterStart < 0) {
        m_counterStart = s.topo->nodes.size();
        m_modelStart = externalFileFlag ? m_counterStart : parentKey;
    }

    JTDataPopulator populator(jtUnit, pass, m_model, s, unitMatrix, m_counterStart);
    if (populator.populate(parentKey, externalFileFlag) < 0) {
        m_message = bvxsys::fromUtf8(populator.message());
        return -1;
    }
    m_message = bvxsys::fromUtf8(populator.leftOut());
    if (s.topo->nodes.size() > 2 && s.info)
        s.info->infoValue2 = 1;
    s.topo->nodeFiles.emplace(m_modelStart, m_path);
    return 0;
}

} // namespace bvxjtread
