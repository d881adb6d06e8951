// The product list of the About dialog: the installed plug-ins (a scan of the plug-in folders)
// merged with the maker's list of products ("products.xml").
#pragma once

#include <cstdint>

#include "TextHelpers.h"

#include "framework/DLLFuncPtrHelper.h"
#include "framework/IPlugin.h"
#include "framework/PluginHost.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxhost {

// One entry: an installed plug-in library (with the plug-in object it made) or a product that
// is only listed.
class PlugInHelper : public bvx::IPlugin {
public:
    using Binding = bvx::DLLFuncPtrHelper<bvx::IPlugin>;

    enum State { LISTED = 0, INSTALLED = 2, UPDATE_AVAILABLE = 3 };

    // A listed product (state LISTED, scan mark -1).
    PlugInHelper(const std::wstring& idText, const std::wstring& name, const std::wstring& link, const Version& version,
                 const std::wstring& message, const std::wstring& messageLink, const std::wstring& description,
                 const std::wstring& guidText);
    // An installed library: makes its plug-in object when the binding is valid (state
    // INSTALLED, scan mark 0).
    explicit PlugInHelper(std::shared_ptr<Binding> binding);
    ~PlugInHelper() override;
    PlugInHelper(const PlugInHelper&) = delete;
    PlugInHelper& operator=(const PlugInHelper&) = delete;

    // The listed name, else the plug-in's own, else empty.
    std::wstring getName() const override;
    PluginType getType() const override;
    const bvx::GUID& id() const override;
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& r) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& r,
                         const std::shared_ptr<bvx::Preferences>& p) override;

    bvx::IPlugin* plugin() const { return m_plugin; }
    const std::wstring& libraryPath() const { return m_library; }

    std::wstring listedName;
    Version installedVersion{0, 0, 0, 0};
    Version version{0, 0, 0, 0};
    std::wstring link;
    std::wstring message;
    std::wstring messageLink;
    std::wstring description;
    std::wstring guidText;
    int installState = LISTED;
    int scanMark = -1;

private:
    std::shared_ptr<Binding> m_binding;
    bvx::IPlugin* m_plugin = nullptr;
    std::wstring m_library;
};

using ProductList = bvx::PluginHost<PlugInHelper>;

// The maker's list is a few kilobytes; anything far larger is not it, and is neither
// downloaded nor read.
constexpr std::uint64_t kProductListMaxBytes = 4u << 20;

// Merges the product list file into list (which holds the scanned plug-ins): listed products
// take over the installed entry of their "id" or become new entries, in the file's order;
// installed entries the file does not name leave the list. A matched installed entry keeps
// state INSTALLED, or UPDATE_AVAILABLE when the listed version is newer. Element and attribute
// names compare without regard to case; a document type declaration is refused. The notice
// texts of the root element go to noticeText and noticeLink (unchanged when absent).
// A missing file changes nothing and answers empty; a broken one keeps what was merged before
// the fault and answers a message.
std::wstring readProductList(const std::wstring& path, ProductList& list, std::wstring& noticeText,
                             std::wstring& noticeLink);
// The same over the file's bytes (what the fuzz target feeds).
std::wstring mergeProductList(const std::string& bytes, ProductList& list, std::wstring& noticeText,
                              std::wstring& noticeLink);

// Scans plug-in libraries into a list: each library that binds and makes a plug-in object
// becomes an entry with its file version, unless its identity is one of the excluded ones
// (this plug-in and the viewing plug-in).
class PluginScanner {
public:
    explicit PluginScanner(std::shared_ptr<ProductList> list);
    void operator()(const std::wstring& libraryPath) const;

private:
    std::shared_ptr<ProductList> m_list;
    std::vector<bvx::GUID> m_excluded;
};

// The plug-in folders the About dialog scans, in order: GUI, importer, exporter.
std::vector<std::wstring> installedLibraries(const std::wstring& programFolder);

// The product list the About dialog shows: the scan of the program folder's plug-ins merged
// with the list file; the notice texts and a read message as readProductList gives them.
struct ProductListView {
    std::shared_ptr<ProductList> list;
    std::wstring noticeText;
    std::wstring noticeLink;
    std::wstring message;
};
ProductListView buildProductList(const std::wstring& programFolder, const std::wstring& listFile);

// What a row shows: name, status ("Install Now" for a listed-only product, "Installed" or
// "Update available" for an installed one) and message (the entry's, else "Download" for a
// listed-only product, else the installed version when it is known).
struct ProductRow {
    std::wstring name;
    std::wstring status;
    std::wstring message;
};
ProductRow productRow(const PlugInHelper& entry);
// The link a click on the message cell opens: the message's link (else the download link)
// when there is a message, else the download link of a listed-only product; empty when there
// is none or it is not a web address.
std::wstring messageTarget(const PlugInHelper& entry);

} // namespace bvxhost
