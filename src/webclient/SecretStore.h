// Where the online services keep credentials (the user id of a login): the desktop's secret
// service through libsecret, never the settings file. When no secret service answers (no
// keyring running, no session bus), a secret lasts for the running session only, in memory.
// Tests put a store of their own in place.
#pragma once

#include "webclient/webclient_export.h"

#include <memory>
#include <optional>
#include <string>

namespace bvxweb {

class WEBCLIENT_API ISecretStore {
public:
    virtual ~ISecretStore() = default;
    // Stores the secret under name (replacing one stored before); false when it was not kept.
    virtual bool store(const std::wstring& name, const std::wstring& secret) = 0;
    // The secret stored under name, nothing when there is none.
    virtual std::optional<std::wstring> lookup(const std::wstring& name) = 0;
    // Removes the secret stored under name; true when none remains.
    virtual bool remove(const std::wstring& name) = 0;
};

// The secret service of the desktop, falling back to memory for the session when it does not
// answer. Secrets are filed under the schema "org.brimvex.Tolva", attribute "name".
WEBCLIENT_API std::shared_ptr<ISecretStore> makeDesktopSecretStore();
// A store in memory only.
WEBCLIENT_API std::shared_ptr<ISecretStore> makeSessionSecretStore();

// The store the online services use: the desktop store unless one was put in place.
WEBCLIENT_API std::shared_ptr<ISecretStore> secretStore();
// Puts store in place (null: back to the desktop store).
WEBCLIENT_API void setSecretStore(std::shared_ptr<ISecretStore> store);

// Short forms over secretStore().
WEBCLIENT_API bool storeSecret(const std::wstring& name, const std::wstring& secret);
WEBCLIENT_API std::wstring lookupSecret(const std::wstring& name); // empty when none
WEBCLIENT_API bool removeSecret(const std::wstring& name);

} // namespace bvxweb
