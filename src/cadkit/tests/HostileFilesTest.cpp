// Files made to hurt the reader: names that lead out of the model's folder, FIFOs and devices in
// their place, broken content. Each gives a clear answer, reads nothing outside the folder, and
// the kit reads the next good file afterwards.
#include "KitFixture.h"

#include "cadkit/engine/References.h"
#include "cadkit/u3d/Fixtures.h"
#include "platform/Limits.h"
#include "platform/Registry.h"
#include "platform/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <functional>

namespace bvxcad::test {
namespace {

namespace fs = std::filesystem;

// A scratch tree: root/model holds the model, root/outside what it must never read.
class HostileFiles : public CadkitTest {
protected:
    // The process id in root's name keeps two test processes running at once out of each other's
    // tree. model and outside are siblings, so "../outside/..." seen from the model's folder leads
    // to files that really exist.
    fs::path root, model, outside;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("hostile-" + std::to_string(::getpid()));
        // A tree left by an ended process with the same id has to go first: mkfifo and
        // create_symlink fail on a name that is already there.
        fs::remove_all(root);
        model = root / "model";
        outside = root / "outside";
        fs::create_directories(model / "Maps");
        fs::create_directories(outside);
        // The content is a marker word. The tests look for SECRET in messages and pictures to tell
        // whether this file was read.
        put(outside / "secret.jpg", "SECRET");
        // A well-formed library, so that reading it would work and show: its pure red would turn
        // up among the model's colours, where hasColour looks for it.
        put(outside / "lib.mtl", "newmtl red\nKd 1 0 0\nmap_Kd secret.jpg\n");
    }
    // remove_all deletes a symbolic link itself and does not follow it, so the links to /dev/zero
    // and to the outside folder do not lead it away from the tree.
    void TearDown() override { fs::remove_all(root); }

    // The files below this process's private temporary folder (a reader's folder included),
    // but for the folders' owner marks.
    static std::size_t tempFiles()
    {
        // The error_code forms keep a missing folder from throwing: ec is set, the loop does not
        // start and the count is 0.
        std::size_t n = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(bvxsys::privateTempDir(), ec);
             !ec && it != fs::end(it); it.increment(ec))
            n += it->is_regular_file() && it->path().filename() != ".owner" ? 1 : 0;
        return n;
    }

    static void put(const fs::path& p, const std::string& content)
    {
        // The unnamed stream is closed at the end of the statement, so the content is written out
        // before the caller opens the file. An existing file is replaced, which lets cases use a
        // name again.
        std::ofstream(p, std::ios::binary) << content;
    }

    // A triangle OBJ with the given material lines before it.
    fs::path obj(const std::string& name, const std::string& head)
    {
        // The head comes before the face so that its usemtl is in force when the face is read.
        // Each corner has a texture coordinate, so a texture map has something to apply to.
        put(model / name, head + "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
        return model / name;
    }
    fs::path objWithTexture(const std::string& texture)
    {
        // The colour is grey, so this material cannot be taken for the red one of the outside
        // library.
        put(model / "t.mtl", "newmtl t\nKd 0.5 0.5 0.5\nmap_Kd " + texture + "\n");
        return obj("t.obj", "mtllib t.mtl\nusemtl t\n");
    }
};

std::string bytesOf(const Picture& p) { return std::string(p.bytes.begin(), p.bytes.end()); }

// A one-page PDF whose 3D annotation holds a stream of `subtype` (U3D, PRC) of the bytes given,
// packed, with the length its dictionary gives (the packed size when empty).
std::string pdfWithPacked3d(const char* subtype, const std::vector<unsigned char>& bytes,
                            const std::string& length = {}, bool pack = true)
{
    // compressBound gives room for the worst case. compress2 then sets packedSize to the bytes
    // really used, so the vector stays longer than its data and packedSize, not packed.size(), is
    // the length to go by.
    uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<unsigned char> packed(packedSize);
    if (pack)
        EXPECT_EQ(compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), 9),
                  Z_OK);
    else
        packed.assign(bytes.begin(), bytes.end()), packedSize = static_cast<uLongf>(bytes.size());
    // The given length goes into the dictionary as text and is not checked, so a test can state
    // one that is too short, too long or negative. The /Filter entry is there just for packed
    // data; plain bytes follow without it.
    std::string pdf =
        "%PDF-1.6\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Annots [4 0 R] >> endobj\n"
        "4 0 obj << /Type /Annot /Subtype /3D /Rect [0 0 100 100] /3DD 5 0 R >> endobj\n"
        "5 0 obj << /Type /3D /Subtype /" +
        std::string(subtype) + (pack ? " /Filter /FlateDecode" : "") + " /Length " +
        (length.empty() ? std::to_string(packedSize) : length) + " >> stream\n";
    // The size is passed along because the data may hold zero bytes, at which an append of a plain
    // C string would stop.
    pdf.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    return pdf + "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}
// The same of `bytes` zero bytes.
std::string pdfWithPacked3d(const char* subtype, std::size_t bytes)
{
    // Zeros deflate about a thousandfold, so 40 MB of them make a PDF of roughly 40 KB.
    return pdfWithPacked3d(subtype, std::vector<unsigned char>(bytes, 0));
}
std::string pdfWithPackedU3d(std::size_t bytes) { return pdfWithPacked3d("U3D", bytes); }

bool hasColour(const ModelFile& m, const Vec3& rgb)
{
    // Each channel may differ by less than 1e-6, so a colour that was rounded on its way still
    // matches. A model without colours gives false.
    for (const Vec3& c : m.graphics.colours)
        if (std::abs(c[0] - rgb[0]) < 1e-6 && std::abs(c[1] - rgb[1]) < 1e-6 &&
            std::abs(c[2] - rgb[2]) < 1e-6)
            return true;
    return false;
}

TEST_F(HostileFiles, NamedFilesAreLookedUpInsideTheModelsFolderOnly)
{
    put(model / "inside.jpg", "INSIDE");
    put(model / "Maps" / "Sub.png", "SUB");
    put(model / "upper.jpg", "LOWER-ON-DISK");
    // These three names lie inside the model's folder but their targets do not. A lookup that
    // judged just the text of a path would accept them; it has to follow the links to refuse them.
    fs::create_symlink(outside / "secret.jpg", model / "link.jpg");
    fs::create_symlink(outside, model / "linkdir");
    fs::create_symlink("/dev/zero", model / "zero.jpg");
    const std::string abs = outside.string();
    // The path expected, relative to the model's folder, or nullopt when the lookup must find
    // nothing.
    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    // A name that leads elsewhere is tried once more by its last part, in the model's folder. So
    // "../outside/inside.jpg" gives model/inside.jpg although outside has no such file, and
    // "../outside/secret.jpg" gives nothing although outside has one, because the model's folder
    // holds no secret.jpg.
    const std::vector<Case> cases = {
        {"inside.jpg", "inside.jpg"},
        {"./Maps/../inside.jpg", "inside.jpg"},
        {"Maps/Sub.png", "Maps/Sub.png"},
        {"Maps\\Sub.png", "Maps/Sub.png"},
        {"MAPS/SUB.PNG", "Maps/Sub.png"}, // a name stored in upper case
        {"UPPER.JPG", "upper.jpg"},
        {model.string() + "/Maps/Sub.png", "Maps/Sub.png"}, // absolute, inside the folder
        {abs + "/inside.jpg", "inside.jpg"},                // absolute elsewhere: by base name
        {"../outside/inside.jpg", "inside.jpg"},            // climbing out: by base name
        {"C:\\models\\textures\\inside.jpg", "inside.jpg"},
        {"file://" + abs + "/inside.jpg", "inside.jpg"},
        {abs + "/secret.jpg", std::nullopt},
        {"../outside/secret.jpg", std::nullopt},
        {"../../../../../../etc/passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"link.jpg", std::nullopt}, // a link out of the folder
        {"linkdir/secret.jpg", std::nullopt},
        {"zero.jpg", std::nullopt},
        {"/dev/zero", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
    };
    // The lookup answers with links resolved, so the expected paths start from the canonical
    // folder. Built from model itself they would differ wherever the temporary folder is reached
    // through a link.
    const fs::path real = fs::canonical(model);
    for (const Case& c : cases) {
        const std::optional<fs::path> got = engine::findReferenced(model, c.name);
        if (c.found) {
            EXPECT_EQ(got, std::optional<fs::path>(real / *c.found)) << c.name;
        } else {
            // The message is put together just when the check fails, which is when got holds a
            // path, so reading it there is valid.
            EXPECT_FALSE(got) << c.name << " -> " << got->string();
        }
    }
}

TEST_F(HostileFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would not return.
    ASSERT_EQ(::mkfifo((model / "fifo").c_str(), 0600), 0);
    put(model / "small", "abc");
    struct Case {
        fs::path path;
        std::uint64_t limit;
        engine::ReadRefusal why;
    };
    // The limit is inclusive: the three bytes of "abc" pass with a limit of 3 and are TooLarge
    // with 2. A folder is refused as NotAFile like the FIFO and the device, while a name that does
    // not exist has an answer of its own.
    const std::vector<Case> cases = {
        {model / "small", 3, engine::ReadRefusal::None},
        {model / "small", 2, engine::ReadRefusal::TooLarge},
        {model / "fifo", 100, engine::ReadRefusal::NotAFile}, // would block for ever
        {"/dev/zero", 100, engine::ReadRefusal::NotAFile},    // would never end
        {model, 100, engine::ReadRefusal::NotAFile},
        {model / "missing", 100, engine::ReadRefusal::Missing},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine::readRegularFile(c.path, c.limit, bytes), c.why) << c.path;
        // A refusal hands over no bytes at all, not even those that would fit the limit. The 3 is
        // the length of "abc", the one content that is read.
        EXPECT_EQ(bytes.size(), c.why == engine::ReadRefusal::None ? 3u : 0u) << c.path;
    }
}

// A minimal 3DS file: one triangle with texture coordinates and a material whose texture map
// has the given name.
std::string threeDs(const std::string& textureName)
{
    // Low byte first: 0x4110 is written as 10 41.
    auto u16 = [](std::string& s, unsigned v) {
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    };
    // The four bytes are copied as they lie in memory, so the order matches that of u16 on a
    // little-endian machine.
    auto f32 = [](std::string& s, float v) {
        char b[4];
        std::memcpy(b, &v, 4);
        s.append(b, 4);
    };
    // A chunk is a 2-byte id, a 4-byte little-endian length and the body. The length counts these
    // six bytes too: a body of 10 bytes gives 16. Chunks nest by passing finished ones as the
    // body, so the inner ones are built first and the lengths come out right.
    auto chunk = [&](unsigned id, const std::string& body) {
        std::string s;
        u16(s, id);
        const std::uint32_t n = static_cast<std::uint32_t>(6 + body.size());
        for (int i = 0; i < 4; ++i)
            s += char((n >> (8 * i)) & 0xFF);
        return s + body;
    };
    // The length 4 keeps the closing zero in the string. The same four bytes name the material
    // here and open the face group below; this shared name is what ties the texture to the
    // triangle.
    const std::string name("mat\0", 4);
    const std::string material =
        chunk(0xAFFF, chunk(0xA000, name) + chunk(0xA200, chunk(0xA300, textureName + '\0')));
    std::string verts, faces, uvs, group = name;
    u16(verts, 3);
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        f32(verts, v);
    u16(uvs, 3);
    for (float v : {0.f, 0.f, 1.f, 0.f, 0.f, 1.f})
        f32(uvs, v);
    // After the material's name the group holds a count of one and the index 0, the only face.
    u16(group, 1);
    u16(group, 0);
    // One face: the corners 0, 1 and 2, then one more word of 0 that completes its record.
    u16(faces, 1);
    for (unsigned v : {0u, 1u, 2u, 0u})
        u16(faces, v);
    // The group chunk goes inside the face chunk, behind the list of faces, and not beside it.
    const std::string mesh = chunk(
        0x4100, chunk(0x4110, verts) + chunk(0x4140, uvs) + chunk(0x4120, faces + chunk(0x4130, group)));
    const std::string object = chunk(0x4000, std::string("tri\0", 4) + mesh);
    return chunk(0x4D4D, chunk(0x3D3D, material + object));
}

// Each hostile model gives its answer; no picture holds what lies outside the folder, and the
// good file opens afterwards.
TEST_F(HostileFiles, HostileModelsGiveAClearAnswerAndTheNextFileOpens)
{
    const fs::path good = file("hostile-good.step");
    ASSERT_EQ(engine::fixtures::writeBox(good, {1, 2, 3}), "");
    ASSERT_EQ(::mkfifo((model / "fifo.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((model / "fifo.mtl").c_str(), 0600), 0);
    fs::create_symlink(outside / "secret.jpg", model / "link.jpg");
    fs::create_symlink(outside / "lib.mtl", model / "link.mtl");
    const std::string abs = outside.string();
    const std::string triangleVrml = "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { "
                                     "point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1] } }\n";
    struct Case {
        std::string name;
        // Writes the case's files and returns the path to load. It runs right before each load,
        // not when the table is built, because the cases share names such as m.obj, t.mtl and
        // in.wrl.
        std::function<fs::path()> make;
        Status status;
        std::string picture; // the one picture expected ("" none)
        // An empty text accepts any message, as find("") gives 0 and not npos.
        std::string message; // a part of the message
    };
    const std::vector<Case> cases = {
        {"absolute texture",
         [&] {
             // A file of the same name inside the folder lets the fallback by base name succeed.
             // The two contents differ, so a picture reading INSIDE shows which of the two was
             // opened.
             put(model / "secret.jpg", "INSIDE");
             return objWithTexture(abs + "/secret.jpg");
         },
         Status::Ok, "INSIDE", ""},
        {"climbing texture", [&] { return objWithTexture("../../../../outside/secret.jpg"); }, Status::Ok, "",
         ""},
        {"texture linked out", [&] { return objWithTexture("link.jpg"); }, Status::Ok, "", ""},
        {"FIFO texture", [&] { return objWithTexture("fifo.jpg"); }, Status::Ok, "", ""},
        {"device texture", [&] { return objWithTexture("/dev/zero"); }, Status::Ok, "", ""},
        {"climbing material library", [&] { return obj("m.obj", "mtllib ../outside/lib.mtl\nusemtl red\n"); },
         Status::Ok, "", ""},
        {"material library linked out", [&] { return obj("m.obj", "mtllib link.mtl\nusemtl red\n"); },
         Status::Ok, "", ""},
        {"FIFO material library", [&] { return obj("m.obj", "mtllib fifo.mtl\n"); }, Status::Ok, "", ""},
        {"device material library", [&] { return obj("m.obj", "mtllib /dev/zero\n"); }, Status::Ok, "", ""},
        {"broken material library",
         [&] {
             // The marker stands where a number belongs. A message that quoted the bad word would
             // contain SECRET and fail the check in the loop, so file content must not get into
             // messages.
             put(model / "b.mtl", "newmtl b\nKd SECRETWORD 0 0\n");
             return obj("m.obj", "mtllib b.mtl\nusemtl b\n");
         },
         Status::ReadFailed, "", "could not be read"},
        {"3DS texture in upper case",
         [&] {
             put(model / "image1.jpg", "PICTURE");
             put(model / "tri.3ds", threeDs("IMAGE1.JPG"));
             return model / "tri.3ds";
         },
         Status::Ok, "PICTURE", ""},
        {"3DS texture climbing out",
         [&] {
             put(model / "tri.3ds", threeDs("../outside/secret.jpg"));
             return model / "tri.3ds";
         },
         Status::Ok, "", ""},
        {"VRML inline climbing out",
         [&] {
             // The inlined file exists and is well formed, so the refusal is about where it lies.
             // Other than a texture or material library that is not found, which leaves the model
             // readable, a missing inline fails the whole read.
             put(outside / "tri.wrl", triangleVrml);
             put(model / "in.wrl", "#VRML V2.0 utf8\nInline { url \"../outside/tri.wrl\" }\n");
             return model / "in.wrl";
         },
         Status::ReadFailed, "", "the file \"../outside/tri.wrl\" it names is not in its folder"},
        {"VRML inline named absolutely, found by base name",
         [&] {
             put(model / "inner.wrl", triangleVrml);
             put(model / "in.wrl", "#VRML V2.0 utf8\nInline { url [ \"" + abs + "/inner.wrl\" ] }\n");
             return model / "in.wrl";
         },
         Status::Ok, "", ""},
        {"VRML nested 1,000 deep",
         [&] {
             // The 1,000 groups are opened and none is closed. The answer has to be the depth, not
             // the missing brackets, so the nesting must be stopped on the way down.
             std::string deep = "#VRML V2.0 utf8\n";
             for (int i = 0; i < 1000; ++i)
                 deep += "Group { children [ ";
             put(model / "deep.wrl", deep + "\n");
             return model / "deep.wrl";
         },
         Status::ReadFailed, "", "nested too deep"},
    };
    auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    // Both kits must give the same answers: the fixture's kit, which reads in this process, and
    // the one that hands the file to a reader process. The files are made anew for each load.
    for (Kit* k : {kit.get(), reader.get()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (k == kit.get() ? " in this process" : " in a reader process"));
            std::shared_ptr<const ModelFile> m;
            const Result r = k->load(c.make(), {}, nullptr, m);
            EXPECT_EQ(r.status, c.status) << r.message;
            EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
            EXPECT_EQ(r.message.find("SECRET"), std::string::npos) << r.message;
            if (m) {
                EXPECT_FALSE(hasColour(*m, {1, 0, 0})); // the outside library's material
                std::vector<std::string> pictures;
                for (const Picture& p : m->graphics.pictures)
                    pictures.push_back(bytesOf(p));
                // The whole list is compared, so a refused texture must leave no entry behind, not
                // even an empty picture.
                EXPECT_EQ(pictures,
                          c.picture.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{c.picture});
            }
            // Asked of the same kit after each case, so a kit left unusable by one file shows up
            // at that file.
            std::shared_ptr<const ModelFile> next;
            EXPECT_EQ(k->load(good, {}, nullptr, next).status, Status::Ok);
            // The first case puts this file into the model's folder. Left there, it would be found
            // by base name in the later cases that climb to ../outside/secret.jpg, and these
            // expect no picture. For the other cases there is nothing to remove, which is no
            // error.
            fs::remove(model / "secret.jpg");
        }
    }
}

// A PDF whose 3D stream unpacks to 40 MB from a few kilobytes: its kind is known without
// unpacking it, and its data is unpacked only within the limit.
TEST_F(HostileFiles, AFlateBombInAPdfIsNotUnpackedPastTheLimit)
{
    // The limit is written before the reader kit is made, so its processes start with it in place.
    // The fixture's kit exists already and has to notice the change.
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ReaderStreamMaxMB", 16));
    // 40 MB unpacked against a limit of 16 MB, while the packed stream lies far below it: a check
    // of the file's size or of /Length would let it pass.
    put(model / "bomb.pdf", pdfWithPackedU3d(40u << 20));
    auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (Kit* k : {kit.get(), reader.get()}) {
        SCOPED_TRACE(k == kit.get() ? "in this process" : "in a reader process");
        std::shared_ptr<const ModelFile> m;
        const Result r = k->load(model / "bomb.pdf", {}, nullptr, m);
        EXPECT_EQ(r.status, Status::ReadFailed);
        EXPECT_NE(r.message.find("larger than the limit of 16 MB"), std::string::npos) << r.message;
        EXPECT_FALSE(m);
        std::vector<Stream3D> streams;
        const Result s = k->pdf3DStreams(model / "bomb.pdf", streams);
        EXPECT_EQ(s.status, Status::ReadFailed);
        EXPECT_NE(s.message.find("larger than the limit of 16 MB"), std::string::npos) << s.message;
        EXPECT_TRUE(streams.empty());
        // Checked after both calls, so data unpacked up to the limit must not stay behind as a
        // file when the read is given up.
        EXPECT_EQ(tempFiles(), 0u);
    }
    // Takes the 16 MB limit back, so that it does not hold for tests that run later.
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ReaderStreamMaxMB", 0));
}

// A PDF's U3D stream is read whatever length its dictionary gives (the stream ends at its end
// marker), in this process and in a reader, and the unpacked data leaves no file behind.
TEST_F(HostileFiles, APdfsU3dStreamIsReadWhateverItsLengthSaysAndLeavesNoFile)
{
    const std::vector<std::uint8_t> u3d = u3d::fixtures::placedBoxes(3);
    const std::vector<unsigned char> bytes(u3d.begin(), u3d.end());
    // The size of the whole PDF, a little more than its packed stream. A hundred times that is a
    // length that points far past the end of the packed file.
    const std::size_t packed = pdfWithPacked3d("U3D", bytes).size();
    auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (const bool pack : {true, false})
        for (const std::string& length : {std::string(), std::string("10"), std::to_string(packed * 100),
                                          std::string("-5"), std::to_string(bytes.size() + 40)}) {
            SCOPED_TRACE("length " + (length.empty() ? std::string("as packed") : length) +
                         (pack ? " packed" : " plain"));
            put(model / "boxes.pdf", pdfWithPacked3d("U3D", bytes, length, pack));
            for (Kit* k : {kit.get(), reader.get()}) {
                SCOPED_TRACE(k == kit.get() ? "in this process" : "in a reader process");
                std::shared_ptr<const ModelFile> m;
                const Result r = k->load(model / "boxes.pdf", {}, nullptr, m);
                ASSERT_EQ(r.status, Status::Ok) << r.message;
                ASSERT_TRUE(m);
                ASSERT_EQ(m->roots.size(), 1u);
                // One son for each of the three boxes placed, so a stream cut short by a wrong
                // length cannot pass with part of the model.
                EXPECT_EQ(m->roots[0]->sons.size(), 3u);
                // The model is still held here, so it must not depend on a temporary file that
                // goes away later.
                EXPECT_EQ(tempFiles(), 0u);
            }
        }
}

// A PDF of a few kilobytes whose PRC stream inflates to many megabytes: the viewer takes none of
// its bytes, as no PRC reader is installed, and says so.
TEST_F(HostileFiles, AThreeDStreamNoReaderReadsIsNotCopiedIntoTheViewer)
{
    put(model / "prc.pdf", pdfWithPacked3d("PRC", 12u << 20));
    auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    std::vector<Stream3D> streams;
    // Asked of the reader kit alone, as here the bytes would have to cross from the reader process
    // into this one.
    const Result r = reader->pdf3DStreams(model / "prc.pdf", streams);
    EXPECT_EQ(r.status, Status::NoReader) << r.message;
    EXPECT_EQ(r.message, "Reading PRC files needs a reader that is not installed.");
    EXPECT_TRUE(streams.empty());
}

// A PRC stream that would unpack far past the limit is never unpacked, in this process or in a
// reader: the answer is that no reader reads it, not that it is too large.
TEST_F(HostileFiles, AThreeDStreamNoReaderReadsIsNotUnpacked)
{
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ReaderStreamMaxMB", 16));
    // The size and limit are those of the U3D bomb above; just the kind differs. There the answer
    // is ReadFailed with the limit in its message, here NoReader, so the kind has to be judged
    // before the size.
    put(model / "prc-bomb.pdf", pdfWithPacked3d("PRC", 40u << 20));
    auto reader = engine::makeReaderKit(fs::path(BVX_BIN_DIR) / "bvx-kit-reader");
    for (Kit* k : {kit.get(), reader.get()}) {
        SCOPED_TRACE(k == kit.get() ? "in this process" : "in a reader process");
        std::vector<Stream3D> streams;
        const Result s = k->pdf3DStreams(model / "prc-bomb.pdf", streams);
        EXPECT_EQ(s.status, Status::NoReader) << s.message;
        EXPECT_EQ(s.message, "Reading PRC files needs a reader that is not installed.");
        EXPECT_TRUE(streams.empty());
        std::shared_ptr<const ModelFile> m;
        // Opening the file must give the same status and words as asking for its streams.
        const Result r = k->load(model / "prc-bomb.pdf", {}, nullptr, m);
        EXPECT_EQ(r.status, Status::NoReader) << r.message;
        EXPECT_EQ(r.message, "Reading PRC files needs a reader that is not installed.");
        EXPECT_FALSE(m);
    }
    // Puts the setting back to 0, as after the U3D bomb, so the small limit ends with this test.
    ASSERT_TRUE(bvxsys::RegistryKey::open(bvxsys::kLimitsKey).writeNumber(L"ReaderStreamMaxMB", 0));
}

} // namespace
} // namespace bvxcad::test
