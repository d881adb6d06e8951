// The online service's replies as the web client reads them: the splitter with the file-list
// and notification patterns, the element readers at every position, the typed readers and the
// pairs reader. Whatever the reply, each must answer (possibly nothing), never crash or hang.
#include "webclient/Json.h"
#include "webclient/RestJSON.h"
#include "webclient/WebClientUtils.h"
#include "webclient/WebRecords.h"

#include "platform/TextCodec.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = bvxsys::fromUtf8(bytes);

    Json list(text);
    std::vector<std::shared_ptr<bvxweb::FileData>> files;
    bvxweb::WebClientUtils::getCompletedList(list, L"prt", files);

    std::vector<std::shared_ptr<JsonEntry>> notes;
    Json(text).as_arr(8, L"\"\"\"\"\"\":}", notes);
    for (const auto& n : notes)
        (void)n->getValue(L"MSG");
    // Odd or short patterns are refused, not read past.
    Json(text).as_arr(3, L"\"\"\"", notes);
    Json(text).as_arr(2, L"{}", notes);

    for (std::size_t at = 0; at < text.size() && at < 512; ++at) {
        std::size_t end = 0;
        (void)bvxweb::JSON::getArrElem(text, at, end);
        (void)bvxweb::JSON::getObjField(text, at, end);
    }

    std::wstring a, b, c;
    bvxweb::RestJSON::getLoginApiData(text, a, b, c);
    bvxweb::RestJSON::getAdvLoginApiData(text, a, b, c);
    bvxweb::RestJSON::getShareApiData(text, a, b, c);
    (void)bvxweb::RestJSON::getJsonKVMap(bytes);
    return 0;
}
