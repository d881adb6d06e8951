// JT files written from the object model, read back through the reader.
#include "jtkit/JtkCAD.h"
#include "jtkit/JtkEntityFactory.h"
#include "jtkit/JtkHierarchy.h"
#include "jtkit/JtkShape.h"
#include "jtkit/reader/ByteReader.h"
#include "jtkit/reader/Int32Codec.h"
#include "jtkit/writer/ByteWriter.h"
#include "jtkit/writer/JtWriter.h"
#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <sys/resource.h>

using namespace bvxjt;
namespace fs = std::filesystem;

namespace {

const char* const kConrod = "/usr/share/assimp/models/JT/conrod.jt";

fs::path scratch(const std::string& name)
{
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "jtwriter";
    fs::create_directories(dir);
    return dir / name;
}

JtkHandle<JtkHierarchy> readBack(const fs::path& path)
{
    JtkHandle<JtkCADImporter> importer(JtkEntityFactory::createCADImporter());
    JtkHandle<JtkHierarchy> root(importer->import(path.string()));
    EXPECT_TRUE(root) << importer->lastError();
    return root;
}

bool write(JtkHierarchy* root, const fs::path& path, int option = 16, std::string* error = nullptr,
           int* systemError = nullptr)
{
    JtkHandle<JtkCADExporter> exporter(JtkEntityFactory::createCADExporter());
    exporter->setExportOption(option);
    exporter->setExportPath(path.string());
    const int ok = exporter->exportJt(root);
    if (error)
        *error = exporter->lastError();
    if (systemError)
        *systemError = exporter->lastWriteError();
    return ok == 1;
}

JtkMaterial* colour(float r, float g, float b)
{
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    const float c[4] = {r, g, b, 1.0f};
    m->setDiffuseColor(c);
    m->setShininess(12.0f);
    return m;
}

JtkTransform* translation(float x, float y, float z, float scale = 1.0f)
{
    float m[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
    return JtkEntityFactory::createTransform(m);
}

// An assembly with two instances of one part: a tri-strip shape of two strips (normals and
// colours) and a line-strip shape.
JtkAssembly* bracketModel()
{
    JtkAssembly* root = JtkEntityFactory::createAssembly("Bracket.asm");
    root->setUnits(2);
    root->addProperty(JtkEntityFactory::createProperty("Owner", "Grüße ✓"));
    root->addProperty(new JtkProperty("Revision", 7));
    root->addProperty(new JtkProperty("Mass", 2.5));
    const short date[6] = {2026, 12, 27, 23, 5, 9};
    root->addProperty(new JtkProperty("Released", date));
    JtkPart* part = JtkEntityFactory::createPart("Bracket");
    part->setMaterial(colour(0.8f, 0.1f, 0.1f));
    JtkTriStripSet* strips = JtkEntityFactory::createTriStripSet();
    const float v1[12] = {0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0};
    const float n1[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float c1[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    const float v2[9] = {0, 0, 5, 0, 10, 5, -3, 0, 5};
    const float n2[9] = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    const float c2[9] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    strips->addPrimitive(v1, 4, n1, 4, c1, 4, nullptr, 0);
    strips->addPrimitive(v2, 3, n2, 3, c2, 3, nullptr, 0);
    strips->setMaterial(colour(0.1f, 0.2f, 0.9f));
    part->addPolyShape(strips, 0);
    JtkLineStripSet* lines = JtkEntityFactory::createLineStripSet();
    const float l[6] = {0, 0, 0, 0, 0, 20};
    lines->addPrimitive(l, 2, nullptr, 0, nullptr, 0, nullptr, 0);
    part->addPolyShape(lines, 0);
    JtkInstance* a = JtkEntityFactory::createInstance(part, "left");
    a->setTransform(translation(-20, 0, 0));
    JtkInstance* b = JtkEntityFactory::createInstance(part, "right");
    b->setTransform(translation(20, 5, 0, 2.0f));
    root->addChild(a);
    root->addChild(b);
    return root;
}

std::vector<float> positions(const JtkShape& s, int set)
{
    const float *v, *n, *c, *t;
    int vc, nc, cc, tc;
    if (!s.getInternal(set, v, vc, n, nc, c, cc, t, tc))
        return {};
    return std::vector<float>(v, v + 3 * vc);
}

} // namespace

TEST(JtWriter, StructureNamesTransformsMaterialsAndStripsSurviveARoundTrip)
{
    JtkHandle<JtkAssembly> model(bracketModel());
    const fs::path path = scratch("bracket.jt");
    std::string error;
    ASSERT_TRUE(write(model.get(), path, 16, &error)) << error;
    auto root = readBack(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->typeID(), JtkASSEMBLY);
    EXPECT_EQ(root->getName(), "Bracket.asm");
    EXPECT_EQ(root->getUnits(), 2);
    ASSERT_EQ(root->numChildren(), 2);
    auto* left = dynamic_cast<JtkInstance*>(root->getChild(0));
    auto* right = dynamic_cast<JtkInstance*>(root->getChild(1));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->getName(), "left");
    EXPECT_EQ(right->getName(), "right");
    // One part, shared by both instances.
    ASSERT_NE(left->getOriginal(), nullptr);
    EXPECT_EQ(left->getOriginal(), right->getOriginal());
    const float* m = right->getTransform()->elements();
    EXPECT_EQ(m[0], 2.0f);
    EXPECT_EQ(m[12], 20.0f);
    EXPECT_EQ(m[13], 5.0f);

    auto* part = dynamic_cast<JtkPart*>(left->getOriginal());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getName(), "Bracket");
    float c[4];
    part->getMaterial()->getDiffuseColor(c);
    EXPECT_FLOAT_EQ(c[0], 0.8f);
    float shininess = 0;
    part->getMaterial()->getShininess(shininess);
    EXPECT_FLOAT_EQ(shininess, 12.0f);
    double lo[3], hi[3];
    ASSERT_TRUE(part->getBBox(lo, hi));
    EXPECT_EQ(lo[0], -3.0);
    EXPECT_EQ(hi[2], 20.0);

    ASSERT_EQ(part->numPolyShapes(0), 2);
    JtkShape* strips = part->getPolyShape(0, 0);
    EXPECT_EQ(strips->typeID(), JtkTRI_STRIP_SET);
    ASSERT_EQ(strips->numOfSets(), 2) << strips->loadError();
    EXPECT_EQ(positions(*strips, 0), std::vector<float>({0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0}));
    EXPECT_EQ(positions(*strips, 1), std::vector<float>({0, 0, 5, 0, 10, 5, -3, 0, 5}));
    const float *v, *n, *col, *t;
    int vc, nc, cc, tc;
    ASSERT_TRUE(strips->getInternal(1, v, vc, n, nc, col, cc, t, tc));
    EXPECT_EQ(nc, 3);
    EXPECT_EQ(n[0], 1.0f);
    EXPECT_EQ(cc, 3);
    EXPECT_EQ(col[2], 0.5f);
    EXPECT_EQ(tc, 0);
    strips->getMaterial()->getDiffuseColor(c);
    EXPECT_FLOAT_EQ(c[2], 0.9f);
    JtkShape* lines = part->getPolyShape(0, 1);
    EXPECT_EQ(lines->typeID(), JtkLINE_STRIP_SET);
    ASSERT_EQ(lines->numOfSets(), 1) << lines->loadError();
    EXPECT_EQ(positions(*lines, 0), std::vector<float>({0, 0, 0, 0, 0, 20}));
}

TEST(JtWriter, PropertiesKeepTheirTypes)
{
    JtkHandle<JtkAssembly> model(bracketModel());
    const fs::path path = scratch("props.jt");
    ASSERT_TRUE(write(model.get(), path));
    auto root = readBack(path);
    ASSERT_TRUE(root);
    std::map<std::string, JtkProperty*> byKey;
    for (int i = 0; i < root->numProperties(); ++i) {
        std::string key;
        JtkProperty* p = nullptr;
        ASSERT_TRUE(root->getProperty(i, key, p));
        byKey[key] = p;
    }
    ASSERT_TRUE(byKey.count("Owner") && byKey.count("Revision") && byKey.count("Mass") && byKey.count("Released"));
    std::string text;
    ASSERT_TRUE(byKey["Owner"]->getString(text));
    EXPECT_EQ(text, "Grüße ✓");
    EXPECT_EQ(byKey["Owner"]->getFlag(), 0);
    int i = 0;
    ASSERT_TRUE(byKey["Revision"]->getInt(i));
    EXPECT_EQ(i, 7);
    double d = 0;
    ASSERT_TRUE(byKey["Mass"]->getReal(d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    short date[6];
    ASSERT_TRUE(byKey["Released"]->getDate(date));
    EXPECT_EQ(date[0], 2026);
    EXPECT_EQ(date[5], 9);
}

TEST(JtWriter, EveryUnitCodeReadsBack)
{
    for (int code = 1; code <= 11; ++code) {
        JtkHandle<JtkAssembly> root(JtkEntityFactory::createAssembly("u"));
        root->setUnits(code);
        JtkPart* part = JtkEntityFactory::createPart("p");
        part->setUnits(code == 7 ? 2 : code);  // a part may differ from its assembly
        root->addChild(part);
        const fs::path path = scratch("unit.jt");
        ASSERT_TRUE(write(root.get(), path));
        auto back = readBack(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getUnits(), code);
        EXPECT_EQ(back->getChild(0)->getUnits(), code == 7 ? 2 : code);
    }
}

TEST(JtWriter, PartFilesUnderPartitions)
{
    JtkHandle<JtkAssembly> model(bracketModel());
    JtkPart* other = JtkEntityFactory::createPart("../Bracket");  // a name that is no safe file name
    model->addChild(other);
    const fs::path dir = scratch("parts");
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(write(model.get(), dir / "asm.jt", 12));
    EXPECT_TRUE(fs::exists(dir / "Bracket.jt"));
    EXPECT_TRUE(fs::exists(dir / "_Bracket.jt"));
    auto root = readBack(dir / "asm.jt");
    ASSERT_TRUE(root);
    auto* left = dynamic_cast<JtkInstance*>(root->getChild(0));
    ASSERT_NE(left, nullptr);
    // The instance names the partition; the part file's root is the part.
    JtkHierarchy* partition = left->getOriginal();
    ASSERT_NE(partition, nullptr);
    ASSERT_EQ(partition->numChildren(), 1);
    auto* part = dynamic_cast<JtkPart*>(partition->getChild(0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getName(), "Bracket");
    ASSERT_EQ(part->numPolyShapes(0), 2);
    EXPECT_EQ(part->getPolyShape(0, 0)->numOfSets(), 2);
    std::string file;
    ASSERT_TRUE(part->getJtFileName(file));
    EXPECT_EQ(fs::path(file).filename(), "Bracket.jt");
}

// A file per part for many parts: each part file is complete (and closed) before the next is
// made, so the export needs few open files however many parts there are.
TEST(JtWriter, ManyPartFilesStayWithinTheOpenFileLimit)
{
    JtkHandle<JtkAssembly> model(JtkEntityFactory::createAssembly("Many"));
    for (int p = 0; p < 300; ++p) {
        JtkPart* part = JtkEntityFactory::createPart("part" + std::to_string(p));
        JtkTriStripSet* strips = JtkEntityFactory::createTriStripSet();
        const float v[9] = {0, 0, float(p), 1, 0, float(p), 0, 1, float(p)};
        strips->addPrimitive(v, 3, nullptr, 0, nullptr, 0, nullptr, 0);
        part->addPolyShape(strips, 0);
        model->addChild(part);
    }
    const fs::path dir = scratch("many");
    fs::remove_all(dir);
    fs::create_directories(dir);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit few = old;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::string error;
    const bool written = write(model.get(), dir / "many.jt", 12, &error);
    ::setrlimit(RLIMIT_NOFILE, &old);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 301);
    auto part = readBack(dir / "part299.jt");
    ASSERT_TRUE(part);
    EXPECT_EQ(positions(*dynamic_cast<JtkPart*>(part.get())->getPolyShape(0, 0), 0)[2], 299.0f);
}

TEST(JtWriter, FailedWritesTouchNoFile)
{
    JtkHandle<JtkAssembly> model(bracketModel());
    std::string error;
    EXPECT_FALSE(write(nullptr, scratch("none.jt"), 16, &error));
    EXPECT_EQ(error, "nothing to export");
    EXPECT_FALSE(write(model.get(), "", 16, &error));
    EXPECT_FALSE(error.empty());

    EXPECT_FALSE(write(model.get(), scratch("missing") / "model.jt", 16, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);

    // A part file that cannot be written fails the whole export: the assembly file keeps its
    // old content and no temporary file stays behind.
    const fs::path dir = scratch("blocked");
    fs::remove_all(dir);
    fs::create_directories(dir / "Bracket.jt" / "occupied");
    const fs::path target = dir / "model.jt";
    { std::ofstream(target) << "old"; }
    EXPECT_FALSE(write(model.get(), target, 12, &error));
    EXPECT_NE(error.find("Bracket.jt"), std::string::npos);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"model.jt", "Bracket.jt"}));
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

namespace {

// Strips made on demand, as a writer's view of a document gives them: a fan of quads around
// the shape's own offset, counting how often they were made.
class CountingLoader : public detail::ShapeLoader {
public:
    CountingLoader(float offset, int vertices, int& loads) : offset(offset), vertices(vertices), loads(loads) {}
    bool reloadable() const override { return true; }
    bool load(JtkShape& shape, std::string&) override
    {
        ++loads;
        std::vector<float> v, n;
        for (int i = 0; i < vertices; ++i) {
            v.insert(v.end(), {offset + static_cast<float>(i / 2), static_cast<float>(i % 2), 0.0f});
            n.insert(n.end(), {0.0f, 0.0f, 1.0f});
        }
        return shape.addPrimitive(v.data(), vertices, n.data(), vertices, nullptr, 0, nullptr, 0);
    }

private:
    float offset;
    int vertices;
    int& loads;
};

// A part of count shapes whose strips come from CountingLoaders.
JtkPart* loadedPart(int count, int vertices, int& loads)
{
    JtkPart* part = JtkEntityFactory::createPart("Loaded");
    for (int s = 0; s < count; ++s) {
        JtkTriStripSet* shape = JtkEntityFactory::createTriStripSet();
        shape->setLoader(std::make_unique<CountingLoader>(1000.0f * static_cast<float>(s), vertices, loads));
        part->addPolyShape(shape, 0);
    }
    return part;
}

} // namespace

// The writer makes each shape's strips once and lets them go after writing them, so that an
// export holds one shape at a time; what it wrote reads back as the strips asked for again.
TEST(JtWriter, ShapesOfALoaderAreWrittenOneAtATime)
{
    int loads = 0;
    JtkHandle<JtkPart> part(loadedPart(5, 8, loads));
    const fs::path target = scratch("loaded.jt");
    ASSERT_TRUE(write(part.get(), target));
    EXPECT_EQ(loads, 5) << "each shape made once for the file";
    auto root = readBack(target);
    ASSERT_TRUE(root);
    auto* read = dynamic_cast<JtkPart*>(root.get());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->numPolyShapes(0), 5);
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(positions(*read->getPolyShape(0, s), 0), positions(*part->getPolyShape(0, s), 0));
    }
    EXPECT_EQ(loads, 10) << "the written strips were let go and are made again when asked for";

    // A shape without strips is left out; a shape that loads once keeps its strips.
    JtkTriStripSet* empty = JtkEntityFactory::createTriStripSet();
    part->addPolyShape(empty, 0);
    ASSERT_TRUE(write(part.get(), target));
    auto again = readBack(target);
    ASSERT_TRUE(again);
    EXPECT_EQ(dynamic_cast<JtkPart*>(again.get())->numPolyShapes(0), 5);
}

// A write that fails part way through (the file size limit stands for a full disk) keeps the
// old file byte for byte, leaves no temporary file and tells the reason.
TEST(JtWriter, AWriteFailingPartWayKeepsTheOldFile)
{
    int loads = 0;
    JtkHandle<JtkPart> part(loadedPart(40, 4000, loads));  // about 3.8 MB of vertex records
    const fs::path dir = scratch("partway");
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "model.jt") << "the old model"; }
    const auto before = bvxtest::folderSnapshot(dir);
    std::string error;
    int systemError = 0;
    {
        bvxtest::FileSizeLimit limit(2u << 20);
        EXPECT_FALSE(write(part.get(), dir / "model.jt", 16, &error, &systemError));
    }
    EXPECT_EQ(systemError, EFBIG);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
    ASSERT_TRUE(write(part.get(), dir / "model.jt"));
    EXPECT_GT(fs::file_size(dir / "model.jt"), 3u << 20);
}

TEST(JtWriter, BitlengthPacketsDecodeToTheirValues)
{
    using namespace bvxjt::detail;
    const std::vector<std::vector<std::int32_t>> cases = {
        {}, {0}, {0, 3, 7, 12, 18, 1000000, 1000001, -5},
        {2147483647, -2147483647 - 1, 0, 1, -1, 2, 40000, 3}, {5, 5, 5, 5, 5, 5, 5, 5, 5}};
    for (int stride = 0; stride < 2; ++stride)
        for (const auto& values : cases) {
            ByteWriter w;
            writeInt32Packet(w, values, stride);
            ByteReader r(w.bytes().data(), w.size());
            std::vector<std::int32_t> back;
            std::string error;
            ASSERT_TRUE(readInt32Packet(r, stride ? Predictor::Stride1 : Predictor::None, back, error)) << error;
            EXPECT_EQ(back, values);
            EXPECT_EQ(r.remaining(), 0u);
        }
}

TEST(JtWriter, ConrodWrittenAgainReadsTheSame)
{
    if (!fs::exists(kConrod))
        GTEST_SKIP() << "assimp-testmodels not installed";
    auto source = readBack(kConrod);
    ASSERT_TRUE(source);
    const fs::path path = scratch("conrod-again.jt");
    std::string error;
    ASSERT_TRUE(write(source.get(), path, 16, &error)) << error;
    auto back = readBack(path);
    ASSERT_TRUE(back);
    // Walk both trees side by side.
    std::function<void(JtkHierarchy*, JtkHierarchy*)> same = [&](JtkHierarchy* a, JtkHierarchy* b) {
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->typeID(), b->typeID());
        EXPECT_EQ(a->getName(), b->getName());
        EXPECT_EQ(a->getUnits(), b->getUnits()) << a->getName();
        ASSERT_EQ(a->numChildren(), b->numChildren());
        if (a->getTransform()) {
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(a->getTransform()->elements()[i], b->getTransform()->elements()[i]);
        }
        if (auto* pa = dynamic_cast<JtkPart*>(a)) {
            auto* pb = dynamic_cast<JtkPart*>(b);
            ASSERT_EQ(pa->numPolyShapes(0), pb->numPolyShapes(0));
            for (int s = 0; s < pa->numPolyShapes(0); ++s) {
                const JtkShape* sa = pa->getPolyShape(0, s);
                const JtkShape* sb = pb->getPolyShape(0, s);
                ASSERT_EQ(sa->numOfSets(), sb->numOfSets());
                for (int k = 0; k < sa->numOfSets(); ++k)
                    EXPECT_EQ(positions(*sa, k), positions(*sb, k));
            }
        }
        for (int i = 0; i < a->numChildren(); ++i)
            same(a->getChild(i), b->getChild(i));
        if (auto* ia = dynamic_cast<JtkInstance*>(a))
            same(ia->getOriginal(), dynamic_cast<JtkInstance*>(b)->getOriginal());
    };
    same(source.get(), back.get());
}
