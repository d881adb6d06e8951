#include "ProductList.h"

#include "HostSettings.h"
#include "HostTexts.h"

#include "framework/IPlugin.h"
#include "platform/TextCodec.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bvxhost {

// ------------------------------------------------------------------ entries

PlugInHelper::PlugInHelper(const std::wstring& idText, const std::wstring& name, const std::wstring& link_,
                           const Version& v, const std::wstring& message_, const std::wstring& messageLink_,
                           const std::wstring& description_, const std::wstring& guidText_)
    : bvx::IPlugin(idText.c_str()), listedName(name), installedVersion(v), version(v), link(link_), message(message_),
      messageLink(messageLink_), description(description_), guidText(guidText_)
{
}

PlugInHelper::PlugInHelper(std::shared_ptr<Binding> binding)
    : m_binding(std::move(binding)), m_library(m_binding ? m_binding->file() : L"")
{
    installState = INSTALLED;
    scanMark = 0;
    if (m_binding && m_binding->isValid())
        if (m_binding->create(m_plugin) != 0)
            m_plugin = nullptr;
}

PlugInHelper::~PlugInHelper()
{
    if (m_binding && m_plugin)
        m_binding->destroy(m_plugin);
}

std::wstring PlugInHelper::getName() const
{
    if (!listedName.empty())
        return listedName;
    return m_plugin ? m_plugin->getName() : std::wstring();
}

bvx::IPlugin::PluginType PlugInHelper::getType() const
{
    return m_plugin ? m_plugin->getType() : IMPORTER;
}

const bvx::GUID& PlugInHelper::id() const
{
    return m_plugin ? m_plugin->id() : bvx::IPlugin::id();
}

std::shared_ptr<bvx::Preferences> PlugInHelper::loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& r)
{
    return m_plugin ? m_plugin->loadPreferences(r) : nullptr;
}

void PlugInHelper::savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& r,
                                   const std::shared_ptr<bvx::Preferences>& p)
{
    if (m_plugin)
        m_plugin->savePreferences(r, p);
}

// ------------------------------------------------------------------ the list file

namespace {

bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

std::wstring attribute(const pugi::xml_node& node, const char* name)
{
    for (const pugi::xml_attribute& a : node.attributes())
        if (sameName(a.name(), name))
            return bvxsys::fromUtf8(a.value());
    return {};
}

// Walks the elements in document order, as a reader meets them.
template <class F> void eachElement(const pugi::xml_node& root, F&& f)
{
    for (pugi::xml_node n = root.first_child(); n;) {
        if (n.type() == pugi::node_element)
            f(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling() && n != root)
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
}

void mergeProduct(const pugi::xml_node& e, std::vector<std::shared_ptr<PlugInHelper>>& installed, ProductList& list)
{
    const std::wstring idText = attribute(e, "id");
    const bvx::GUID id(idText.c_str());
    const Version listed = parseVersion(attribute(e, "version"));
    std::shared_ptr<PlugInHelper> match;
    if (!id.isNull())
        for (const auto& entry : installed)
            if (entry->id() == id) {
                match = entry;
                break;
            }
    if (!match) {
        list.push_back(std::make_shared<PlugInHelper>(idText, attribute(e, "name"), attribute(e, "Link"), listed,
                                                      attribute(e, "msg"), attribute(e, "msgLink"),
                                                      attribute(e, "desc"), attribute(e, "guid")));
        return;
    }
    match->description = attribute(e, "desc");
    match->version = listed;
    match->link = attribute(e, "Link");
    match->message = attribute(e, "msg");
    match->messageLink = attribute(e, "msgLink");
    match->guidText = attribute(e, "guid");
    match->listedName = attribute(e, "name");
    // An installed plug-in stays installed; a newer listed version offers the update.
    if (isNewer(listed, match->installedVersion))
        match->installState = PlugInHelper::UPDATE_AVAILABLE;
    list.push_back(match);
}

} // namespace

std::wstring mergeProductList(const std::string& bytes, ProductList& list, std::wstring& noticeText,
                              std::wstring& noticeLink)
{
    std::vector<std::shared_ptr<PlugInHelper>> installed(list.begin(), list.end());
    while (!list.empty())
        list.erase(list.begin());

    // The document is parsed whole; a damaged one keeps the part before the fault, and only
    // the elements that start before it are merged, as a reader that stops at the fault would.
    // A document type declaration is refused (entities are never expanded).
    pugi::xml_document doc;
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    std::wstring message;
    bool refused = false;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype)
            refused = true;
    if (refused) {
        for (const auto& entry : installed)
            list.push_back(entry);
        return L"The product list has a document type declaration and is not read.";
    }
    if (!result)
        message = L"The product list is damaged (" + bvxsys::fromUtf8(result.description()) + L" at byte " +
                  std::to_wstring(result.offset) + L"); the products before the fault are shown.";
    eachElement(doc, [&](const pugi::xml_node& e) {
        if (!result && e.offset_debug() >= result.offset)
            return;
        if (sameName(e.name(), "Products")) {
            for (const pugi::xml_attribute& a : e.attributes()) {
                if (sameName(a.name(), "msg"))
                    noticeText = bvxsys::fromUtf8(a.value());
                else if (sameName(a.name(), "Link"))
                    noticeLink = bvxsys::fromUtf8(a.value());
            }
        } else if (sameName(e.name(), "Product")) {
            mergeProduct(e, installed, list);
        }
    });
    // A damaged list still shows every installed plug-in: those it did not reach follow.
    if (!result)
        for (const auto& entry : installed)
            if (std::find(list.begin(), list.end(), entry) == list.end())
                list.push_back(entry);
    return message;
}

std::wstring readProductList(const std::wstring& path, ProductList& list, std::wstring& noticeText,
                             std::wstring& noticeLink)
{
    std::ifstream in(bvxsys::toUtf8(path), std::ios::binary);
    if (!in)
        return {};
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (bytes.size() > kProductListMaxBytes)
        return L"The product list is larger than 4 MB and is not read.";
    return mergeProductList(bytes, list, noticeText, noticeLink);
}

// ------------------------------------------------------------------ the scan

PluginScanner::PluginScanner(std::shared_ptr<ProductList> list) : m_list(std::move(list))
{
    for (const wchar_t* text : {L"{DD300A4B-DD39-4250-90A3-9BA05E478C36}", L"{B5E0B863-6534-4771-9593-8FB7F4B1E8C6}",
                                L"{ABD43A39-8B90-44AF-9883-5C769C630E09}"})
        m_excluded.emplace_back(text);
}

void PluginScanner::operator()(const std::wstring& libraryPath) const
{
    if (!m_list)
        return;
    const Version v = fileVersion(libraryPath);
    auto binding = std::make_shared<PlugInHelper::Binding>(libraryPath, "createPlugin", "destroyPlugin");
    if (!binding->isValid())
        return;
    // A library whose create function makes no plug-in object is still installed: it is listed
    // without one, under its own identity.
    auto entry = std::make_shared<PlugInHelper>(binding);
    for (const bvx::GUID& excluded : m_excluded)
        if (entry->id() == excluded)
            return;
    entry->installedVersion = v;
    entry->version = v;
    m_list->push_back(entry);
}

std::vector<std::wstring> installedLibraries(const std::wstring& programFolder)
{
    std::vector<std::wstring> all;
    for (const wchar_t* kind : {L"plugins/gui", L"plugins/importer", L"plugins/exporter"}) {
        std::wstring folder = programFolder;
        if (!folder.empty() && folder.back() != L'/')
            folder += L'/';
        const std::vector<std::wstring> found = listPluginLibraries(folder + kind);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

ProductListView buildProductList(const std::wstring& programFolder, const std::wstring& listFile)
{
    ProductListView view;
    view.list = std::make_shared<ProductList>();
    const PluginScanner scan(view.list);
    for (const std::wstring& library : installedLibraries(programFolder))
        scan(library);
    view.message = readProductList(listFile, *view.list, view.noticeText, view.noticeLink);
    return view;
}

ProductRow productRow(const PlugInHelper& entry)
{
    ProductRow row;
    row.name = entry.getName();
    // An installed library without a plug-in object has no name of its own: its file's.
    if (row.name.empty() && !entry.libraryPath().empty()) {
        std::wstring file = entry.libraryPath();
        file.erase(0, file.find_last_of(L'/') + 1);
        row.name = file.substr(0, file.rfind(L'.'));
    }
    // An installed plug-in says so, and which version runs, unless the list has a message.
    if (entry.installState == PlugInHelper::LISTED)
        row.status = hostText(IDS_INSTALL_NOW);
    else if (entry.installState == PlugInHelper::UPDATE_AVAILABLE)
        row.status = hostText(IDS_UPDATE_AVAILABLE);
    else
        row.status = hostText(IDS_INSTALLED);
    const Version none{0, 0, 0, 0};
    if (!entry.message.empty())
        row.message = entry.message;
    else if (entry.installState == PlugInHelper::LISTED)
        row.message = hostText(IDS_DOWNLOAD);
    else if (entry.installedVersion != none)
        row.message = hostText(IDS_VERSION_PREFIX) + versionText(entry.installedVersion);
    return row;
}

std::wstring messageTarget(const PlugInHelper& entry)
{
    std::wstring target;
    if (!entry.message.empty())
        target = entry.messageLink.empty() ? entry.link : entry.messageLink;
    else if (entry.installState == PlugInHelper::LISTED)
        target = entry.link;
    return isWebLink(target) ? target : std::wstring();
}

} // namespace bvxhost
