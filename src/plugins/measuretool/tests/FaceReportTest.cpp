// The face report: the CSV against a golden text, the pictures beside it, the user's face
// visibility afterwards, and the cases where nothing may be written.
#include "FaceReport.h"

#include "MeasureDocument.h"
#include "ReportTexts.h"

#include "data/SCInfo.h"
#include "testsupport/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace bvxmeasure {
namespace {

namespace fs = std::filesystem;
using measuretest::V3;

// The text lookup handed to the writeFaceReport calls below; it only forwards the id to the shared
// test texts, and the golden CSV is compared against a report built with it.
std::wstring english(unsigned int id) { return measuretest::reportText(id); }

// Reads in binary mode so that the CSV's "\r\n" line ends reach the comparison unchanged. A file
// that does not exist gives an empty string, so a missing CSV or picture fails its comparison with
// a text instead of throwing.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Three nodes below the root: a plate with two square faces (sides 0.5 and 0.25 m, the first
// bounded by four straight edges), a node without faces, and one face under a name a
// spreadsheet would take for a formula. Lengths in millimetres.
struct ReportModel
{
    // Builds geometry and topology first, then corrects the edges, fills the runtime table and
    // last assembles the document. Tests may still change td, measure or the unit afterwards,
    // because they share these objects with the document.
    ReportModel()
    {
        bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Buffers);
        // Ids follow the order of the addNode calls: the root is 0, the plate 1, "Bare" 2 and the
        // formula node 3. The golden CSV and the tests that name nodes by number depend on this
        // order.
        const int root = b.addNode(L"Root");
        const int plate = b.addNode(L"Plate, \"big\"", root);
        b.addNode(L"Bare", root);
        const int formula = b.addNode(L"=SUM(A1)", root);
        // Face ids run through the whole document, not per node: the plate has 0 and 1, the
        // formula node has 2. That is why the golden row of node 3 names face 2.
        const int f0 = b.addFace(plate);
        b.addTriangles(plate, measuretest::square(0, 0, 0, 0.5f), f0);
        // Only face 0 gets edges. With four of 0.5 m its perimeter is 2 m, or 2000 mm, while faces
        // 1 and 2 have nothing to add up and report 0.000000.
        for (int k = 0; k < 4; ++k)
            edges.push_back(b.addEdge(plate, f0));
        const int f1 = b.addFace(plate);
        b.addTriangles(plate, measuretest::square(1, 0, 0, 0.25f), f1);
        const int f2 = b.addFace(formula);
        b.addTriangles(formula, measuretest::square(0, 2, 0, 0.5f), f2);
        td = b.build();
        // Each edge is edited as a local copy, so it has to be put back with setValue; without
        // that the length would never reach the table.
        for (int e : edges) {
            bvxsg::Edge edge = td.topo->edges.getValue(e);
            edge.kind = bvxsg::Edge::KIND_LINE;
            edge.extent = 0.5f;
            td.topo->edges.setValue(e, edge);
        }
        // Fills the runtime table from the finished topology. Its faceVisible column, one entry
        // per face, is what the picture tests change and compare.
        bvxsgutils::DataTools::populateRuntime(td.res, td.topo, td.pmi, td.rt, td.info->rootNode, -1);
        // The comma in the name makes the first line of the report need quoting.
        td.info->setFile(L"/m/p,1.step");
        doc = std::make_shared<bvx::DocumentImpl>();
        for (const auto& entry : td.schemas)
            doc->setSchema(entry.first, entry.second);
        measure = std::make_shared<bvxgl::SCMeasure>();
        // Unit 3 is millimetres, so the 0.5 m square becomes 500 x 500 = 250000 and the 0.25 m one
        // 250 x 250 = 62500.
        measure->m_settings->lengthUnit = 3;
        doc->setSchema(measure->type(), measure);
        // One fixed folder, emptied for each model, so files of an earlier test cannot satisfy or
        // spoil a check. Building a second ReportModel therefore also removes what was written for
        // the first.
        folder = fs::temp_directory_path() / "report";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    bvxtest::TestDocument td;
    // Ids of the four edges around face 0, kept because the constructor changes them after the
    // build.
    std::vector<int> edges;
    std::shared_ptr<bvx::DocumentImpl> doc;
    std::shared_ptr<bvxgl::SCMeasure> measure;
    fs::path folder;
};

// The node's id and name stand only in the row of its first face; further faces leave both columns
// empty. A ",," row closes each node that has faces, the last one without a line end, and "Bare"
// gives no row at all. Quotes inside a name are doubled, and the name starting with "=" gets an
// apostrophe in front.
const char* const kGolden = "\"/m/p,1.step\" \r\n Face level Measurement Info\r\n"
                            "Node ID,Node Name,Face ID,Area,Perimeter,Source\r\n"
                            "1,\"Plate, \"\"big\"\"\",0,250000.000000,2000.000000,mesh\r\n"
                            ",,1,62500.000000,0.000000,mesh\r\n"
                            ",,\r\n"
                            "3,'=SUM(A1),2,250000.000000,0.000000,mesh\r\n"
                            ",,";

// Shows only the face in the document's own runtime table, as a picture drawn on the
// document itself would, and writes a stand-in picture.
class RecordingPictures : public FacePictures
{
public:
    // Shares the runtime table with the document, so the changes made by write() are the ones the
    // report has to undo.
    explicit RecordingPictures(std::shared_ptr<bvxsg::SCSceneRT> runtime) : m_runtime(std::move(runtime)) {}
    // Returning true counts the picture as drawn. The face must be a valid index into faceVisible,
    // which is not checked here.
    bool write(int face, const std::string& path) override
    {
        auto& bits = m_runtime->visibility.faceVisible;
        // Hides every face before showing one. Starting from shown, hidden, shown, three calls
        // would leave only face 2 visible if the report did not restore the column.
        std::fill(bits.begin(), bits.end(), false);
        bits[std::size_t(face)] = true;
        faces.push_back(face);
        // The text names the face, so a test can tell which face a file belongs to and whether an
        // older picture was replaced.
        std::ofstream(path) << "picture of " << face;
        return true;
    }
    // Faces in the order they were drawn; empty means that the report never asked for a picture.
    std::vector<int> faces;

private:
    std::shared_ptr<bvxsg::SCSceneRT> m_runtime;
};

// Gives every face of the document a boundary edge, as faces read from a B-rep have.
void boundFaces(bvxtest::TestDocument& td)
{
    // insert() gives the index of the new edge, which is then linked to face f. The edge stays at
    // its defaults, since its mere presence is what makes hasReportFaces() accept the face.
    for (int f = 0; f < td.topo->faces.size(); ++f)
        td.topo->faceEdges.addChild(f, td.topo->edges.insert(bvxsg::Edge()));
}

fs::path csvOfPieces()
{
    const fs::path csv = fs::temp_directory_path() / "pieces.csv";
    fs::remove(csv);
    return csv;
}

TEST(FaceReport, WritesTheGoldenCsvAndAPicturePerFace)
{
    ReportModel m;
    auto& bits = m.td.rt->visibility.faceVisible;
    ASSERT_EQ(bits.size(), 3u);
    bits[1] = false;  // the user hid a face
    // A copy is needed, because bits refers to the very column that the pictures overwrite.
    const std::vector<bool> before = bits;
    RecordingPictures pictures(m.td.rt);
    std::vector<int> progress;
    ReportCalls calls;
    // Returning true lets the report go on; CancelLeavesNoCsv covers the other answer.
    calls.progress = [&](int done, int total) {
        EXPECT_EQ(total, 3);
        progress.push_back(done);
        return true;
    };
    const fs::path csv = m.folder / "p.csv";
    ASSERT_EQ(writeFaceReport(m.doc, csv.string(), &pictures, calls, english), ReportStatus::WRITTEN);
    EXPECT_EQ(read(csv), kGolden);
    EXPECT_EQ(pictures.faces, (std::vector<int>{0, 1, 2}));
    // Three faces give four calls: one before anything is done, then one up to each finished face,
    // ending with done equal to total.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 2, 3}));
    for (int f : {0, 1, 2})
        EXPECT_EQ(read(m.folder / ("face" + std::to_string(f) + ".png")), "picture of " + std::to_string(f));
    EXPECT_EQ(bits, before) << "the user's face visibility is back";
    // Anything but CSV and PNG would be a temporary file that the report failed to remove.
    for (const auto& entry : fs::directory_iterator(m.folder))
        EXPECT_TRUE(entry.path().extension() == ".csv" || entry.path().extension() == ".png") << entry.path();
}

TEST(FaceReport, AreasInMetresKeepTheirDigits)
{
    ReportModel m;
    // Unit 0 is metres, where areas are small numbers. They are expected with seven significant
    // digits, 0.2500000 and 0.06250000, rather than with the six decimals of the millimetre
    // report.
    m.measure->m_settings->lengthUnit = 0;
    const fs::path csv = m.folder / "m.csv";
    // Null pictures ask for the CSV alone, and the result still counts as WRITTEN.
    ASSERT_EQ(writeFaceReport(m.doc, csv.string(), nullptr, ReportCalls(), english), ReportStatus::WRITTEN);
    const std::string text = read(csv);
    EXPECT_NE(text.find(",0,0.2500000,2.000000,mesh\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(",1,0.06250000,0.000000,mesh\r\n"), std::string::npos) << text;
}

TEST(FaceReport, CsvFields)
{
    // The apostrophe goes in before the quoting, so "=a,b" becomes '=a,b and is then quoted as a
    // whole. Only the first character decides: "a=b" stays as it is, while "-1" is marked although
    // it is a plain number. Text comes out as UTF-8, which makes two bytes, C3 BC, of the u with
    // umlaut.
    const struct { const wchar_t* text; const char* field; } cases[] = {
        {L"plain", "plain"},       {L"a,b", "\"a,b\""},         {L"say \"hi\"", "\"say \"\"hi\"\"\""},
        {L"two\nlines", "\"two\nlines\""}, {L"=1+2", "'=1+2"},   {L"+1", "'+1"},
        {L"-1", "'-1"},            {L"@cmd", "'@cmd"},          {L"=a,b", "\"'=a,b\""},
        {L"", ""},                 {L"Grün", "Gr\xC3\xBCn"},    {L"a=b", "a=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.text), c.field) << c.field;
}

TEST(FaceReport, ThePicturesOfTheRealRendererLeaveTheViewAsItWas)
{
    measuretest::MeasureDocument m;  // a renderer table without a drawing context
    // The cube's faces come without edges, and such a document would end as NO_FACES before any
    // picture was tried.
    boundFaces(m.td);
    auto& bits = m.td.rt->visibility.faceVisible;
    bits[2] = false;
    const std::vector<bool> before = bits;
    const fs::path csv = fs::temp_directory_path() / "cube.csv";
    // The temporary folder outlives the test run, so a picture left there would break the last
    // check.
    fs::remove(fs::temp_directory_path() / "face0.png");
    auto pictures = makeRendererPictures(m.doc);
    // Starts at a value that no count can have, so a report that leaves it untouched fails the
    // check for 6, one for each side of the cube.
    int missing = -1;
    // The CSV is written, and the report says that no picture could be drawn.
    ASSERT_EQ(writeFaceReport(m.doc, csv.string(), pictures.get(), {}, english, &missing),
              ReportStatus::PICTURES_MISSING);
    EXPECT_EQ(missing, 6);
    EXPECT_EQ(bits, before);
    EXPECT_NE(read(csv).find("\r\n1,Cube,0,"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "face0.png")) << "nothing drawn, no picture";
}

TEST(FaceReport, NothingIsWrittenWhenTheCsvCannotBeMade)
{
    ReportModel m;
    RecordingPictures pictures(m.td.rt);
    // The folder "missing" does not exist and the report must not create it. The failure has to
    // show before the first picture is drawn, or PNG files would lie there without their CSV.
    EXPECT_EQ(writeFaceReport(m.doc, (m.folder / "missing" / "p.csv").string(), &pictures, {}, english),
              ReportStatus::CANNOT_CREATE);
    EXPECT_TRUE(pictures.faces.empty());
    EXPECT_TRUE(fs::is_empty(m.folder));
}

// A CSV that cannot be written whole (the file size limit stands for a full disk) leaves the
// report that was there byte for byte, nothing beside it, and tells why; a link at the CSV's
// name is replaced, never written through.
TEST(FaceReport, AFailedCsvKeepsTheOldReportAndSaysWhy)
{
    ReportModel m;
    const fs::path csv = m.folder / "report.csv";
    std::ofstream(csv, std::ios::binary) << "the old report";
    // Taken after the old report is in place, so the later comparison covers its content as well
    // as any extra file.
    const auto before = bvxtest::folderSnapshot(m.folder);
    int error = 0;
    {
        // Twenty bytes are far fewer than the report needs, so writing starts and then breaks off.
        // The block keeps the limit away from the writes further down.
        bvxtest::FileSizeLimit limit(20);
        EXPECT_EQ(writeFaceReport(m.doc, csv.string(), nullptr, {}, english, nullptr, &error),
                  ReportStatus::CANNOT_CREATE);
    }
    // EFBIG is the error a write gives beyond the file size limit; it must arrive here unchanged
    // by the clean-up after the failure.
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(bvxtest::folderSnapshot(m.folder), before);

    // The link points at a file with known content. After the report linked.csv must be a regular
    // file and the victim unchanged, which shows that the name was replaced and its target not
    // opened.
    std::ofstream(m.folder / "victim.txt") << "victim";
    fs::create_symlink(m.folder / "victim.txt", m.folder / "linked.csv");
    ASSERT_EQ(writeFaceReport(m.doc, (m.folder / "linked.csv").string(), nullptr, {}, english), ReportStatus::WRITTEN);
    EXPECT_FALSE(fs::is_symlink(m.folder / "linked.csv"));
    EXPECT_EQ(read(m.folder / "victim.txt"), "victim");
}

TEST(FaceReport, AsksOnceBeforeReplacingPictures)
{
    ReportModel m;
    // Two pictures are in the way, yet the question may come only once per report.
    std::ofstream(m.folder / "face2.png") << "older";
    std::ofstream(m.folder / "face0.png") << "older";
    int asked = 0;
    ReportCalls calls;
    calls.replacePictures = [&asked] { return ++asked > 1; };  // no the first time, yes then
    const fs::path csv = m.folder / "p.csv";
    {
        // A recorder of its own, so that its empty list speaks for the declined run alone.
        RecordingPictures pictures(m.td.rt);
        EXPECT_EQ(writeFaceReport(m.doc, csv.string(), &pictures, calls, english), ReportStatus::DECLINED);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(pictures.faces.empty());
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_EQ(read(m.folder / "face2.png"), "older");
    }
    RecordingPictures pictures(m.td.rt);
    EXPECT_EQ(writeFaceReport(m.doc, csv.string(), &pictures, calls, english), ReportStatus::WRITTEN);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(read(m.folder / "face2.png"), "picture of 2");
}

TEST(FaceReport, CancelLeavesNoCsv)
{
    ReportModel m;
    const fs::path csv = m.folder / "p.csv";
    std::ofstream(csv) << "earlier report";
    ReportCalls calls;
    // Done counts 0 and 1 go on and 2 stops the report, so it is cancelled with some of the three
    // faces already handled.
    calls.progress = [](int done, int) { return done < 2; };
    RecordingPictures pictures(m.td.rt);
    EXPECT_EQ(writeFaceReport(m.doc, csv.string(), &pictures, calls, english), ReportStatus::CANCELLED);
    EXPECT_EQ(read(csv), "earlier report");
    int files = 0;
    // Pictures drawn before the cancel may stay and are not counted. What remains must be exactly
    // one file, the earlier p.csv.
    for (const auto& entry : fs::directory_iterator(m.folder))
        files += entry.path().extension() != ".png";
    EXPECT_EQ(files, 1) << "no temporary file left";
}

TEST(FaceReport, APathWithoutFolderPutsThePicturesInTheCurrentFolder)
{
    ReportModel m;
    // The current folder belongs to the whole process and is not set back, so other tests must not
    // rely on relative paths.
    ASSERT_EQ(::chdir(m.folder.c_str()), 0);
    RecordingPictures pictures(m.td.rt);
    // A bare file name has an empty parent path; the pictures must still get a usable path next to
    // the CSV.
    ASSERT_EQ(writeFaceReport(m.doc, "r.csv", &pictures, {}, english), ReportStatus::WRITTEN);
    EXPECT_TRUE(fs::exists(m.folder / "r.csv"));
    EXPECT_TRUE(fs::exists(m.folder / "face1.png"));
}

TEST(FaceReport, FacesOutsideTheTablesAreLeftOut)
{
    ReportModel m;
    m.td.topo->nodeFaces.addChild(2, 50);  // "Bare" names a face that does not exist
    // An index below the table on a node that also has a valid face: the bad entry goes and face 2
    // keeps its row.
    m.td.topo->nodeFaces.addChild(3, -1);
    const fs::path csv = m.folder / "p.csv";
    ASSERT_EQ(writeFaceReport(m.doc, csv.string(), nullptr, {}, english), ReportStatus::WRITTEN);
    // The golden text is unchanged, so "Bare" still counts as a node without faces although it now
    // names one.
    EXPECT_EQ(read(csv), kGolden);
}

TEST(FaceReport, MeshOnlyModelsWriteNothing)
{
    // Here the triangles belong to no face at all, the other way for a model to have nothing to
    // report.
    measuretest::MeasureDocument m(false);
    EXPECT_FALSE(hasReportFaces(m.doc));
    // A mesh file's pieces are faces without boundary edges (the STL road gives one such face).
    measuretest::MeasureDocument pieces;
    EXPECT_FALSE(hasReportFaces(pieces.doc));
    RecordingPictures none(pieces.td.rt);
    EXPECT_EQ(writeFaceReport(pieces.doc, csvOfPieces().string(), &none, {}, english), ReportStatus::NO_FACES);
    EXPECT_FALSE(fs::exists(csvOfPieces()));
    // The same document turns reportable once its faces have edges, so the edges alone make the
    // difference.
    boundFaces(pieces.td);
    EXPECT_TRUE(hasReportFaces(pieces.doc));
    const fs::path csv = fs::temp_directory_path() / "mesh.csv";
    RecordingPictures pictures(m.td.rt);
    // NO_FACES has to be found before the CSV is created and before the first picture, as the next
    // two checks show.
    EXPECT_EQ(writeFaceReport(m.doc, csv.string(), &pictures, {}, english), ReportStatus::NO_FACES);
    EXPECT_FALSE(fs::exists(csv));
    EXPECT_TRUE(pictures.faces.empty());
    // One bounded face is enough: of this model's three faces only face 0 has edges.
    EXPECT_TRUE(hasReportFaces(ReportModel().doc));
}

} // namespace
} // namespace bvxmeasure
