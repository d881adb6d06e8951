#include "webclient/SecretStore.h"

#include "platform/TextCodec.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace bvxweb {

namespace {

class SessionSecretStore : public ISecretStore {
public:
    bool store(const std::wstring& name, const std::wstring& secret) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_secrets[name] = secret;
        return true;
    }
    std::optional<std::wstring> lookup(const std::wstring& name) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_secrets.find(name);
        if (it == m_secrets.end())
            return std::nullopt;
        return it->second;
    }
    bool remove(const std::wstring& name) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_secrets.erase(name);
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<std::wstring, std::wstring> m_secrets;
};

const SecretSchema* schema()
{
    static const SecretSchema s = {
        "org.brimvex.Tolva",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// A session bus to ask: named by the environment, or the user's bus socket. Without one the
// library would try to start a bus of its own.
bool hasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat st;
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The desktop's secret service; what it does not take is kept in memory for the session. After
// the service failed once it is not asked again in this process.
class DesktopSecretStore : public ISecretStore {
public:
    bool store(const std::wstring& name, const std::wstring& secret) override
    {
        if (usable()) {
            GError* error = nullptr;
            const std::string key = bvxsys::toUtf8(name);
            const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Brimvex online login",
                                                           bvxsys::toUtf8(secret).c_str(), nullptr, &error, "name",
                                                           key.c_str(), nullptr);
            if (ok) {
                m_session.remove(name);
                return true;
            }
            failed(error);
        }
        return m_session.store(name, secret);
    }

    std::optional<std::wstring> lookup(const std::wstring& name) override
    {
        if (auto kept = m_session.lookup(name))
            return kept;
        if (!usable())
            return std::nullopt;
        GError* error = nullptr;
        const std::string key = bvxsys::toUtf8(name);
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
        if (error) {
            failed(error);
            return std::nullopt;
        }
        if (!found)
            return std::nullopt;
        std::wstring secret = bvxsys::fromUtf8(found);
        secret_password_free(found);
        return secret;
    }

    bool remove(const std::wstring& name) override
    {
        m_session.remove(name);
        if (!usable())
            return true;
        GError* error = nullptr;
        const std::string key = bvxsys::toUtf8(name);
        secret_password_clear_sync(schema(), nullptr, &error, "name", key.c_str(), nullptr);
        if (error) {
            failed(error);
            return false;
        }
        return true;
    }

private:
    bool usable() { return !m_unavailable && hasSessionBus(); }

    void failed(GError* error)
    {
        // The message names the service's trouble, never the secret.
        std::fprintf(stderr, "brimvex: the secret service is not available (%s); the login lasts for this session\n",
                     error ? error->message : "no answer");
        if (error)
            g_error_free(error);
        m_unavailable = true;
    }

    std::atomic<bool> m_unavailable {false};
    SessionSecretStore m_session;
};

std::mutex g_storeMutex;
std::shared_ptr<ISecretStore> g_store;

} // namespace

std::shared_ptr<ISecretStore> makeDesktopSecretStore()
{
    return std::make_shared<DesktopSecretStore>();
}

std::shared_ptr<ISecretStore> makeSessionSecretStore()
{
    return std::make_shared<SessionSecretStore>();
}

std::shared_ptr<ISecretStore> secretStore()
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    if (!g_store)
        g_store = makeDesktopSecretStore();
    return g_store;
}

void setSecretStore(std::shared_ptr<ISecretStore> store)
{
    std::lock_guard<std::mutex> lock(g_storeMutex);
    g_store = std::move(store);
}

bool storeSecret(const std::wstring& name, const std::wstring& secret)
{
    return secretStore()->store(name, secret);
}

std::wstring lookupSecret(const std::wstring& name)
{
    return secretStore()->lookup(name).value_or(std::wstring());
}

bool removeSecret(const std::wstring& name)
{
    return secretStore()->remove(name);
}

} // namespace bvxweb
