#include "webclient/WebClientUtils.h"

#include "webclient/Connection.h"
#include "webclient/Json.h"
#include "webclient/UserInfo.h"
#include "webclient/WebRecords.h"
#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"

#include "framework/FilePath.h"

#include "platform/DataFolder.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <cwchar>
#include <fstream>
#include <iterator>

namespace bvxweb {

namespace value {
const wchar_t* const kUserName = L"username";
const wchar_t* const kUserAuthKey = L"userAuthKey";
const wchar_t* const kFirstName = L"userfirstname";
const wchar_t* const kLastName = L"userlastname";
const wchar_t* const kUserRemember = L"userRemember";
const wchar_t* const kNotification = L"notification";
const wchar_t* const kUserDirectory = L"User Directory";
} // namespace value

std::vector<std::wstring> WebClientUtils::createToken(const std::wstring& key, const std::wstring& value)
{
    return {key, value};
}

bvx::RequestParams WebClientUtils::requestTokens(const std::wstring& path)
{
    return {createToken(path, L""), createToken(L"name", APIUtils::apiId()), createToken(L"key", APIUtils::apiKey())};
}

std::wstring WebClientUtils::getString(const wchar_t* text)
{
    std::wstring out;
    if (!text)
        return out;
    for (; *text; ++text)
        out.push_back(static_cast<std::uint32_t>(*text) <= 0xff ? *text : L'\0');
    return out;
}

int WebClientUtils::check_exist_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in.is_open() ? 1 : 0;
}

void WebClientUtils::ReadFile(const std::wstring& path, std::wstring& text, unsigned long& length)
{
    std::ifstream in(bvxsys::toUtf8(path), std::ios::binary);
    if (!in) {
        length = 0;
        return;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    length = static_cast<unsigned long>(bytes.size());
    const std::wstring decoded = bvxsys::fromUtf8(bytes);
    text.append(decoded, 0, decoded.find(L'\0'));
}

bvx::ErrorCode WebClientUtils::isInternetConnected()
{
    return bvxweb::isInternetConnected();
}

long WebClientUtils::readPreferences(const std::wstring& subKey, const std::wstring& name, std::wstring& out)
{
    const bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, false);
    if (!key)
        return 2;
    const std::optional<bvxsys::RegValue> stored = key.readValue(name);
    if (!stored)
        return 2;
    switch (stored->type) {
    case bvxsys::RegType::Text:
        out = stored->text;
        return 0;
    case bvxsys::RegType::Binary: {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < stored->binary.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>(stored->binary[i] | (stored->binary[i + 1] << 8));
            if (unit == 0)
                break;
            units.push_back(unit);
        }
        out = bvxsys::fromUtf16(units);
        return 0;
    }
    case bvxsys::RegType::Number:
        out = std::to_wstring(stored->number);
        return 0;
    }
    return 2;
}

void WebClientUtils::writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text,
                                      unsigned long type)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, true);
    if (!key)
        return;
    if (type == PrefBinary) {
        std::vector<std::uint8_t> bytes;
        for (const char16_t unit : bvxsys::toUtf16(text)) {
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xff));
            bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
        key.writeBinary(name, bytes.data(), bytes.size());
    } else {
        key.writeText(name, text);
    }
}

bool WebClientUtils::deletePreference(const std::wstring& subKey, const std::wstring& name)
{
    bvxsys::RegistryKey key = bvxsys::RegistryKey::open(subKey, false);
    return key && key.deleteValue(name);
}

void WebClientUtils::getActiveUser(std::wstring& name, std::wstring& id)
{
    std::wstring storedName;
    readPreferences(kTolvaKey, value::kUserName, storedName);
    name = getString(storedName.c_str());
    id = getString(lookupSecret(value::kUserAuthKey).c_str());
}

bool WebClientUtils::storeUserId(const std::wstring& id)
{
    return storeSecret(value::kUserAuthKey, id);
}

bool WebClientUtils::isLoginRemembered()
{
    std::wstring remember;
    readPreferences(kTolvaKey, value::kUserRemember, remember);
    return getString(remember.c_str()) == L"1";
}

void WebClientUtils::clearStoredLogin()
{
    removeSecret(value::kUserAuthKey);
    for (const wchar_t* name : {value::kUserName, value::kUserAuthKey, value::kUserRemember, value::kFirstName,
                                value::kLastName})
        deletePreference(kTolvaKey, name);
}

int WebClientUtils::clearNotifications()
{
    std::wstring name, id;
    getActiveUser(name, id);
    if (!name.empty() && !isPlainName(name))
        return 0;
    const std::wstring path = bvxsys::fromUtf8(bvxsys::userDataFolder()) + L"/" + name + L"/notif";
    if (!check_exist_file(bvxsys::toUtf8(path)))
        return 0;
    return createEmptyFile(path) ? 1 : 0;
}

void WebClientUtils::getCompletedList(Json& reply, const std::wstring& filter,
                                      std::vector<std::shared_ptr<FileData>>& out)
{
    // Eight members "key":value in the reply's order; values 1, 2 and 5 are quoted, the last
    // ends the object.
    static const wchar_t pattern[] = L"\"\"\"\"\"\"\"\"\"\":,\"\":,\"\"\"\"\"\":,\"\":,\"\":}";
    static_assert(sizeof pattern / sizeof pattern[0] == 33, "two delimiters for each of 16 tokens");
    std::vector<std::shared_ptr<JsonEntry>> objects;
    reply.as_arr(32, pattern, objects);
    const std::wstring wanted = bvxsys::lower(filter);
    for (const auto& object : objects) {
        const std::wstring name = object->getValue(L"Filename");
        const std::wstring rowKey = object->getValue(L"RowKey");
        const std::wstring status = bvxsys::lower(object->getValue(L"Status"));
        if (name.empty() || rowKey.empty() || status == L"submitted")
            continue;
        if (!wanted.empty() && bvxsys::lower(name).find(wanted) == std::wstring::npos)
            continue;
        auto record = std::make_shared<FileData>();
        record->fileName = name;
        record->rowKey = rowKey;
        record->imageName = name + L".png";
        record->modified = object->getValue(L"OrginalFileModifiedTime");
        const std::wstring size = object->getValue(L"Size");
        wchar_t* end = nullptr;
        const double value = std::wcstod(size.c_str(), &end);
        record->size = end != size.c_str() ? value : 0;
        out.push_back(std::move(record));
    }
    reply.clear();
}

std::vector<std::wstring> String::GetExtensions(const std::wstring& path)
{
    std::vector<std::wstring> out;
    bvx::FilePath parts(path.c_str());
    while (!parts.getExt().empty()) {
        out.push_back(parts.getExt());
        parts = bvx::FilePath(parts.getFName().c_str());
    }
    return out;
}

bool String::isExtPresent(const std::vector<std::wstring>& extensions, const std::wstring& extension)
{
    for (const std::wstring& e : extensions)
        if (bvxsys::equalNoCase(e, extension))
            return true;
    return false;
}

void String::eraseEndChars(std::wstring& text)
{
    if (text.empty())
        return;
    text.erase(0, 1);
    if (!text.empty())
        text.pop_back();
}

void GenUtils::writePreferences(const std::wstring& name, const std::wstring& text, unsigned long type)
{
    WebClientUtils::writePreferences(kTolvaKey, name, text, type);
}

void GenUtils::writePreferences(const std::wstring& subKey, const std::wstring& name, const std::wstring& text)
{
    WebClientUtils::writePreferences(subKey, name, text, PrefText);
}

} // namespace bvxweb
