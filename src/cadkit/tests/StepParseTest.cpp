// The STEP parse that reads the file in blocks gives the session the model the engine's own file
// reading gives: the same answer, the same records (ident, type and parameters as bound), the
// same checks and reported errors, and through the kit the same document and messages.
#include "KitFixture.h"

#include "cadkit/engine/StepParse.h"

#include <Interface_Check.hxx>
#include <Interface_EntityIterator.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <StepData_WriterLib.hxx>
#include <TCollection_AsciiString.hxx>
#include <XSControl_WorkSession.hxx>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>

namespace bvxcad::test {
namespace {

namespace fs = std::filesystem;

// What the engine reports while it reads: its information, warnings and failures.
class Reports : public Message_Printer {
public:
    Reports() { SetTraceLevel(Message_Info); }
    std::string text;

protected:
    void send(const TCollection_AsciiString& message, const Message_Gravity gravity) const override
    {
        if (gravity >= Message_Info)
            const_cast<Reports*>(this)->text += message.ToCString() + std::string("\n");
    }
};

std::string checkText(const Handle(Interface_Check) & check)
{
    std::string out;
    if (check.IsNull())
        return out;
    for (Standard_Integer i = 1; i <= check->NbFails(); ++i)
        out += std::string("fail: ") + check->CFail(i) + "\n";
    for (Standard_Integer i = 1; i <= check->NbWarnings(); ++i)
        out += std::string("warning: ") + check->CWarning(i) + "\n";
    return out;
}

struct Parsed {
    IFSelect_ReturnStatus status = IFSelect_RetVoid;
    std::string records; // header types, checks, then each entity's type, text and checks
    std::string reports;
    int entities = 0;
};

// Parses `path` in a session of its own, by the engine's ReadFile or in blocks.
Parsed parse(const fs::path& path, bool blocks)
{
    Parsed out;
    STEPControl_Reader reader;
    Handle(Reports) reports = new Reports;
    Message::DefaultMessenger()->AddPrinter(reports);
    out.status = blocks ? engine::parseStepFile(reader, path) : reader.ReadFile(path.string().c_str());
    Message::DefaultMessenger()->RemovePrinter(reports);
    out.reports = reports->text;
    const Handle(StepData_StepModel) model = Handle(StepData_StepModel)::DownCast(reader.WS()->Model());
    if (out.status != IFSelect_RetDone || model.IsNull())
        return out;
    out.entities = model->NbEntities();
    for (Interface_EntityIterator header = model->Header(); header.More(); header.Next())
        out.records += std::string("header ") + header.Value()->DynamicType()->Name() + "\n";
    out.records += checkText(model->GlobalCheck());
    // Entity by entity: the engine's writer sends a whole model of a broken file badly.
    const StepData_WriterLib library(Handle(StepData_Protocol)::DownCast(reader.WS()->Protocol()));
    for (Standard_Integer i = 1; i <= model->NbEntities(); ++i) {
        StepData_StepWriter writer(model);
        writer.SendEntity(i, library);
        std::ostringstream text;
        writer.Print(text);
        out.records += model->Value(i)->DynamicType()->Name() + std::string(" ") + text.str() +
                       checkText(model->Check(i, Standard_True)) + checkText(model->Check(i, Standard_False));
    }
    return out;
}

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small STEP file whose texts and comments cross the scanner's blocks: comments of every
// shape (over lines, with stars, quotes and semicolons inside, between parameters), strings
// with doubled quotes, control directives, backslashes and line breaks, many strings and a
// comment longer than a block, DOS line ends, tabs and NUL bytes, numbers in every spelling.
std::string textsFile()
{
    // Points named by texts of many lengths, so that some cross the blocks, and a comment token
    // of 12,000 stars (the scanner takes no token longer than its 16 KB buffer, read either way).
    std::string longComment = "/*" + std::string(12000, '*') + " ' ; #9=X(); ";
    for (int i = 0; i < 700; ++i)
        longComment += std::string(99, "-*'"[i % 3]) + "\n";
    longComment += "*/";
    std::string s = "ISO-10303-21;\r\nHEADER;\r\n/* a header comment\r\n over two lines ** with stars */\r\n"
                    "FILE_DESCRIPTION(('texts with ''quoted'' words, a\\\\ backslash'),'2;1');\n"
                    "FILE_NAME('texts.step','2026-12-28T12:00:00',('Author \\X2\\00E400F6\\X0\\'),"
                    "('Org'),'pre','sys','');\n"
                    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\n"
                    "DATA;\n";
    s += "#1=APPLICATION_CONTEXT('core data for automotive mechanical design processes');\n";
    s += "#2=PRODUCT_CONTEXT('',#1,'mechanical');\n";
    s += "#3=PRODUCT('P1','N ''q'' \\X2\\00E400F6\\X0\\ \\S\\e /* no */',"
         "'a text\nover two lines\r\nand three',(#2));\n";
    s += longComment + "\n";
    s += "#4=PRODUCT('P2','long texts','',(#2));\n";
    s += "#5 =\tCARTESIAN_POINT(/* inline */'',(1.5,-2.E-3,+3.25E+02));\n";
    s += std::string("#6=CARTESIAN_POINT('',(0.,.5,1.E1));") + '\0' + '\0' + "\n";
    s += "#7=DIRECTION('',(0.,0.,1.));/* after ; */\n";
    s += "#8=AXIS2_PLACEMENT_3D('',#5,#7,$);\n";
    for (int i = 0; i < 3000; ++i)
        s += "#" + std::to_string(100 + i) + "=CARTESIAN_POINT('p" + std::to_string(i) + " it''s " +
             (i % 3 == 2 ? std::string(2 * (i % 19), '\'') : std::string(i % 37, "ab"[i % 3])) + "',(" +
             std::to_string(i) + ".," + std::to_string(-i) + ".5,1.E-" + std::to_string(i % 9) + "));" +
             (i % 97 == 0 ? "/* every so often\n a comment */" : "") + "\n";
    s += "#9=(NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.)LENGTH_UNIT());\nENDSEC;\nEND-ISO-10303-21;\n";
    return s;
}

// What a cadkit-dump command prints, without the lines that tell times and the healing used.
std::string dumpOutput(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "cannot run " + command;
    std::string out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        const std::string line = buffer;
        if (line.rfind("load:", 0) != 0 && line.rfind("progress:", 0) != 0 && line.rfind("healing:", 0) != 0)
            out += line;
    }
    ::pclose(pipe);
    return out;
}

// Tables of files: generated, real and hand-made, broken ones included.
class StepParse : public CadkitTest {
protected:
    std::vector<fs::path> table()
    {
        namespace fx = engine::fixtures;
        std::vector<fs::path> files = {fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step"};
        for (const char* name : {"screw.step", "linkrods.step"})
            if (fs::exists(fs::path("/usr/share/opencascade/data/step") / name))
                files.push_back(fs::path("/usr/share/opencascade/data/step") / name);
        EXPECT_EQ(fx::writeDrilledBlocks(file("parse-blocks.step"), 40), "");
        EXPECT_EQ(fx::writeDrilledBlocks(file("parse-blockparts.step"), 40, true), "");
        EXPECT_EQ(fx::writeViewedBox(file("parse-viewed.step")), "");
        files.insert(files.end(), {file("parse-blocks.step"), file("parse-blockparts.step"), file("parse-viewed.step"),
                                   write("parse-texts.step", textsFile())});
        const std::string sample = readAll(files[0]);
        const std::size_t data = sample.find("DATA;");
        const std::size_t mid = sample.find("#1", sample.size() / 2);
        files.push_back(write("parse-truncated.step", sample.substr(0, sample.size() * 3 / 5)));
        files.push_back(write("parse-after-header.step", sample.substr(0, data + 5)));
        files.push_back(write("parse-syntax.step", sample.substr(0, mid) + "#1=CARTESIAN_POINT('',(0.,0.,;\n" +
                                                       sample.substr(mid)));
        files.push_back(write("parse-stray.step", sample.substr(0, mid) + ") = ;\n" + sample.substr(mid)));
        files.push_back(write("parse-unresolved.step",
                              sample.substr(0, mid) + "#999999=AXIS2_PLACEMENT_3D('',#888888,#777777,$);\n" +
                                  sample.substr(mid)));
        files.push_back(write("parse-empty.step", ""));
        files.push_back(write("parse-garbage.step", std::string("not a model at all\n\x01\xff\x00 END", 25)));
        files.push_back(file("parse-missing.step"));
        fs::remove(file("parse-missing.step"));
        // A part named by a text of 12,000 characters, over several blocks.
        const std::size_t name = sample.find("'Bracket'");
        files.push_back(write("parse-long-name.step",
                              sample.substr(0, name) + "'" + std::string(12000, 'n') + sample.substr(name + 8)));
        return files;
    }
};

// Each file of the table gives the same answer, records, checks and reports either way.
TEST_F(StepParse, BlockReadingGivesTheEnginesRecordsChecksAndReports)
{
    int loaded = 0;
    for (const fs::path& path : table()) {
        SCOPED_TRACE(path.string());
        const Parsed engine = parse(path, false);
        const Parsed blocks = parse(path, true);
        EXPECT_EQ(blocks.status, engine.status);
        EXPECT_EQ(blocks.entities, engine.entities);
        EXPECT_TRUE(blocks.records == engine.records) << "records differ";
        EXPECT_EQ(blocks.reports, engine.reports);
        if (engine.status == IFSelect_RetDone)
            ++loaded;
    }
    EXPECT_GE(loaded, 8); // the good files and those the engine reads despite their faults
}

// Through the kit, the document and every message are those of the engine's parse.
TEST_F(StepParse, TheKitsDocumentAndMessagesAreThoseOfTheEnginesParse)
{
    struct Reset {
        ~Reset() { engine::setEngineStepParse(false); }
    } reset;
    const std::string dump = std::string("'") + BVX_BIN_DIR + "/cadkit-dump' ";
    for (const fs::path& path : table()) {
        SCOPED_TRACE(path.string());
        std::shared_ptr<const ModelFile> viaBlocks, viaEngine;
        engine::setEngineStepParse(false);
        const Result blocks = load(path, viaBlocks);
        engine::setEngineStepParse(true);
        const Result engine = load(path, viaEngine);
        EXPECT_EQ(blocks.status, engine.status);
        EXPECT_EQ(blocks.message, engine.message);
        ASSERT_EQ(viaBlocks == nullptr, viaEngine == nullptr);
        if (viaBlocks) {
            EXPECT_EQ(occurrences(*viaBlocks).size(), occurrences(*viaEngine).size());
        }
        EXPECT_EQ(dumpOutput(dump + "'" + path.string() + "'"), dumpOutput(dump + "--engine-parse '" + path.string() + "'"));
    }
}

// The steps after the scan (records, recognition, binding, the session taking the model) tell
// how far they are, in order, up to the end; a file the grammar rejects never gets there.
TEST_F(StepParse, TheStepsAfterTheScanTellHowFarTheyAre)
{
    ASSERT_EQ(engine::fixtures::writeDrilledBlocks(file("parse-after-scan.step"), 60), "");
    const std::string sample = readAll(fs::path(BVX_BIN_DIR) / "share/samples/sample-assembly.step");
    for (const auto& [path, complete] :
         std::vector<std::pair<fs::path, bool>>{{file("parse-after-scan.step"), true},
                                                {write("parse-cut.step", sample.substr(0, sample.size() / 2)), false}}) {
        SCOPED_TRACE(path.string());
        std::vector<double> told;
        STEPControl_Reader reader;
        const IFSelect_ReturnStatus st = engine::parseStepFile(reader, path, [&](double f) { told.push_back(f); });
        EXPECT_EQ(st == IFSelect_RetDone, complete);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        if (complete) {
            ASSERT_GE(told.size(), 8u); // the records step by step, then each step's end
            EXPECT_GT(told.front(), 0.0);
            EXPECT_EQ(told.back(), 1.0);
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

// A FIFO or a folder in the file's place is refused at once, without reading from it; the
// session then holds no model.
TEST_F(StepParse, AFileThatIsNotRegularIsNeverRead)
{
    const fs::path fifo = file("parse-fifo.step");
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(file("parse-folder.step"));
    for (const fs::path& path : {fifo, file("parse-folder.step")}) {
        SCOPED_TRACE(path.string());
        auto answer = std::async(std::launch::async, [path] {
            STEPControl_Reader reader;
            const IFSelect_ReturnStatus st = engine::parseStepFile(reader, path);
            return std::make_pair(st, reader.WS()->Model().IsNull());
        });
        if (answer.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let a blocked open go on so that the test can end.
            const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            FAIL() << "the parse waited on the file";
        }
        const auto [status, noModel] = answer.get();
        EXPECT_EQ(status, IFSelect_RetError);
        EXPECT_TRUE(noModel);
    }
    fs::remove(fifo);
    fs::remove(file("parse-folder.step"));
}

} // namespace
} // namespace bvxcad::test
