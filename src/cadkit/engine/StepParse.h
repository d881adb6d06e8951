// The parse of a STEP file into a reader's session, with the file read in blocks: the same
// steps, records, checks and answers as the session's own ReadFile (scanner and grammar, the
// raw records, the engine's records, recognition and binding into the STEP model, then the
// session takes the model), but the scanner is fed whole blocks of the file instead of one
// character per refill, which was most of the parse's time.
#pragma once

#include <IFSelect_ReturnStatus.hxx>

#include <filesystem>
#include <functional>

class XSControl_Reader;

namespace bvxcad::engine {

// Reads `path` into the session of `reader` as its ReadFile does: RetDone with the session
// holding the file's model, RetError when the file cannot be opened (anything but a regular
// file included: nothing else is read), RetFail on a syntax error or a failure in the engine's
// reading, RetVoid when the session has no STEP library or protocol. A session that does not
// read STEP through the engine's STEP library is handed to its own ReadFile.
// The file's read position tells how far the scan is (ReadPositionWatch); `afterScan`, when
// given, is told the fraction (0 to 1) done of the steps after it (records, recognition,
// binding, the session taking the model), which take a third of the parse and read nothing.
IFSelect_ReturnStatus parseStepFile(XSControl_Reader& reader, const std::filesystem::path& path,
                                    const std::function<void(double)>& afterScan = {});

// Makes parseStepFile hand every file to the session's own ReadFile (true) or read it in blocks
// (false, the default), for comparing the two: the tests and cadkit-dump --engine-parse.
void setEngineStepParse(bool engine);

} // namespace bvxcad::engine
