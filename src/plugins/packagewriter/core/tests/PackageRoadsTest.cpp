// The package save roads end to end: the archive read back with libzip (entries, their order,
// their sections through the section reader), the folder road, the outcomes that do not
// complete, what a save leaves behind and what it leaves of the open document.
#include "ExportFixtures.h"
#include "SectionReader.h"

#include "bommodel/SCBom.h"
#include "data/SCView.h"
#include "data/Texture.h"
#include "data/Value.h"
#include "testsupport/RecordingStatus.h"
#include "testsupport/WriteFailure.h"
#include "framework/PreferenceControls.h"
#include "framework/Preferences.h"
#include "platform/TempFiles.h"
#include "platform/TextCodec.h"
#include "plugins/packagewriter/core/PackageBuilder.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "plugins/packagewriter/core/PackageSections.h"
#include "data/SCScene.h"
#include "framework/SchemaOf.h"
#include "math/MatrixUtils.h"

#include <zip.h>

#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"
#include "rendertools/PmiColumns.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <set>
#include <cerrno>
#include <sys/stat.h>

using bvxtest::DocumentBuilder;
using bvxtest::GeometryForm;
using bvxtest::P3;
using namespace bvxpkgtest;

namespace {

namespace fs = std::filesystem;

// Root > A (red strip, an attribute, a straight edge), Root > B (blue strip, a curve line); a
// model view owned by the root.
bvxtest::TestDocument model(const std::vector<std::wstring>& textures = {})
{
    // Several tests count on what is built here: three nodes, one strip each on A and B, two
    // polylines, one view and no bill of materials.
    DocumentBuilder b(GeometryForm::Records);
    const int root = b.addNode(L"Root");
    const int a = b.addNode(L"A", root);
    const int bNode = b.addNode(L"B", root);
    const int line = b.addLineMaterial(0, 0, 1);
    for (int n : {root, a, bNode}) {
        b.setUnsetTransform(n);
        b.setBox(n, P3(0, 0, 0), P3(2, 1, 1));
    }
    b.addTriangleStrip(a, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0), P3(1, 1, 0)}, -1, b.addMaterial(1, 0, 0));
    b.addTriangleStrip(bNode, {P3(1, 0, 0), P3(2, 0, 0), P3(1, 1, 0), P3(2, 1, 0)}, -1, b.addMaterial(0, 0, 1));
    b.addAttribute(a, L"material", L"steel");
    const int edge = b.addEdge(a);
    bvxsg::Edge e;
    e.kind = 0;
    b.doc().topo->edges.setValue(edge, e);
    b.addPolyline(a, {P3(0, 0, 1), P3(1, 0, 1)}, edge, line);
    const int curve = b.addCurve(bNode);
    // This line has no edge (-1) and is tied to the curve through curvePolylines, whereas A's line
    // names its edge directly.
    b.doc().topo->curvePolylines.addChild(curve, b.addPolyline(bNode, {P3(1, 0, 1), P3(2, 0, 1)}, -1, line));
    b.addView(root, L"Front", {}, {});
    for (const auto& t : textures)
        b.addTexture(t);
    return b.build();
}

struct Entry {
    std::string name;
    std::string bytes;
};

// Every entry of the archive in its stored order; empty when it cannot be opened.
std::vector<Entry> entriesOf(const fs::path& archive)
{
    std::vector<Entry> entries;
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (!z)
        return entries;
    // Going by index gives the stored order, which the tests compare. The name belongs to the open
    // archive, so it is copied into the Entry before zip_close.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        // The buffer gets the uncompressed size up front. An entry that cannot be opened keeps its
        // name and a buffer of zero bytes, so it still shows up in the list of names.
        Entry e{st.name, std::string(static_cast<std::size_t>(st.size), '\0')};
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (f) {
            zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries.push_back(std::move(e));
    }
    zip_close(z);
    return entries;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

// The value under test is the BoolValue; the check box control is created with true whatever that
// value is. The boxes are added in the order given and a name may appear twice, which the test of
// the last entry winning uses.
std::shared_ptr<bvx::Preferences> options(std::initializer_list<std::pair<const wchar_t*, bool>> boxes)
{
    auto p = std::make_shared<bvx::Preferences>();
    for (const auto& b : boxes)
        p->add(std::make_shared<bvxsg::BoolValue>(b.first, b.second), std::make_shared<bvx::CheckBoxPrefUI>(b.first, true));
    return p;
}

// Everything in a folder but the given names.
std::vector<std::string> othersIn(const fs::path& folder, const std::set<std::string>& expected = {})
{
    std::vector<std::string> others;
    // Looks at the top level only, subfolders included by name. The iteration order is
    // unspecified, so callers compare the result with an empty list.
    for (const auto& f : fs::directory_iterator(folder))
        if (!expected.count(f.path().filename().string()))
            others.push_back(f.path().filename().string());
    return others;
}

// Keeps what earlier tests left in it, unlike freshFolder, so tests that use it look only at their
// own archive.
fs::path targetFolder()
{
    const fs::path p = fs::temp_directory_path() / "target";
    fs::create_directories(p);
    return p;
}

// An empty folder of its own, for a test that looks at everything a save leaves in its folder
// whatever the other tests wrote before it.
fs::path freshFolder(const std::string& name)
{
    const fs::path p = fs::temp_directory_path() / name;
    // Removing a folder that does not exist is no error, so the first run needs no special case.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The section names are grouped by what can drop out or move together. kHead is split from kMiddle
// because the texture entries go between them when a document has textures.
const std::vector<std::string> kHead = {"meshes", "meshtypes", "materials"};
const std::vector<std::string> kMiddle = {"plmaterials", "unqplmaterials", "transforms", "bboxes", "bom", "polylines",
                                          "polylinetypes", "points", "nodePoints", "nodenames", "nodevisibility",
                                          "nodemap", "matpartgeompairmap", "matpartplpairmap", "nodepolylinemap",
                                          "geompartmap"};
// Left out as a whole when attributes are not exported, as kViews is when model views are not.
// "property" stays out of these lists because the archive road writes it before the views and the
// folder road after them.
const std::vector<std::string> kAttributes = {"attributes", "nodeattributes"};
const std::vector<std::string> kViews = {"mvnames", "mvcameras", "mvnodes", "sections", "mvsections", "mvpolylines"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST(PackageRoads, TheArchiveHoldsTheSectionsInWritingOrderForEachOptionSet)
{
    // Null preferences stand for the defaults. The "shown only" case expects the same entries as
    // the defaults: no node of model() is hidden, and the option itself removes no section.
    const struct {
        const char* name;
        std::shared_ptr<bvx::Preferences> preferences;
        std::vector<std::string> entries;
    } cases[] = {
        {"defaults", nullptr, join({kHead, kMiddle, kAttributes, {"property"}, kViews, {"preview.png"}})},
        {"no model views, no attributes",
         options({{L"Export Model Views", false}, {L"EXPORT ATTRIBUTE", false}}),
         join({kHead, kMiddle, {"property"}, {"preview.png"}})},
        {"shown only", options({{L"Export Hidden Component", false}}),
         join({kHead, kMiddle, kAttributes, {"property"}, kViews, {"preview.png"}})},
    };
    const fs::path folder = freshFolder("archive-roads");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = model();
        const fs::path target = folder / "gear.brimvex";
        // Declared outside the block so that the folder's path outlives the builder, whose
        // destruction must remove that folder.
        std::wstring work;
        {
            bvxpkg::PackageBuilder builder(c.preferences, nullptr);
            work = builder.workFolder();
            ASSERT_TRUE(builder.writeArchive(bvxsys::fromUtf8(target.string()), documentOf(doc)));
        }
        const auto entries = entriesOf(target);
        EXPECT_EQ(namesOf(entries), c.entries);
        EXPECT_FALSE(fs::exists(bvxsys::toUtf8(work))) << "the work folder goes with the builder";
        EXPECT_TRUE(othersIn(folder, {"gear.brimvex"}).empty()) << "no temporary archive is left";
        // The finished package has mode 0644: its owner may write it and everyone may read it. The
        // mask leaves out the set-id and sticky bits.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

        // The sections read back: the node names and the bill of materials' rows.
        std::map<std::string, std::string> bytes;
        // Looking up a name that is missing gives an empty string, so a lost section shows up as a
        // failed read below.
        for (const auto& e : entries)
            bytes[e.name] = e.bytes;
        SectionReader names(bytes["nodenames"]);
        // The section starts with a count, followed by the names in the order the nodes were
        // added.
        ASSERT_EQ(names.i32(), 3);
        EXPECT_EQ(names.text(), "Root");
        EXPECT_EQ(names.text(), "A");
        EXPECT_EQ(names.text(), "B");
        EXPECT_TRUE(names.atEnd());
        // There is one row per part, made of a name and the node ids that use it. The root gets no
        // row, so three nodes make two rows: A with node 1 and B with node 2.
        SectionReader bom(bytes["bom"]);
        ASSERT_EQ(bom.i32(), 2);
        EXPECT_EQ(bom.text(), "A");
        EXPECT_EQ(bom.ints(), std::vector<int>{1});
        EXPECT_EQ(bom.text(), "B");
        EXPECT_EQ(bom.ints(), std::vector<int>{2});
        EXPECT_TRUE(bom.atEnd());
        // The next case has to create its package anew instead of finding this one in place.
        fs::remove(target);
    }
}

TEST(PackageRoads, ASaveThatDoesNotCompleteLeavesTheTargetAndNothingElse)
{
    // The blocks run in a fixed order on one target. The old text is written once, so every failed
    // save before the last block must leave it alone, and only that last save may replace it.
    const fs::path folder = freshFolder("incomplete-save");
    const fs::path target = folder / "gear.brimvex";
    const auto writeOld = [&] {
        std::ofstream(target) << "old package";
    };
    const auto old = [&] {
        std::ifstream in(target);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    {   // Nothing shown and hidden components not exported.
        writeOld();
        auto doc = model();
        // Counts on the nodes of model() having the keys 0, 1 and 2. With all three hidden and
        // hidden components left out, nothing remains to write.
        for (int n = 0; n < 3; ++n)
            hide(doc, n);
        bvxpkg::PackageBuilder builder(options({{L"Export Hidden Component", false}}), nullptr);
        EXPECT_FALSE(builder.writeArchive(bvxsys::fromUtf8(target.string()), documentOf(doc)));
        EXPECT_EQ(builder.failure(), bvxpkg::PackageFailure::NOTHING_TO_EXPORT);
    }
    EXPECT_EQ(old(), "old package");
    EXPECT_TRUE(othersIn(folder, {"gear.brimvex"}).empty());

    {   // Cancelled after "meshtypes".
        bvxtest::RecordingStatus cancel;
        // The flag is raised before the builder exists, so the save meets the cancellation at a
        // fixed point and no second thread is needed.
        cancel.cancelled = true;
        std::wstring work;
        {
            bvxpkg::PackageBuilder builder(nullptr, &cancel);
            work = builder.workFolder();
            EXPECT_FALSE(builder.writeArchive(bvxsys::fromUtf8(target.string()), documentOf(model())));
            EXPECT_EQ(builder.failure(), bvxpkg::PackageFailure::CANCELLED);
        }
        EXPECT_FALSE(fs::exists(bvxsys::toUtf8(work)));
    }
    EXPECT_EQ(old(), "old package");
    EXPECT_TRUE(othersIn(folder, {"gear.brimvex"}).empty());

    // Permission bits do not hold back root, so the save would succeed there and the block is
    // skipped.
    if (::geteuid() != 0) { // A folder that cannot be written to.
        const fs::path locked = fs::temp_directory_path() / "locked";
        fs::create_directories(locked);
        // Read and execute let the folder be listed and entered, but no file can be created in it.
        // The full rights come back after the save, so that later runs can use or remove the
        // folder.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        bvxpkg::PackageBuilder builder(nullptr, nullptr);
        EXPECT_FALSE(builder.writeArchive(bvxsys::fromUtf8((locked / "gear.brimvex").string()), documentOf(model())));
        EXPECT_EQ(builder.failure(), bvxpkg::PackageFailure::TARGET_NOT_WRITABLE);
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_TRUE(othersIn(locked).empty());
    }

    {   // The old package is replaced when the new one is complete.
        bvxpkg::PackageBuilder builder(nullptr, nullptr);
        EXPECT_TRUE(builder.writeArchive(bvxsys::fromUtf8(target.string()), documentOf(model())));
    }
    // The old content was plain text and no zip archive, so a first entry called "meshes" shows
    // that the new package took its place.
    EXPECT_EQ(namesOf(entriesOf(target)).front(), "meshes");
    EXPECT_TRUE(othersIn(folder, {"gear.brimvex"}).empty());
}

// Five textures go in and two come out. The others are a text file named like a picture, a
// symbolic link to it and a directory.
TEST(PackageRoads, OnlyRegularImageFilesBecomeTextureEntries)
{
    const fs::path maps = fs::temp_directory_path() / "maps";
    fs::create_directories(maps);
    // The strings contain zero bytes, so their lengths, 16 and 11, are passed explicitly;
    // otherwise each would end at its first zero. Each temporary stream closes at the end of its
    // statement, so the files are complete before the save reads them.
    std::ofstream(maps / "wood.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    std::ofstream(maps / "steel.JPG", std::ios::binary) << std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11);
    std::ofstream(maps / "notes.png") << "not a picture";
    fs::create_symlink(maps / "notes.png", maps / "link.png");
    const std::vector<std::wstring> textures = {bvxsys::fromUtf8((maps / "wood.png").string()),
                                                bvxsys::fromUtf8((maps / "steel.JPG").string()),
                                                bvxsys::fromUtf8((maps / "notes.png").string()),
                                                bvxsys::fromUtf8((maps / "link.png").string()), L"/etc"};
    const fs::path target = targetFolder() / "textured.brimvex";
    {
        bvxpkg::PackageBuilder builder(nullptr, nullptr);
        ASSERT_TRUE(builder.writeArchive(bvxsys::fromUtf8(target.string()), documentOf(model(textures))));
    }
    const auto names = namesOf(entriesOf(target));
    // An entry is named by the texture's position in the list plus the file's extension with its
    // case kept, hence "1.JPG". "mattexmap" precedes the pictures and does not appear in the
    // archives of a document without textures.
    const std::vector<std::string> head = {"meshes", "meshtypes", "materials", "mattexmap", "0.png", "1.JPG",
                                           "plmaterials"};
    // Guards the iterator arithmetic below, which would run past the end of a shorter list.
    ASSERT_GE(names.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(head.size())), head);
    // These are the names the rejected textures would have taken from positions 2, 3 and 4; the
    // directory has no extension to add.
    for (const char* left : {"2.png", "3.png", "4"})
        EXPECT_EQ(std::count(names.begin(), names.end(), left), 0) << left;
}

TEST(PackageRoads, SavesLeaveTheOpenDocumentAsItWas)
{
    auto doc = model();
    const auto source = documentOf(doc);
    // A copy by value, so the sizes compared later are those from before the saves. Both saves use
    // the same source, so anything the first one added would still be there at the end.
    const bvxsg::SCPmi pmiBefore = *doc.pmi;
    const int polylines = doc.scene->polylines.size();
    const int meshes = doc.scene->meshes.size();
    for (int save = 0; save < 2; ++save) {
        bvxpkg::PackageBuilder builder(nullptr, nullptr);
        ASSERT_TRUE(builder.writeArchive(bvxsys::fromUtf8((targetFolder() / "twice.brimvex").string()), source));
    }
    EXPECT_FALSE(source->getSchema(bvxsg::SCBom::BOM)) << "the bill of materials was made for the saves only";
    EXPECT_EQ(doc.pmi->pmis.size(), pmiBefore.pmis.size());
    EXPECT_EQ(doc.pmi->views.size(), pmiBefore.views.size());
    EXPECT_EQ(doc.scene->polylines.size(), polylines);
    EXPECT_EQ(doc.scene->meshes.size(), meshes);
}

TEST(PackageRoads, TheArchiveCarriesTheMarkupsAsLinesOfTheirPmi)
{
    // A note markup of the user's filed under the root, with its outline and one text line.
    auto doc = model();
    auto markup = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
    markup->m_polyline = std::make_shared<bvxsg::Polyline>();
    markup->m_polyline->points = {P3(0, 0, 2), P3(1, 0, 2), P3(1, 1, 2)};
    // The starts are offsets into points with a closing one at the end: {0, 3} is a single line
    // over the points 0 to 2.
    markup->m_polyline->starts = {0, 3};
    markup->m_texts.resize(1);
    markup->m_texts[0].set(L"check");
    const int key = doc.pmi->pmis.insert(std::make_shared<bvxsg::Text3D>(L"Note (0)"));
    doc.pmi->nodePmis.addChild(doc.info->rootNode, key);
    // Gives the new key empty lists in both tables, so that getValue(key) can be read before any
    // conversion has filled them.
    doc.pmi->pmiPolylines.resizeToFitKey(key, {});
    doc.pmi->pmiTexts.resizeToFitKey(key, {});
    // The key has to be known in three places: as a PMI of the root, among the markup keys and in
    // the SCMarkup table that leads to the markup itself.
    bvxglutils::pmicolumns::markupKeys(*doc.pmi).insert(key);
    auto table = std::make_shared<bvxgl::SCMarkup>();
    table->markupsByPmi[key] = markup;
    const auto source = documentOf(doc);
    source->setSchema(table->type(), table);

    // The folder road converts nothing.
    const fs::path folder = fs::temp_directory_path() / "markupfolder";
    // The folder save has to run first. An archive save leaves its converted line in the open
    // document, and the check for an empty list after this block would then fail.
    fs::create_directories(folder);
    {
        bvxpkg::PackageBuilder builder(bvxsys::fromUtf8((folder / "gear.brimvex").string()), nullptr, nullptr);
        ASSERT_TRUE(builder.writeFolder(source));
    }
    EXPECT_TRUE(doc.pmi->pmiPolylines.getValue(key).empty());

    const fs::path target = targetFolder() / "markup.brimvex";
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        {
            bvxpkg::PackageBuilder builder(nullptr, nullptr);
            ASSERT_TRUE(builder.writeArchive(bvxsys::fromUtf8(target.string()), source));
        }
        // The open document keeps one conversion (a second save replaces the first): the
        // outline and the text, under the PMI.
        EXPECT_EQ(doc.scene->polylines.getValue(doc.pmi->pmiPolylines.getValue(key).at(0)), markup->m_polyline);
        // Still 1 after the second save. Adding without replacing would give 2 here and a fourth
        // line in the "polylines" section.
        EXPECT_EQ(doc.pmi->pmiPolylines.getValue(key).size(), 1u);
        EXPECT_EQ(doc.pmi->pmiTexts.getValue(key).size(), 1u);
        std::map<std::string, std::string> bytes;
        for (const auto& e : entriesOf(target))
            bytes[e.name] = e.bytes;
        SectionReader polylines(bytes["polylines"]);
        EXPECT_EQ(polylines.i32(), 3) << "the model's two lines and the markup's";
    }
    fs::remove(target);
}

TEST(PackageRoads, TheFolderRoadWritesTheFilesBesideTheTarget)
{
    const fs::path folder = fs::temp_directory_path() / "folder";
    fs::create_directories(folder);
    // One file carries the name of a section and must be replaced; the other has a name the
    // package does not use and must survive.
    std::ofstream(folder / "meshes") << "an old file of the same name";
    std::ofstream(folder / "keep.txt") << "the user's";
    {
        bvxpkg::PackageBuilder builder(bvxsys::fromUtf8((folder / "gear.brimvex").string()), nullptr, nullptr);
        ASSERT_TRUE(builder.writeFolder(documentOf(model())));
        std::vector<std::wstring> pictures;
        EXPECT_FALSE(builder.writeItemPictures(documentOf(model()), pictures, 10, 10)) << "pictures are no package files";
    }
    std::set<std::string> expected;
    // Compared with the archive there is one more file, "mvimages-0.png", for the document's only
    // view. The check for extra files and the loop over the expected ones together make this an
    // exact match.
    for (const auto& n : join({kHead, kMiddle, kAttributes, {"property"}, kViews, {"preview.png", "mvimages-0.png", "keep.txt"}}))
        expected.insert(n);
    EXPECT_EQ(othersIn(folder, expected), std::vector<std::string>{}) << "nothing more";
    for (const auto& n : expected)
        EXPECT_TRUE(fs::exists(folder / n)) << n << " stays after the builder";
    // The two meshes are the strips of A and B. Reading the count also shows that the old text is
    // gone.
    SectionReader meshes(readFile((folder / "meshes").string()));
    EXPECT_EQ(meshes.i32(), 2) << "the old file of that name is replaced";
}

// A folder road save that cannot complete (the disk full, the folder not the user's to write)
// changes no file of the target folder, leaves nothing beside them and tells why.
TEST(PackageRoads, AFailedFolderRoadSaveChangesNoByteAndSaysWhy)
{
    const fs::path folder = fs::temp_directory_path() / "failing-folder";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "meshes") << "an old file of the same name";
    std::ofstream(folder / "keep.txt") << "the user's";
    const auto before = bvxtest::folderSnapshot(folder);
    const std::wstring target = bvxsys::fromUtf8((folder / "gear.brimvex").string());
    {
        bvxpkg::PackageBuilder builder(target, nullptr, nullptr);
        // Declared after the builder, so it is destroyed before it. A write past a file size limit
        // fails with EFBIG, which the builder has to report as it is.
        bvxtest::FileSizeLimit limit(64);
        EXPECT_FALSE(builder.writeFolder(documentOf(model())));
        EXPECT_EQ(builder.writeError(), EFBIG);
    }
    EXPECT_EQ(bvxtest::folderSnapshot(folder), before);
    // The user without rights to the target folder makes the package's files in a private
    // temporary folder of their own: here the test's, opened to them for this.
    std::vector<std::pair<fs::path, fs::perms>> opened;
    const fs::path work = bvxsys::privateTempDir();
    // The rights are noted before they are widened, here and for each parent, so that they can be
    // put back exactly.
    opened.emplace_back(work, fs::status(work).permissions());
    fs::permissions(work, fs::perms::all, fs::perm_options::add);
    // Another user needs the execute right on every folder along the path to reach the work
    // folder. For /tmp/a/b, b is opened fully, a gets execute for others, and the walk stops at
    // /tmp.
    for (fs::path p = work.parent_path(); p != p.root_path() && p != "/tmp"; p = p.parent_path()) {
        opened.emplace_back(p, fs::status(p).permissions());
        fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
    }
    bvxtest::ReadOnlyFolder readOnly(folder);
    // The result comes back as a number: 0 only if the save was refused, the failure is
    // TARGET_NOT_WRITABLE and the error is EACCES. The && order matters, since the last two mean
    // something only after writeFolder has run.
    const int denied = bvxtest::withoutWriteRights([&] {
        bvxpkg::PackageBuilder builder(target, nullptr, nullptr);
        return !builder.writeFolder(documentOf(model())) &&
                       builder.failure() == bvxpkg::PackageFailure::TARGET_NOT_WRITABLE && builder.writeError() == EACCES
                   ? 0
                   : 1;
    });
    // Without an option, fs::permissions replaces all the bits, so this undoes the additions
    // above.
    for (const auto& [p, perms] : opened)
        fs::permissions(p, perms);
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(bvxtest::folderSnapshot(folder), before);
}

// The two roads' orders of the model-view sections and "property", and the folder road's
// materials from the source's resource table when the export document holds none.
TEST(PackageRoads, TheFolderRoadPutsTheViewsBeforePropertyAndFallsBackOnTheSourceMaterials)
{
    DocumentBuilder b(GeometryForm::Buffers);
    const int root = b.addNode(L"Root");
    const int part = b.addNode(L"Part", root);
    b.setBox(root, P3(0, 0, 0), P3(1, 1, 0));
    b.setBox(part, P3(0, 0, 0), P3(1, 1, 0));
    b.addTriangles(part, {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)}, -1, b.addMaterial(1, 0, 0));
    // Without a view there might be no "mvnames" to compare with "property".
    b.addView(root, L"Front", {}, {});
    const bvxtest::TestDocument td = b.build();
    for (const bool folderRoad : {false, true}) {
        SCOPED_TRACE(folderRoad ? "folder road" : "archive road");
        const fs::path folder = fs::temp_directory_path() / (folderRoad ? "order-folder" : "order-archive");
        fs::remove_all(folder);
        fs::create_directories(folder);
        bvxpkg::PackageInput in;
        in.folder = bvxsys::fromUtf8(folder.string());
        in.source = documentOf(td);
        // Must outlive writePackageSections, because in.nodes points at the node map held by this
        // builder. The map is taken after build().
        bvxpkg::ExportDocumentBuilder builder(in.source, {});
        in.exported = builder.build();
        in.nodes = &builder.nodeMap();
        in.home = bvxmath::MatrixUtils::createIdentity();
        in.folderRoad = folderRoad;
        // An export document without materials of its own.
        const auto exportScene = bvx::schema<bvxsg::SCScene>(*in.exported);
        ASSERT_TRUE(exportScene);
        // Empties only the export document. The source keeps its red material, which the folder
        // road is then expected to write.
        exportScene->meshMaterials = {};
        const bvxpkg::WrittenSections w = bvxpkg::writePackageSections(in);
        ASSERT_TRUE(w.ok);
        std::vector<std::string> names;
        for (const auto& section : w.sections)
            names.push_back(bvxsys::toUtf8(section.path).substr(bvxsys::toUtf8(section.path).rfind('/') + 1));
        // A name that is not there gives names.size(). That is why both names are asserted to be
        // present before their positions are compared, and why "materials" is tested against the
        // size.
        const auto at = [&names](const char* name) {
            return std::find(names.begin(), names.end(), name) - names.begin();
        };
        ASSERT_LT(at("mvnames"), static_cast<long>(names.size()));
        ASSERT_LT(at("property"), static_cast<long>(names.size()));
        EXPECT_EQ(at("mvnames") < at("property"), folderRoad);
        // With no materials in the export document the archive road writes no such section, while
        // the folder road takes them from the source.
        EXPECT_EQ(at("materials") < static_cast<long>(names.size()), folderRoad);
    }
}

TEST(PackageRoads, ReadOptionsTakesTheKnownNamesInAnyCaseAndTheLastEntryWins)
{
    // Null preferences show the defaults, against which the changed options below are to be read.
    bvxpkg::PackageBuilder fresh(nullptr, nullptr);
    EXPECT_TRUE(fresh.options().exportHidden);
    EXPECT_TRUE(fresh.options().exportPmi);
    EXPECT_FLOAT_EQ(fresh.options().meshSize, 100.0f);
    EXPECT_FALSE(fresh.options().mobile2Format);

    // The lower case "export pmi" must still switch the PMI off, the second "Export Hidden
    // Component" must override the first, and the unknown name must change nothing.
    auto p = options({{L"export pmi", false}, {L"Export Hidden Component", false}, {L"Export Hidden Component", true},
                      {L"Something Else", false}});
    p->add(std::make_shared<bvxsg::BoolValue>(L"Export Model Views", false), nullptr); // not a check box: ignored
    // This option and BVX_MESH_SIZE are taken without a control, unlike the export boxes, which
    // count only with a check box.
    p->add(std::make_shared<bvxsg::BoolValue>(L"brimvex2_mobile_format", true), nullptr);
    // Only positive sizes are taken: 0 and -5 are passed over, 250 is kept, and the -1 added
    // afterwards does not displace it. The last entry wins only among valid ones.
    for (float size : {0.0f, -5.0f, 250.0f})
        p->add(std::make_shared<bvxsg::FloatValue>(L"BVX_MESH_SIZE", size), nullptr);
    p->add(std::make_shared<bvxsg::FloatValue>(L"BVX_MESH_SIZE", -1.0f), nullptr);
    // An entry without a value has to be skipped and must not end the reading of the options.
    p->add(nullptr, nullptr);
    bvxpkg::PackageBuilder builder(p, nullptr);
    EXPECT_FALSE(builder.options().exportPmi);
    EXPECT_TRUE(builder.options().exportHidden);
    EXPECT_TRUE(builder.options().exportModelViews);
    EXPECT_TRUE(builder.options().exportAttributes);
    EXPECT_TRUE(builder.options().mobile2Format);
    EXPECT_FLOAT_EQ(builder.options().meshSize, 250.0f);
}
