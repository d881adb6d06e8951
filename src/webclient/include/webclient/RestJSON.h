// JSON texts of the web client: the typed readers of the service's replies, the reader that
// turns an object of string members into its pairs, and the usage file "winanalytics.anlt" that carries the usage counts from one run
// of the program to the next.
//
// The usage file is one compact JSON object, one byte per character: the events in the
// table's order (name and count text), then "time" (seconds since 1970 when counting began)
// unless the table holds an event of that name. Characters outside ASCII are written as \u
// escapes, so the file stays valid whatever the names hold.
#pragma once

#include "webclient/webclient_export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bvxsg {
class SCAnalytics;
}

namespace bvxweb {

class WEBCLIENT_API RestJSON {
public:
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

    // Typed readers of the replies. A field's text: a string as it is, a boolean "true" or
    // "false", a number its integer part in decimal; an object, array, null or missing field
    // gives the empty text. A reply that is not a JSON object gives empty texts for every field
    // and false.
    // Login: "FName", "LName", "UserID".
    static bool getLoginApiData(const std::wstring& reply, std::wstring& firstName, std::wstring& lastName,
                                std::wstring& userId);
    // Second login: "DbxID", "DbxEmailID", "UID".
    static bool getAdvLoginApiData(const std::wstring& reply, std::wstring& storageId, std::wstring& storageEmail,
                                   std::wstring& userId);
    // Share: every "NULL" is removed from the reply first, then "Url", "FilesShareNum", "SharedBy".
    static bool getShareApiData(const std::wstring& reply, std::wstring& link, std::wstring& shareCount,
                                std::wstring& sharer);
    // The member "path" of the object "personal" of the storage client's settings file;
    // empty when the file is missing or does not hold it.
    static std::wstring getDBXFilePath(const std::wstring& infoJsonPath);
    // Every "NULL" removed.
    static std::wstring withoutNull(std::wstring text);

    // The members of a JSON object whose members are all strings, in text order; empty for any
    // other text.
    static Pairs getJsonKVMap(const std::wstring& text);
    static Pairs getJsonKVMap(const std::string& utf8);

    // Writes the usage file of the table to path (its folder made when missing): to a new file
    // beside it, then renamed over it. Nothing is written without a table; failures are silent.
    static void saveAnalyticFile(const std::shared_ptr<bvxsg::SCAnalytics>& analytics, const std::wstring& path);

    // The file's bytes for the table at time now (seconds since 1970); adds "time" to the
    // table when it has none.
    static std::string analyticFileText(bvxsg::SCAnalytics& analytics, std::int64_t now);

    // Reads the usage file into the table (pairs already there are kept). A file that does not
    // parse is moved aside as path + ".damaged-<seconds>" and nothing is read; a missing or
    // empty file reads nothing. True when pairs were read.
    static bool loadAnalyticFile(bvxsg::SCAnalytics& analytics, const std::wstring& path);

    // The clock the usage file reads (seconds since 1970); tests replace it.
    static void setClock(std::function<std::int64_t()> clock);
    static std::int64_t now();
};

// A usage count text read as a number: its leading decimal digits (0 when none).
WEBCLIENT_API long eventCount(const std::wstring& text);

// The usage file's path in the per-user data folder.
WEBCLIENT_API std::wstring usageFilePath();

} // namespace bvxweb
