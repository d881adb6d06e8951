// The engine's STEP scanner asks for its input one character at a time (it was generated for
// interactive input), so its buffer machinery runs once per character of the file. Here the
// same scanner, grammar and record building run with the scanner's input read straight from the
// file's descriptor, a block per refill; everything after the grammar is the engine's own.
#include "cadkit/engine/StepParse.h"

#include "cadkit/engine/Loaders.h"
#include "platform/RegularFile.h"

#include <Interface_Check.hxx>
#include <Interface_ParamType.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StepData_FileRecognizer.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepReaderData.hxx>
#include <StepData_StepReaderTool.hxx>
#include <StepFile_Read.hxx>
#include <StepFile_ReadData.hxx>
#include <StepSelect_WorkLibrary.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_WorkSession.hxx>

// The engine's grammar and its scanner class (over flex's C++ lexer base, FlexLexer.h).
#include <step.tab.hxx>

#include <atomic>
#include <cerrno>
#include <sstream>
#include <string>
#include <unistd.h>

namespace bvxcad::engine {
namespace {

std::atomic<bool> g_engineParse{false};

// The engine's scanner with its input taken from a descriptor, as much as the scanner has room
// for at each refill. Its token rules, line count and error reports are the engine's.
class BlockScanner : public step::scanner {
public:
    BlockScanner(StepFile_ReadData* data, std::istream* unused, int fd) : step::scanner(data, unused), m_fd(fd) {}

protected:
    int LexerInput(char* buf, int maxSize) override
    {
        if (maxSize <= 0)
            return 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, static_cast<std::size_t>(maxSize));
            if (n >= 0)
                return static_cast<int>(n);
            if (errno != EINTR)
                return -1; // the scanner raises its input failure
        }
    }

private:
    int m_fd;
};

// Shares of the steps after the scan, as measured on large files: records, recognition,
// binding, and the session taking the model (its graph of the entities).
constexpr double kRecordsDone = 0.2, kRecognised = 0.4, kBound = 0.7;

using AfterScan = std::function<void(double)>;

void tell(const AfterScan& afterScan, double fraction)
{
    if (afterScan)
        afterScan(fraction);
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Scanner and grammar over the whole file into `data`: false on a syntax error or a failure of
// the scanner (each reported to the messenger as the engine reports it).
bool scan(int fd, const char* name, StepFile_ReadData& data)
{
    try {
        OCC_CATCH_SIGNALS
        std::istringstream unused;
        BlockScanner scanner(&data, &unused, fd);
        scanner.yyrestart(&unused);
        step::parser parser(&scanner);
        if (parser.parse() != 0) {
            StepFile_Interrupt(data.GetLastError(), Standard_True);
            return false;
        }
    } catch (const Standard_Failure& failure) {
        Message::SendFail() << " ...  Exception Raised while reading Step File : '" << name << "':\n"
                            << failure << "    ...";
        return false;
    }
    return true;
}

// The scanned records as the engine's reader records, with their parameters.
Handle(StepData_StepReaderData) readerRecords(StepFile_ReadData& data, const Handle(StepData_StepModel) & model,
                                              const AfterScan& afterScan)
{
    Standard_Integer header = 0, records = 0, parameters = 0;
    data.GetFileNbR(&header, &records, &parameters);
    Handle(StepData_StepReaderData) out =
        new StepData_StepReaderData(header, records, parameters, model->SourceCodePage());
    for (Standard_Integer nr = 1; nr <= records; ++nr) {
        int arguments = 0;
        char* ident = nullptr;
        char* type = nullptr;
        data.GetRecordDescription(&ident, &type, &arguments);
        out->SetRecord(nr, ident, type, arguments);
        if (arguments > 0) {
            Interface_ParamType kind;
            char* value = nullptr;
            while (data.GetArgDescription(&kind, &value))
                out->AddStepParam(nr, value, kind);
        }
        out->InitParams(nr);
        data.NextRecord();
        if (nr % 4096 == 0)
            tell(afterScan, kRecordsDone * nr / records);
    }
    return out;
}

// The whole read of an open file into `model`: 0 when loaded, 1 when the file is broken.
int readModel(int fd, const char* name, const Handle(StepData_StepModel) & model,
              const Handle(StepData_Protocol) & protocol, const AfterScan& afterScan)
{
    Message::SendTrace() << "      ...    Step File Reading : '" << name << "'";
    StepFile_ReadData data;
    if (!scan(fd, name, data))
        return 1;
    Handle(StepData_StepReaderData) records = readerRecords(data, model, afterScan);
    data.ErrorHandle(records->GlobalCheck());
    const Standard_Integer syntaxFails = records->GlobalCheck()->NbFails();
    if (syntaxFails > 0)
        Message::SendInfo() << "**** ERR StepFile : Incorrect Syntax : Fails Count : " << syntaxFails << " ****";
    data.ClearRecorder(1);
    tell(afterScan, kRecordsDone);

    // Recognition of the header and data entities by the protocol, then their binding.
    StepData_StepReaderTool tool(records, protocol);
    tool.SetErrorHandle(Standard_True);
    const Handle(StepData_FileRecognizer) byProtocol;
    tool.PrepareHeader(byProtocol);
    tool.Prepare(byProtocol);
    tell(afterScan, kRecognised);
    tool.LoadModel(model);
    tell(afterScan, kBound);
    if (model->Protocol().IsNull())
        model->SetProtocol(protocol);
    data.ClearRecorder(2);
    const Standard_Integer unresolved = records->GlobalCheck()->NbFails() - syntaxFails;
    if (unresolved > 0)
        Message::SendInfo() << "*** ERR StepReaderData : Unresolved Reference : Fails Count : " << unresolved
                            << " ***";
    tool.Clear();
    Message::SendTrace() << "  STEP Loading done : " << model->NbEntities() << " Entities";
    return 0;
}

} // namespace

IFSelect_ReturnStatus parseStepFile(XSControl_Reader& reader, const std::filesystem::path& path,
                                    const AfterScan& afterScan)
{
    const std::string name = utf8(path);
    const Handle(XSControl_WorkSession)& session = reader.WS();
    if (session.IsNull() || g_engineParse.load())
        return reader.ReadFile(name.c_str());
    const Handle(StepData_Protocol) protocol = Handle(StepData_Protocol)::DownCast(session->Protocol());
    const Handle(IFSelect_WorkLibrary)& library = session->WorkLibrary();
    if (!library.IsNull() && !session->Protocol().IsNull() &&
        (!library->IsKind(STANDARD_TYPE(StepSelect_WorkLibrary)) || protocol.IsNull()))
        return reader.ReadFile(name.c_str());

    IFSelect_ReturnStatus status = IFSelect_RetVoid;
    if (!library.IsNull() && !protocol.IsNull()) {
        bvxsys::FileRefusal why;
        const Descriptor file{bvxsys::openRegularFile(name, why)};
        if (file.fd < 0) {
            status = IFSelect_RetError;
        } else {
            Handle(StepData_StepModel) model = new StepData_StepModel;
            try {
                OCC_CATCH_SIGNALS
                status = readModel(file.fd, name.c_str(), model, protocol, afterScan) == 0 ? IFSelect_RetDone : IFSelect_RetFail;
            } catch (const Standard_Failure& failure) {
                Message::SendInfo() << "The STEP reading stopped on an exception: " << failure.GetMessageString();
                status = IFSelect_RetFail;
            }
            if (status == IFSelect_RetDone) {
                session->SetModel(model);
                session->SetLoadedFile(name.c_str());
                tell(afterScan, 1);
            }
        }
    }
    session->InitTransferReader(4);
    return status;
}

void setEngineStepParse(bool engine) { g_engineParse = engine; }

} // namespace bvxcad::engine
