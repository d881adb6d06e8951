// The PLM XML import back end (plmxmlbridge.so in plugins/etc): a document of nodes, placements,
// boxes, materials and user values for a PLM XML product structure, listing the JT files its
// parts name in the external-file table; the program then loads those into the nodes.
#pragma once

#include "PlmXmlDocument.h"

#include "framework/imp/IDelayImporter.h"
#include "framework/imp/IDocument.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bvxsg {
class SCAttributes;
class SCExtFile;
class SCLayer;
class SCPmi;
class SCSceneRes;
class SCSceneTopo;
}

namespace bvxplmxml {

// A part's JT location as a file of the PLM XML file's folder or its sub-folders: percent-
// decoded, "file:" taken, "\" read as "/"; a relative name below the folder, an absolute one
// (a drive letter and a network path too) or one that climbs out with ".." by its base name in
// the folder. Other schemes, files outside the folder (also through a link), missing files and
// anything that is not a regular file are refused.
std::optional<std::string> resolveLocation(const std::string& uri, const std::string& baseFolder,
                                           std::string* why = nullptr);

class PXDelayImporter : public bvximp::IDelayImporter {
public:
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool flag) override;
    bvx::IBackgroundTask* postCompute() override { return nullptr; }
};

class PXDocument : public bvximp::IDocument {
public:
    explicit PXDocument(const wchar_t* path) : m_path(path ? path : L"") {}
    int load(const int& parentKey, const int& loadMode, const std::shared_ptr<bvx::Preferences>& preferences,
             bvx::IStatusManager* status) override;
    bool isLoaded() const override { return m_loaded; }

private:
    bool m_loaded = false;
    std::wstring m_path;
};

struct PXSchemas {
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCLayer> layer;
    std::shared_ptr<bvxsg::SCExtFile> ext;
    std::shared_ptr<bvxsg::SCAttributes> attributes;
    std::shared_ptr<bvxsg::SCPmi> pmi;
};

// Walks one root instance and its sub-structure into the tables.
class PXDataPopulator {
public:
    PXDataPopulator(const PlmXmlDocument& doc, std::string baseFolder, const PXSchemas& schemas);
    // 0, or -1 with message() saying why (a structure of more nodes than the part limit).
    int populate(const pugi::xml_node& usage, int parentKey);
    const std::string& message() const { return m_message; }

    // The most nodes a model may have: setting "ModelMaxParts" below the limits key.
    static std::uint64_t partLimit();

private:
    // Nodes the walk makes below an instance, each path through a shared part counted (at
    // most cap).
    std::uint64_t expansion(const pugi::xml_node& usage, std::uint64_t cap, int depth);
    int walk(const pugi::xml_node& usage, int parentKey, int depth);
    void readBound(const pugi::xml_node& element, int node);
    void readTransform(const pugi::xml_node& element, int node);
    bool readUsageMaterial(const pugi::xml_node& usage, int node);
    void readPartMaterial(const pugi::xml_node& part, int node);
    void readRepresentation(const pugi::xml_node& part, int node);
    void addExternalFile(const std::string& uri, int node);

    const PlmXmlDocument& m_doc;
    std::string m_baseFolder;
    PXSchemas m_s;
    std::map<std::string, int> m_materials;
    std::map<std::wstring, int> m_fileKeys; // external-file path -> its record
    std::set<const void*> m_path;   // parts on the way down to the current one
    std::map<const void*, std::uint64_t> m_expansions;
    std::string m_message;
};

} // namespace bvxplmxml
