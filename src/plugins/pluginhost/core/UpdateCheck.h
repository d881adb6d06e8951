// The product list's refresh: when it is due, and the refresh itself. The list lives in the
// per-user data folder ("products.xml"); the program folder's copy is read when there is none.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace bvxhost {

extern const wchar_t* const kWorkspaceKey;

// The update interval in days for the stored "UpdateDays" text: 15 for a missing, empty,
// non-numeric or zero value, -1 for "Never" (any negative value), else the number.
int updateInterval(const std::optional<std::wstring>& updateDays);

// Whether the refresh is due at time now: never with the interval "Never"; else when there
// was no refresh yet ("UpdateDate" missing or not a number), the list file is missing, or at
// least the interval has passed (months counted as 30 days).
bool isUpdateDue(const std::optional<std::wstring>& updateDate, const std::optional<std::wstring>& updateDays,
                 bool listExists, std::int64_t now);

// The list the plug-in writes (data folder) and the one it reads (that, else the program
// folder's copy).
std::wstring localProductList();
std::wstring productListToRead();

// Fetches the list from the service into target (replaced only when whole); true on success.
using ListFetcher = std::function<bool(const std::wstring& target)>;
// The fetcher over the settings' products host: empty when no host is set.
ListFetcher serviceFetcher();

// The refresh as the About command and the start-up run it: reads "UpdateDate" and
// "UpdateDays", fetches when due and, on success, stores "UpdateDate" = now. True when the
// list was fetched.
bool checkForUpdate(const ListFetcher& fetch);

} // namespace bvxhost
