// Formats without a reader, files that do not match their extension, truncated and garbage
// files: each answers a status and a message in words, never a crash or a model.
#include "KitFixture.h"

#include <cstring>

namespace bvxcad::test {
namespace {

// One row of the table below: a file name whose extension picks the format, and the whole message
// expected. The message is compared as a full string, so a change to a format's name or to the
// wording fails here.
struct NoReaderCase {
    const char* name;
    const char* message;
};

// Every file gets the same meaningless content, so the format named in the answer can come only
// from the file name.
TEST_F(CadkitTest, FormatsWithoutAReaderAnswerNoReaderWithTheirName)
{
    // The two prt rows part by their suffix: a.prt answers NX, a.prt.3 answers Creo. A lookup by
    // the last extension alone would see just ".3" in the second. The mixed case of a.CATPart
    // beside the lower case of a.catproduct shows that case plays no part.
    const NoReaderCase cases[] = {
        {"a.CATPart", "Reading CATIA V5 files needs a reader that is not installed."},
        {"a.catproduct", "Reading CATIA V5 files needs a reader that is not installed."},
        {"a.model", "Reading CATIA V4 files needs a reader that is not installed."},
        {"a.cgr", "Reading CGR files needs a reader that is not installed."},
        {"a.prt", "Reading NX files needs a reader that is not installed."},
        {"a.prt.3", "Reading Creo files needs a reader that is not installed."},
        {"a.sldprt", "Reading SolidWorks files needs a reader that is not installed."},
        {"a.x_t", "Reading Parasolid files needs a reader that is not installed."},
        {"a.ipt", "Reading Inventor files needs a reader that is not installed."},
        {"a.par", "Reading Solid Edge files needs a reader that is not installed."},
        {"a._pd", "Reading CADDS files needs a reader that is not installed."},
        {"a.pkg", "Reading OneSpace Designer files needs a reader that is not installed."},
        {"a.3dm", "Reading Rhino files needs a reader that is not installed."},
        {"a.vda", "Reading VDA-FS files needs a reader that is not installed."},
        {"a.unv", "Reading I-DEAS files needs a reader that is not installed."},
        {"a.3dxml", "Reading 3DXML files needs a reader that is not installed."},
        {"a.prc", "Reading PRC files needs a reader that is not installed."},
        {"a.jt", "Reading JT files needs a reader that is not installed."},
    };
    for (const auto& c : cases) {
        const auto p = write(c.name, "anything");
        std::shared_ptr<const ModelFile> m;
        const Result r = load(p, m);
        EXPECT_EQ(r.status, Status::NoReader) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_FALSE(m) << c.name;
    }
}

// The version in the header line decides. A V1.0 header answers NoReader, as for a format nothing
// reads, while the broken V2.0 file in the next test must answer as a failed read or bad input.
TEST_F(CadkitTest, Vrml1IsNotSupported)
{
    std::shared_ptr<const ModelFile> m;
    const Result r = load(write("old.wrl", "#VRML V1.0 ascii\nSeparator { Cube {} }\n"), m);
    EXPECT_EQ(r.status, Status::NoReader);
    EXPECT_EQ(r.message, "VRML 1.0 is not supported");
    EXPECT_FALSE(m);
}

// The content is a std::string, where NoReaderCase has plain C strings, because some rows hold
// zero bytes, at which a C string would end.
struct BadCase {
    const char* name;
    std::string content;
};

TEST_F(CadkitTest, BrokenFilesFailCleanly)
{
    // A binary STL is an 80-byte header, a 4-byte little-endian triangle count and 50 bytes for
    // each triangle. These 84 bytes are the header and the count alone; byte 80 is the lowest of
    // the count, so setting it to 10 leaves 500 announced bytes missing.
    std::string truncatedBinaryStl(84, '\0');
    truncatedBinaryStl[80] = 10; // announces ten triangles, holds none
    // Rows with zero bytes give std::string a length: the 14 of cut.u3d keeps the zeros after the
    // letters U3D, which the constructor without a length would cut off. Each row has its own file
    // name, so no case overwrites the file of another.
    const BadCase cases[] = {
        {"empty.step", ""},
        {"text.step", "this is not a step file\n"},
        {"header-only.step", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\n"},
        {"garbage-data.step",
         "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=FOO(#2,#3;\n#2=;;;\nENDSEC;\nEND-ISO-10303-21;\n"},
        {"text.igs", "hello\n"},
        {"short.igs", std::string(72, ' ') + "S      1\n"},
        {"garbage.brep", "CASCADE Topology V1, (c) Matra-Datavision\nLocations 3\nrubbish\n"},
        {"tiny.stl", "abc"},
        {"truncated.stl", truncatedBinaryStl},
        {"broken-ascii.stl", "solid x\nfacet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0\n"},
        {"unclosed.stl",
         "solid x\nfacet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 1 0 0\n vertex 0 1 0\n "
         "endloop\nendfacet\n"},
        {"empty.stl", "solid x\nendsolid x\n"},
        {"text.wrl", "plain words\n"},
        {"broken.wrl",
         "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 "},
        {"garbage.obj", std::string("\x01\x02\x03\xff\xfe", 5)},
        {"broken.dae", "<?xml version=\"1.0\"?><COLLADA><library_geometries><geometry"},
        {"broken.3ds", std::string("\x4d\x4d\xff\xff\xff\x7f\x02\x00", 8)},
        {"notpdf.pdf", "hello"},
        {"empty.u3d", ""},
        {"text.u3d", "plain words\n"},
        {"cut.u3d", std::string("U3D\0\x24\0\0\0\0\0\0\0\0\0", 14)},
    };
    for (const auto& c : cases) {
        std::shared_ptr<const ModelFile> m;
        const Result r = load(write(c.name, c.content), m);
        // Either status passes, as the rows fail at different depths, from an empty file to a cut
        // geometry block. What is fixed for all of them is a message that is not empty and no
        // model.
        EXPECT_TRUE(r.status == Status::ReadFailed || r.status == Status::BadInput)
            << c.name << ": " << r.message;
        EXPECT_FALSE(r.message.empty()) << c.name;
        EXPECT_FALSE(m) << c.name;
    }
    // No file of this name is written. Here the status is exact: a missing file is ReadFailed, not
    // BadInput.
    std::shared_ptr<const ModelFile> m;
    EXPECT_EQ(load(file("missing.step"), m).status, Status::ReadFailed);
}

// A file is known by its first bytes where they plainly name a format: a STEP file under
// another model extension is read as STEP. Content without such a signature that does not fit
// its extension fails cleanly.
TEST_F(CadkitTest, ContentNotMatchingItsExtensionIsKnownByItsFirstBytesOrFails)
{
    ASSERT_EQ(engine::fixtures::writeBox(file("box.step"), {1, 2, 3}), "");
    for (const char* n : {"box.stl", "box.igs", "box.obj"}) {
        // copy_file without options throws when the target exists, so each name must be new in the
        // test's folder.
        std::filesystem::copy_file(file("box.step"), file(n));
        std::shared_ptr<const ModelFile> m;
        const Result r = load(file(n), m);
        EXPECT_EQ(r.status, Status::Ok) << n << ": " << r.message;
        // Ok alone could also come with an empty model, as it does for a plain PDF below, so the
        // box must show up as a root.
        EXPECT_TRUE(m && !m->roots.empty()) << n;
    }
    // tri.step holds a well-formed OBJ triangle and must still fail: OBJ text has no signature at
    // its start, so the extension decides and the STEP reader gets it. noise.stl is 87 characters,
    // more than the 84 bytes that come before a binary STL's first triangle, so its length alone
    // does not rule that form out.
    const struct {
        const char* name;
        const char* content;
    } wrong[] = {
        {"tri.step", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"noise.stl",
         "this is neither a binary nor an ASCII STL file, only some words in a row to fill it up "},
    };
    for (const auto& w : wrong) {
        std::shared_ptr<const ModelFile> m;
        const Result r = load(write(w.name, w.content), m);
        EXPECT_TRUE(r.status == Status::ReadFailed || r.status == Status::BadInput)
            << w.name << ": " << r.message;
        EXPECT_FALSE(m) << w.name;
    }
}

// A one-page PDF; with a kind, its page holds a 3D annotation with an 8-byte stream of it.
std::string pdf(const char* kind)
{
    // Without a kind both this entry and objects 4 and 5 are left out, so the page names no object
    // that the file lacks.
    std::string annots = kind ? " /Annots [4 0 R]" : "";
    std::string s = "%PDF-1.6\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                    "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]" +
        annots + " >> endobj\n";
    // The stream is the kind filled up with '#' to the 8 bytes /Length gives: "U3D" becomes
    // "U3D#####". A kind must have at most eight characters, as the number of '#' is an unsigned
    // difference.
    if (kind)
        s += "4 0 obj << /Type /Annot /Subtype /3D /Rect [0 0 100 100] /3DD 5 0 R >> endobj\n"
             "5 0 obj << /Type /3D /Subtype /" +
            std::string(kind) + " /Length 8 >> stream\n" + std::string(kind) +
            std::string(8 - std::strlen(kind), '#') + "\nendstream endobj\n";
    // No cross-reference table is written, so a reader has to find the objects without one.
    return s + "trailer << /Root 1 0 R >>\n%%EOF\n";
}

TEST_F(CadkitTest, PdfGivesItsThreeDStreamsOrAnEmptyModel)
{
    std::shared_ptr<const ModelFile> m;
    EXPECT_EQ(load(write("plain.pdf", pdf(nullptr)), m).status, Status::Ok);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->roots.empty());
    std::vector<Stream3D> streams;
    EXPECT_EQ(kit->pdf3DStreams(file("plain.pdf"), streams).status, Status::Ok);
    EXPECT_TRUE(streams.empty());

    struct Case {
        const char* kind;
        Stream3D::Kind expected;
        Status status;
        const char* message;
    };
    // The order of the cases matters for the reused variables. At the first case m still holds the
    // plain PDF's model, and at the second streams holds the U3D stream, so the checks for a null
    // model and an empty list also show that a call clears what the caller passed in.
    for (const Case c :
         {Case{"U3D", Stream3D::U3d, Status::ReadFailed,
               "The U3D data is damaged: the file does not start with a U3D file header."},
          Case{"PRC", Stream3D::Prc, Status::NoReader, "Reading PRC files needs a reader that is not installed."}}) {
        const auto p = write(std::string("model-") + c.kind + ".pdf", pdf(c.kind));
        const Result r = load(p, m);
        EXPECT_EQ(r.status, c.status) << c.kind;
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(m);
        const Result s = kit->pdf3DStreams(p, streams);
        if (c.status == Status::NoReader) {
            // A stream no reader reads is not given out: the answer is the same as the open's.
            EXPECT_EQ(s.status, Status::NoReader) << c.kind;
            EXPECT_EQ(s.message, c.message);
            EXPECT_TRUE(streams.empty()) << c.kind;
            continue;
        }
        ASSERT_EQ(s.status, Status::Ok) << c.kind;
        ASSERT_EQ(streams.size(), 1u) << c.kind;
        EXPECT_EQ(streams[0].kind, c.expected);
        // The stream comes out as it stands in the file, without being judged: the same eight
        // bytes that load calls damaged are handed over here with Ok.
        EXPECT_EQ(std::string(streams[0].bytes.begin(), streams[0].bytes.end()),
                  std::string(c.kind) + std::string(8 - std::strlen(c.kind), '#'));
    }
    // A damaged PDF fails in words.
    const Result r = load(write("damaged.pdf", "%PDF-1.6\n1 0 obj << /Type /Catalog /Pages 9 0 R"), m);
    // The text breaks off inside the catalog, which names a page tree, object 9, that the file
    // does not hold. Just "not Ok" is asked for, whatever the failing status is.
    EXPECT_NE(r.status, Status::Ok);
    EXPECT_FALSE(r.message.empty());
}

} // namespace
} // namespace bvxcad::test
