// The STL exporter: file bytes of both forms, which triangles are written and where, and the
// failure, cancel and preference paths.
#include "STLSaver.h"

#include "plugins/meshformats/testing/MeshTestSupport.h"

#include "data/PrimitiveInfo.h"
#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/Value.h"
#include "framework/IPreferencesRegistry.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "math/MatrixUtils.h"
#include "testsupport/DocumentBuilder.h"

#include "testsupport/MemoryPreferences.h"

#include "framework/exp/ExportFailure.h"
#include "platform/TextCodec.h"
#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;

// Builds the option set by hand in the shape save() looks for: an Int2Value paired with a radio
// group. The group needs no buttons here, because save() reads only its type and the selected
// index, 0 for binary and 1 for ASCII.
std::shared_ptr<bvx::Preferences> preferences(int selected)
{
    auto p = std::make_shared<bvx::Preferences>();
    p->add(std::make_shared<bvxsg::Int2Value>(L"Output : ", selected),
           std::make_shared<bvx::RadioBtnGrpPrefUI>(L"Output", true));
    return p;
}

std::string outPath(const std::string& name = "out.stl")
{
    return meshtest::tempDir() + "/" + name;
}

// Each call uses a new saver, so no state passes from one export to the next. The result is the
// Status as a number; the tests expect 0 for success, 1 for a cancelled save and -1 for a failure.
// Widening the path character by character holds for ASCII paths only.
int exportTo(const std::string& path, const bvxtest::TestDocument& doc, bool binary,
             bvx::IStatusManager* status = nullptr)
{
    bvxstl::STLSaver saver;
    const std::wstring wide(path.begin(), path.end());
    return saver.save(wide.c_str(), meshtest::toDocument(doc), preferences(binary ? 0 : 1), status);
}

// Facet k starts at byte 84 + 50 * k, with its normal at +0, its corners at +12 and its attribute
// at +48. Records of 50 bytes put many floats at offsets that are not multiples of 4, hence the
// memcpy. The bytes are taken in the host's order, so the host has to be little-endian like the
// file.
float floatAt(const std::string& bytes, std::size_t at)
{
    float f;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

// The count sits in bytes 80 to 83, lowest first. The cast to unsigned char matters from 128 up:
// 100000 is stored as A0 86 01 00, and a signed A0 would fill the upper bits with ones.
std::uint32_t facetCount(const std::string& bytes)
{
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[80 + i])) << (8 * i);
    return n;
}

// One node with one triangle (0,0,0) (1,0,0) (0,1,0) in the buffer form.
bvxtest::TestDocument triangleDoc()
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    return b.build();
}

TEST(STLSaver, BinaryFileBytes)
{
    ASSERT_EQ(exportTo(outPath(), triangleDoc(), true), 0);
    const std::string bytes = meshtest::readFile(outPath());
    // 80 header bytes and 4 for the count, then one record of 50.
    ASSERT_EQ(bytes.size(), 84u + 50u);
    // One byte per character, then zeros; not "solid", which readers take for an ASCII file.
    EXPECT_EQ(bytes.substr(0, 12), "STL Exporter");
    // The text takes 12 bytes, so 68 zeros fill the header up to the count at byte 80.
    EXPECT_EQ(bytes.substr(12, 68), std::string(68, '\0'));
    EXPECT_EQ(facetCount(bytes), 1u);
    EXPECT_FLOAT_EQ(floatAt(bytes, 84 + 8), 1.0f);   // normal (0, 0, 1)
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(floatAt(bytes, 96 + 4 * i), corners[i]);
    EXPECT_EQ(bytes.substr(132, 2), std::string(2, '\0')); // the attribute
}

TEST(STLSaver, AsciiFileText)
{
    ASSERT_EQ(exportTo(outPath(), triangleDoc(), false), 0);
    // Each number is padded to 10 characters. 0.000000 has 8, so two blanks of padding and the
    // separating one make the three seen here.
    EXPECT_EQ(meshtest::readFile(outPath()),
              "solid STL Exporter\r\n"
              "\tfacet normal   0.000000   0.000000   1.000000\r\n"
              "\t\touter loop\r\n"
              "\t\t\tvertex   0.000000   0.000000   0.000000\r\n"
              "\t\t\tvertex   1.000000   0.000000   0.000000\r\n"
              "\t\t\tvertex   0.000000   1.000000   0.000000\r\n"
              "\t\tendloop\r\n"
              "\tendfacet\r\n"
              "endsolid\r\n");
}

// A locale with a decimal comma must not reach the file, where 1,000000 would not read as a
// number.
TEST(STLSaver, NumbersIgnoreTheLocale)
{
    if (!bvxtest::useCommaLocale())
        GTEST_SKIP() << "no German locale can be made here";
    ASSERT_EQ(exportTo(outPath(), triangleDoc(), false), 0);
    const std::string text = meshtest::readFile(outPath());
    EXPECT_NE(text.find("vertex   1.000000   0.000000"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(STLSaver, PrimitiveKindsGiveTheirTriangles)
{
    // Strip of 5: 3 facets; fan of 5: 3 facets (n - 2), all around the first index; lines: none.
    struct Case { int mode; std::uint32_t facets; };
    // Five indices as a plain list give one triangle, and the two left over are ignored. The line
    // strip still exports successfully, as a file with no facets.
    for (const Case c : {Case{bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP, 3},
                         Case{bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN, 3},
                         Case{bvxsg::PrimitiveInfo::MODE_TRIANGLES, 1},
                         Case{bvxsg::PrimitiveInfo::MODE_LINE_STRIP, 0}}) {
        DocumentBuilder b(GeometryForm::Buffers);
        const int root = b.addNode(L"Root");
        // A zigzag for strips, a convex polygon for fans and lists.
        const std::vector<P3> points =
            c.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP
                ? std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}}
                : std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}};
        // All cases are built as a strip of five points, and only the mode is changed afterwards.
        // So every mode reads the same five indices.
        const int mesh = b.addTriangleStrip(root, points);
        bvxtest::TestDocument doc = b.build();
        bvxsg::PrimitiveInfo prim = doc.res->meshPrimitives.getValue(mesh);
        prim.mode = c.mode;
        // prim is a copy, so the changed mode has to be put back into the table.
        doc.res->meshPrimitives.setValue(mesh, prim);
        ASSERT_EQ(exportTo(outPath(), doc, true), 0);
        const std::string bytes = meshtest::readFile(outPath());
        EXPECT_EQ(facetCount(bytes), c.facets) << "mode " << c.mode;
        EXPECT_EQ(bytes.size(), 84u + 50u * c.facets);
        // The second strip triangle (1,0,0), (0,1,0), (1,1,0) would face -z in its stored order,
        // since its edges (-1,1,0) and (0,1,0) have the cross product (0,0,-1). It passes only
        // when two of its corners are exchanged.
        for (std::uint32_t k = 0; k < c.facets; ++k) {
            // Every facet faces +z: odd strip triangles are turned back, fans keep one order.
            EXPECT_FLOAT_EQ(floatAt(bytes, 84 + 50 * k + 8), 1.0f) << "mode " << c.mode << " facet " << k;
            // Every facet's attribute is 0 (no colour for readers that look for one there).
            EXPECT_EQ(bytes.substr(84 + 50 * k + 48, 2), std::string(2, '\0'))
                << "mode " << c.mode << " facet " << k;
            if (c.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN) {
                // 96 is 84 plus the 12 bytes of the normal, so this is the x of the facet's first
                // corner.
                EXPECT_FLOAT_EQ(floatAt(bytes, 96 + 50 * k), 0.0f);   // first corner: index 0
            }
        }
    }
}

// The primitive claims 1000 indices where the buffer has those of one triangle. It is dropped as a
// whole rather than cut at the buffer's end, and the save still succeeds.
TEST(STLSaver, IndicesOutsideTheBuffersAreDropped)
{
    bvxtest::TestDocument doc = triangleDoc();
    bvxsg::PrimitiveInfo prim = doc.res->meshPrimitives.getValue(0);
    prim.count = 1000;   // beyond the index buffer: no triangles
    doc.res->meshPrimitives.setValue(0, prim);
    ASSERT_EQ(exportTo(outPath(), doc, true), 0);
    EXPECT_EQ(facetCount(meshtest::readFile(outPath())), 0u);
}

TEST(STLSaver, RecordMeshesSkipTheJoins)
{
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    bvxtest::TestDocument doc = b.build();
    // Two strips joined by repeated vertices: 2 + 1 real triangles.
    auto mesh = meshtest::recordStrip({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {5, 5, 0},
                                       {5, 5, 0}, {6, 5, 0}, {5, 6, 0}});
    // The mesh goes straight into the scene's records, and insert() gives the index that the
    // node's mesh list needs.
    doc.topo->nodeMeshes.addChild(root, doc.scene->meshes.insert(mesh));
    ASSERT_EQ(exportTo(outPath(), doc, true), 0);
    EXPECT_EQ(facetCount(meshtest::readFile(outPath())), 3u);
}

// A has one triangle and C has two, so the facet count alone tells which nodes were written: 3 for
// both, 2 for C only.
TEST(STLSaver, VisibilityChoosesTheNodes)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"A", root);
    const int c = b.addNode(L"C", root);
    b.addTriangles(a, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    b.addTriangles(c, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    bvxtest::TestDocument doc = b.build();
    // A reference into the document, so each change below applies to the next export without
    // building it again.
    std::vector<bool>& flags = doc.rt->visibility.nodeVisible;

    flags.clear();   // no flags at all: every node is written
    ASSERT_EQ(exportTo(outPath(), doc, true), 0);
    EXPECT_EQ(facetCount(meshtest::readFile(outPath())), 3u);

    flags = {true, false};   // A hidden, C beyond the flags: visible
    ASSERT_EQ(exportTo(outPath(), doc, true), 0);
    EXPECT_EQ(facetCount(meshtest::readFile(outPath())), 2u);

    flags = {false, false, false};   // nothing visible: nothing to export, no file made
    // The exports above left a file at this path, which would make the check for no file fail.
    std::filesystem::remove(outPath());
    EXPECT_EQ(exportTo(outPath(), doc, true), -1);
    EXPECT_FALSE(std::filesystem::exists(outPath()));
}

// Covers one node reached through two parents, together with the unit factor, which has to scale
// the translation as well as the corners.
TEST(STLSaver, InstancesAreWrittenAtEachPlaceInTheDocumentUnit)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int left = b.addNode(L"Left", root);
    const int right = b.addNode(L"Right", root);
    b.setTranslation(right, 10, 0, 0);
    const int part = b.addNode(L"Part", left);
    // Part is already a child of Left. Adding it to Right gives one node with two places, and its
    // single triangle is written twice.
    b.doc().topo->nodeTree.addChild(right, part);   // the same part under two parents
    b.addTriangles(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    bvxtest::TestDocument doc = b.build();
    doc.info->units = bvxsg::SCInfo::UNIT_MILLIMETER;   // coordinates in metres, written in mm
    ASSERT_EQ(exportTo(outPath(), doc, true), 0);
    const std::string bytes = meshtest::readFile(outPath());
    ASSERT_EQ(facetCount(bytes), 2u);
    // 96 + 12 is the x of the second corner. It is 1 m, so 1000 mm; at the second place, one
    // record of 50 bytes later, it is 10 m + 1 m, so 11000 mm.
    EXPECT_FLOAT_EQ(floatAt(bytes, 96 + 12), 1000.0f);          // second corner x of the first place
    EXPECT_FLOAT_EQ(floatAt(bytes, 50 + 96 + 12), 11000.0f);    // the same corner at the second place
}

// Both geometry forms and both file forms run through the same check in writeTriangle(), and each
// must keep the one whole facet of the document.
TEST(STLSaver, NonFiniteTrianglesAreLeftOutAndCounted)
{
    for (const GeometryForm form : {GeometryForm::Buffers, GeometryForm::Records})
        for (const bool binary : {true, false}) {
            SCOPED_TRACE(std::string(form == GeometryForm::Buffers ? "buffers" : "records") +
                         (binary ? " binary" : " ascii"));
            meshtest::RecordingStatus status;
            ASSERT_EQ(exportTo(outPath(), meshtest::nonFiniteDoc(form), binary, &status), 0);
            const std::string bytes = meshtest::readFile(outPath());
            if (binary) {
                ASSERT_EQ(bytes.size(), 84u + 50u);
                EXPECT_EQ(facetCount(bytes), 1u);
                // Twelve floats: the normal and the three corners.
                for (int i = 0; i < 12; ++i)
                    EXPECT_TRUE(std::isfinite(floatAt(bytes, 84 + 4 * i))) << i;
            } else {
                EXPECT_EQ(meshtest::lines(bytes).size(), 9u);   // header, one facet of 7 lines, end
                // None of the fixed words of the file contains these letters, so a match could
                // only come from a number.
                EXPECT_EQ(bytes.find("nan"), std::string::npos);
                EXPECT_EQ(bytes.find("inf"), std::string::npos);
            }
            // One message for the whole save, not one for each triangle.
            EXPECT_EQ(status.texts, std::vector<std::wstring>{meshtest::nonFiniteStatus()});
        }
    // A whole model says nothing.
    meshtest::RecordingStatus quiet;
    ASSERT_EQ(exportTo(outPath(), triangleDoc(), true, &quiet), 0);
    EXPECT_TRUE(quiet.texts.empty());
}

TEST(STLSaver, FailuresAreReportedAndLeaveTheOldFile)
{
    meshtest::RecordingStatus status;
    // The folder does not exist, so the writer cannot create its temporary file and save() ends
    // before any triangle is read.
    EXPECT_EQ(exportTo(meshtest::tempDir() + "/missing/folder/out.stl", triangleDoc(), true, &status), -1);
    EXPECT_FALSE(status.texts.empty());

    // Cancelled: the earlier file stays as it was and no temporary file is left beside it.
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // The triangle hangs on a child node so that the document has two places. save() asks for a
    // cancel once before each place, so a cancel can come after the writer has been opened.
    b.addTriangles(b.addNode(L"A", root), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    meshtest::writeFile(outPath(), "old");
    meshtest::RecordingStatus cancel(2);
    EXPECT_EQ(exportTo(outPath(), b.build(), true, &cancel), 1);
    EXPECT_EQ(meshtest::readFile(outPath()), "old");
    int entries = 0;
    // Counts every name that contains out.stl, so a leftover temporary file named after the target
    // would raise the count above 1.
    for (const auto& e : std::filesystem::directory_iterator(meshtest::tempDir()))
        entries += e.path().filename().string().find("out.stl") != std::string::npos;
    EXPECT_EQ(entries, 1);
}

// Compares the whole folder before and after, so a changed target and a leftover file both show.
TEST(STLSaver, AFailedSaveChangesNoByteAndSaysWhy)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    // 40 binary facets take 84 + 40 * 50 = 2084 bytes, well over the limit of 500 below. They are
    // fewer than one batch in either form, so the facets reach the file only in finish(), and the
    // failure has to be noticed there.
    for (int i = 0; i < 40; ++i)
        b.addTriangles(root, {{0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)}});
    const bvxtest::TestDocument doc = b.build();
    const std::filesystem::path dir = std::filesystem::path(meshtest::tempDir()) / "failing";
    std::filesystem::create_directories(dir);
    const std::string target = (dir / "out.stl").string();
    meshtest::writeFile(target, "old");
    const auto before = bvxtest::folderSnapshot(dir);
    for (const bool binary : {true, false}) {
        // Cleared before each attempt, so a reason left by the one before cannot satisfy the
        // check.
        bvxexp::clearExportFailure();
        bvxtest::FileSizeLimit limit(500);
        EXPECT_EQ(exportTo(target, doc, binary), -1);
        EXPECT_EQ(bvxexp::exportFailure(), L"the file is too large");
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
    const int denied = bvxtest::withoutWriteRights([&] {
        bvxexp::clearExportFailure();
        // Both conditions are folded into one number: 0 means that the save failed and gave the
        // expected reason.
        return exportTo(target, doc, true) == -1 && bvxexp::exportFailure() == L"no permission to write there" ? 0 : 1;
    });
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
}

// An ASCII file of several batches (their text made and written on a thread of its own while
// the next batch is collected) keeps the facets' order and matches the binary file; a write
// that fails in a later batch leaves the old file and says why.
TEST(STLSaver, AsciiBatchesKeepTheFacetOrder)
{
    // A batch is 32768 facets, so this makes three full batches, 98304 facets, and leaves 1696 for
    // finish().
    const int count = 100000;
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    std::vector<P3> corners;
    for (int i = 0; i < count; ++i) {
        // Each facet has its own height, which identifies it. Multiples of 0.25 are exact in a
        // float and in six decimals, so text and binary can be compared with ==.
        const float z = static_cast<float>(i) * 0.25f;
        corners.insert(corners.end(), {{0, 0, z}, {1, 0, z}, {0, 1, z}});
    }
    b.addTriangles(root, corners);
    const bvxtest::TestDocument doc = b.build();
    ASSERT_EQ(exportTo(outPath("batches.stl"), doc, true), 0);
    const std::string binary = meshtest::readFile(outPath("batches.stl"));
    ASSERT_EQ(facetCount(binary), static_cast<std::uint32_t>(count));
    ASSERT_EQ(exportTo(outPath("batches.stl"), doc, false), 0);
    const std::string text = meshtest::readFile(outPath("batches.stl"));
    int facet = 0;
    bool ordered = true;
    // These words occur once in each facet, so the loop takes one step per facet.
    for (std::size_t at = text.find("outer loop"); at != std::string::npos; at = text.find("outer loop", at + 1)) {
        // The first corner's z of this facet, as text and in the binary record.
        const std::size_t line = text.find("vertex", at);
        const std::size_t end = text.find('\r', line);
        const std::string corner = text.substr(line, end - line);
        // The z is the last number on the line, whatever padding stands before it.
        const std::string number = corner.substr(corner.find_last_of(' ') + 1);
        // No facet has a negative z, so a number that cannot be parsed fails the comparison.
        float z = -1.0f;
        std::from_chars(number.data(), number.data() + number.size(), z);   // in any locale
        // 84 + 50 * facet is the record, and + 20 skips the normal's 12 bytes and the corner's x
        // and y.
        ordered = ordered && facet < count && z == floatAt(binary, 84 + 50 * static_cast<std::size_t>(facet) + 20);
        ++facet;
    }
    // ordered says nothing about facets missing at the end; the count does.
    EXPECT_EQ(facet, count);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(text.compare(text.size() - 10, 10, "endsolid\r\n"), 0);

    const std::filesystem::path dir = std::filesystem::path(meshtest::tempDir()) / "batchfail";
    std::filesystem::create_directories(dir);
    meshtest::writeFile((dir / "out.stl").string(), "old");
    const auto before = bvxtest::folderSnapshot(dir);
    {
        bvxexp::clearExportFailure();
        // Half the text ends a little past facet 50000, inside the second batch. The first batch
        // fits, and the failure arises on the writing thread, from where it must still reach the
        // result of save(). The limit ends with this block.
        bvxtest::FileSizeLimit limit(text.size() / 2);
        EXPECT_EQ(exportTo((dir / "out.stl").string(), doc, false), -1);
        EXPECT_EQ(bvxexp::exportFailure(), L"the file is too large");
    }
    EXPECT_EQ(bvxtest::folderSnapshot(dir), before);
}

// Null preferences and a null status are both allowed. 134 bytes show that the default form is
// binary.
TEST(STLSaver, BinaryWithoutOptions)
{
    bvxstl::STLSaver saver;
    ASSERT_EQ(saver.save(bvxsys::fromUtf8(outPath()).c_str(), meshtest::toDocument(triangleDoc()), nullptr, nullptr), 0);
    EXPECT_EQ(meshtest::readFile(outPath()).size(), 84u + 50u);
}

// The root and three children make four places. None has a mesh, yet each counts: 1/4, 2/4 and 3/4
// are reported before the later places, and 100 at the end.
TEST(STLSaver, ProgressPerPlace)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    for (int i = 0; i < 3; ++i)
        b.addNode(L"N", root);
    meshtest::RecordingStatus status;
    ASSERT_EQ(exportTo(outPath(), b.build(), true, &status), 0);
    EXPECT_EQ(status.progress, (std::vector<int>{25, 50, 75, 100}));
}

using MemoryRegistry = bvxtest::MemoryPreferences;

TEST(STLSaver, PreferenceRoundTrip)
{
    auto registry = std::make_shared<MemoryRegistry>();
    bvxstl::STLSaver saver;
    auto prefs = saver.loadPreferences(registry);
    ASSERT_EQ(prefs->count(), 1u);
    const auto ui = std::dynamic_pointer_cast<bvx::RadioBtnGrpPrefUI>(prefs->getUI(0));
    ASSERT_TRUE(ui);
    EXPECT_STREQ(ui->getDisplayName(), L"Output");
    EXPECT_EQ(ui->numOptions(), 2);
    // value is the object inside prefs, so setting it is what savePreferences() later reads.
    auto value = std::dynamic_pointer_cast<bvxsg::Int2Value>(prefs->getValue(0));
    EXPECT_EQ(value->get(), 0);   // nothing stored: binary
    value->set(1);                // the user picks ASCII
    saver.savePreferences(registry, prefs);
    // The stored number is the reverse of the button index, so ASCII, index 1, is kept as 0.
    EXPECT_EQ(registry->values[L"STL Export|Binary"], 0u);
    // Loading again makes a new value from the registry, so this checks what was stored and not
    // the object edited above.
    EXPECT_EQ(std::dynamic_pointer_cast<bvxsg::Int2Value>(saver.loadPreferences(registry)->getValue(0))->get(), 1);
    value->set(0);
    saver.savePreferences(registry, prefs);
    EXPECT_EQ(registry->values[L"STL Export|Binary"], 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<bvxsg::Int2Value>(saver.loadPreferences(registry)->getValue(0))->get(), 0);
}

// The extension matches in either case, and only at the end of the name.
TEST(STLSaver, FormatQueries)
{
    bvxstl::STLSaver saver;
    EXPECT_TRUE(saver.canExport(L"/m/part.STL"));
    EXPECT_FALSE(saver.canExport(L"/m/part.stl.bak"));
    EXPECT_FALSE(saver.canExport(L"/m/part"));
    // Room for four characters and the terminator, so the list "stl,STL" is cut after the comma.
    wchar_t buffer[5];
    saver.getSupportedFormats(buffer, 5);
    EXPECT_STREQ(buffer, L"stl,");
}

} // namespace

#ifdef BVX_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

namespace {

// Reads the files with an independent STL reader, to show that both forms are understood outside
// this program.
TEST(STLSaver, AssimpReadsBothForms)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    b.addTriangles(root, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    const bvxtest::TestDocument doc = b.build();
    for (bool binary : {true, false}) {
        ASSERT_EQ(exportTo(outPath(), doc, binary), 0);
        // The importer owns the scene it returns, so it has to live until the faces are counted.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(outPath(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        // The faces are summed over all meshes, so the check does not depend on how the reader
        // divides the file.
        unsigned faces = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i)
            faces += scene->mMeshes[i]->mNumFaces;
        EXPECT_EQ(faces, 2u) << (binary ? "binary" : "ASCII");
    }
}

} // namespace
#endif
