/*
 * Turns a PLM XML product structure into scene tables: a tree of nodes with boxes, transforms,
 * materials, user values and records of the JT files the parts name. createDocument attaches the
 * tables to a document, and load reads the file and makes one PXDataPopulator per root instance.
 * populate first counts the nodes with expansion, then walk inserts them top down, and the read
 * methods fill in the node just inserted. m_path holds the parts on the current way down and
 * serves both passes, so each pass has to take out what it put in. JT files are not opened here;
 * addExternalFile resolves their locations and records them.
 */
#include "PXBridge.h"

#include "data/BBox.h"
#include "data/ExtFile.h"
#include "data/IFactory.h"
#include "data/Materials.h"
#include "data/SCAttributes.h"
#include "data/SCExtFile.h"
#include "data/SCInfo.h"
#include "data/SCLayer.h"
#include "data/SCPmi.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Transform.h"
#include "data/Value.h"
#include "datatools/MaterialUtils.h"
#include "framework/IStatusManager.h"
#include "framework/SchemaOf.h"
#include "cadkit/engine/References.h"
#include "platform/Limits.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <cctype>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <sys/stat.h>

namespace bvxplmxml {

namespace {

namespace fs = std::filesystem;

// Instances nest deeper than this only in a broken or hostile file (or a cycle of references).
constexpr int kMaxDepth = 1024;

// The length plus one takes the terminating zero along. The memory comes from new[], so the
// pointer carries the array deleter.
std::shared_ptr<wchar_t> copyText(const std::wstring& text)
{
    std::shared_ptr<wchar_t> copy(new wchar_t[text.size() + 1], std::default_delete<wchar_t[]>());
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

void refuse(const std::string& uri, const char* why)
{
    std::fprintf(stderr, "plmxmlbridge: a part's location is not read (%s): %s\n", why, uri.c_str());
}

// A colour is taken only when its attribute holds exactly three numbers; otherwise the material
// keeps the default it was built with. "1 0 0" sets red, while "1 0" or "1 0 x" changes nothing.
bvxsg::MMaterial materialOf(const pugi::xml_node& element)
{
    bvxsg::MMaterial m;
    auto three = [&](const char* name, bvxmath::Tuple<float, 4>& colour, bool setAlpha) {
        const std::vector<double> v = parseNumbers(element.attribute(name).value());
        if (v.size() != 3)
            return;
        for (int i = 0; i < 3; ++i)
            colour[static_cast<unsigned char>(i)] = static_cast<float>(v[static_cast<std::size_t>(i)]);
        if (setAlpha)
            colour[3] = 1.0f;
    };
    // Diffuse leaves its fourth component alone, because that one comes from the separate "alpha"
    // attribute below; the other three colours are made opaque.
    three("diffuse", m.diffuse, false);
    three("ambient", m.ambient, true);
    three("specular", m.specular, true);
    three("emissive", m.emission, true);
    const std::vector<double> alpha = parseNumbers(element.attribute("alpha").value());
    if (alpha.size() == 1)
        m.diffuse[3] = static_cast<float>(alpha[0]);
    const std::vector<double> shininess = parseNumbers(element.attribute("shininess").value());
    if (shininess.size() == 1)
        m.shininess = static_cast<float>(shininess[0]);
    return m;
}

} // namespace

std::optional<std::string> resolveLocation(const std::string& uri, const std::string& baseFolder, std::string* why)
{
    auto refused = [&uri, why](const char* reason) {
        refuse(uri, reason);
        if (why)
            *why = reason;
    };
    // Decoding comes before the slashes are unified, so that an encoded backslash (%5C) becomes
    // "/" as well.
    std::string s = bvxsys::percentDecoded(uri);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    if (s.rfind("file:", 0) == 0) {
        s.erase(0, 5);
        if (s.rfind("///", 0) == 0)
            s.erase(0, 2);
        else if (s.rfind("//localhost/", 0) == 0)
            s.erase(0, 11);
    }
    if (s.empty()) {
        refused("empty");
        return std::nullopt;
    }
    // The colon of "C:/parts/a.jt" would otherwise pass for the end of a scheme name.
    const bool drive = s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
    const std::size_t colon = s.find(':');
    const std::size_t slash = s.find('/');
    if (!drive && colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        refused("another scheme");
        return std::nullopt;
    }
    // The rule of every file a model names: inside its folder, else by the base name there.
    const std::optional<fs::path> found = bvxcad::engine::findReferenced(baseFolder, s);
    if (!found) {
        refused("no such file in the model's folder");
        return std::nullopt;
    }
    struct stat st {};
    // stat follows links, so a link is judged by what it leads to; folders, pipes and devices end
    // here.
    if (::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        refused("not a regular file");
        return std::nullopt;
    }
    return found->string();
}

std::shared_ptr<bvximp::IDocument> PXDelayImporter::createDocument(std::shared_ptr<bvxsg::IFactory> factory,
                                                                   const wchar_t* path, bool)
{
    // Without a factory there are no tables to fill, so the caller gets an empty pointer.
    if (!factory)
        return {};
    auto document = std::make_shared<PXDocument>(path);
    // load looks its tables up among these schemas, so a table it needs must have its id in this
    // list.
    for (const short id : {bvxsg::SID_SCENE_RES, bvxsg::SID_SCENE_TOPO, bvxsg::SID_LAYER, bvxsg::SID_EXT_FILE,
                           bvxsg::SID_ATTRIBUTES, bvxsg::SID_INFO, bvxsg::SID_PMI, bvxsg::SID_VIEW})
        document->setSchema(id, factory->create(id));
    return document;
}

int PXDocument::load(const int& parentKey, const int&, const std::shared_ptr<bvx::Preferences>&,
                     bvx::IStatusManager* status)
{
    int result = 0;
    if (!m_loaded) {
        // Set before anything is read, so that a later call does not add the same nodes a second
        // time.
        m_loaded = true;
        PlmXmlDocument doc;
        std::string message;
        const std::string path = bvxsys::toUtf8(m_path);
        if (!doc.load(path, bvxsys::limitSettingBytes(L"PlmXmlFileMB", 256), message)) {
            std::fprintf(stderr, "plmxmlbridge: %s\n", message.c_str());
            result = -1;
        } else {
            PXSchemas s;
            s.res = bvx::schema<bvxsg::SCSceneRes>(*this);
            s.topo = bvx::schema<bvxsg::SCSceneTopo>(*this);
            s.layer = bvx::schema<bvxsg::SCLayer>(*this);
            s.ext = bvx::schema<bvxsg::SCExtFile>(*this);
            s.attributes = bvx::schema<bvxsg::SCAttributes>(*this);
            s.pmi = bvx::schema<bvxsg::SCPmi>(*this);
            const auto info = bvx::schema<bvxsg::SCInfo>(*this);
            const std::string folder = fs::path(path).parent_path().string();
            // The populator uses these three tables without testing them. The attribute table may
            // be missing, as walk tests for it.
            if (s.res && s.topo && s.ext)
                for (const pugi::xml_node& graph : doc.instanceGraphs())
                    for (const pugi::xml_node& root : doc.rootInstances(graph)) {
                        // The break leaves only the loop over this graph's roots; the test stands
                        // at the top so that the roots of later graphs are skipped too once one
                        // root was refused.
                        if (result != 0)
                            break;
                        // Only an import at top level describes the model as a whole; below an
                        // existing node the information already there is left alone.
                        if (parentKey == -1) {
                            if (info) {
                                info->setFile(m_path.c_str());
                                info->units = bvxsg::SCInfo::UNIT_METER;
                                info->viewCode = 8;
                            }
                            // The size of the node table before the insertion serves as the key of
                            // the root about to be added, so this has to run before populate.
                            s.topo->nodeFiles.emplace(s.topo->nodes.size(), m_path);
                        }
                        PXDataPopulator populator(doc, folder, s);
                        if (populator.populate(root, parentKey) != 0) {
                            message = populator.message();
                            result = -1;
                        }
                    }
        }
        if (result != 0 && status && !message.empty())
            status->setStatusText(bvxsys::fromUtf8(message).c_str(), true);
    }
    if (const auto info = bvx::schema<bvxsg::SCInfo>(*this))
        info->infoValue2 = 1;
    return result;
}

// The document is held by reference and has to outlive the populator. Should two records carry the
// same path, emplace keeps the lower key.
PXDataPopulator::PXDataPopulator(const PlmXmlDocument& doc, std::string baseFolder, const PXSchemas& schemas)
    : m_doc(doc), m_baseFolder(std::move(baseFolder)), m_s(schemas)
{
    // Records of an earlier root of the same document are shared, not repeated.
    if (m_s.ext)
        for (int key = 0; key < m_s.ext->files.size(); ++key)
            m_fileKeys.emplace(m_s.ext->files.getValue(key).path, key);
}

std::uint64_t PXDataPopulator::partLimit()
{
    return bvxsys::modelPartLimit();
}

// Follows the same parts as walk but adds nothing, and remembers the count of each part, so a part
// used many times is expanded once. If part A has two instances of B, and B has no children, B
// counts 1 and A counts 1 + 1 + 1 = 3.
std::uint64_t PXDataPopulator::expansion(const pugi::xml_node& usage, std::uint64_t cap, int depth)
{
    const pugi::xml_node part = m_doc.partOf(usage);
    if (!part || depth > kMaxDepth)
        return 0;
    // The address of the element's data identifies the part; it stays the same as long as the
    // parsed document is unchanged.
    const void* id = part.internal_object();
    const auto known = m_expansions.find(id);
    if (known != m_expansions.end())
        return known->second;
    if (!m_path.insert(id).second)
        return 0;  // the walk does not enter it again either
    // Starts with the node of the instance itself.
    std::uint64_t n = 1;
    for (const pugi::xml_node child : part.children())
        if (localName(child) == "Representation") {
            // readRepresentation makes one more node for a CompoundRep with a location, so the
            // test here has to change together with the one there.
            for (const pugi::xml_node compound : child.children())
                n += localName(compound) == "CompoundRep" && compound.attribute("location") ? 1 : 0;
            break;
        }
    for (const pugi::xml_node& child : m_doc.childInstances(part)) {
        // Once the cap is reached the structure is known to be too large, and the exact number no
        // longer matters.
        if (n >= cap)
            break;
        const std::uint64_t c = expansion(child, cap, depth + 1);
        // n is below cap here, so cap - n cannot wrap, and the sum is formed only when it stays
        // below cap. With cap 11 and n 8, a child count of 2 gives 10, and one of 3 or more gives
        // 11.
        n = c >= cap - n ? cap : n + c;
    }
    m_path.erase(id);
    m_expansions.emplace(id, n);
    return n;
}

int PXDataPopulator::populate(const pugi::xml_node& usage, int parentKey)
{
    // -1 stands for no parent; any other value must be the key of an existing node. Otherwise
    // nothing is added and the result is still 0.
    if (parentKey < -1 || parentKey >= m_s.topo->nodes.size())
        return 0;
    // A part that several instances use is walked once for each: count the nodes first, so
    // that a structure too large for memory is refused before anything is added.
    const std::uint64_t limit = partLimit();
    const std::uint64_t existing = static_cast<std::uint64_t>(m_s.topo->nodes.size());
    // The values are unsigned, so a table already at or above the limit has to give 0 explicitly
    // instead of a huge difference.
    const std::uint64_t room = existing < limit ? limit - existing : 0;
    // One more than the room is enough to recognise an excess. With a limit of 100 and 90 nodes
    // present, the room is 10 and the cap 11: a count of 10 passes, 11 is refused.
    const std::uint64_t nodes = expansion(usage, room + 1, 0);
    // The counts were capped for the room of this call and would be wrong for another.
    m_expansions.clear();
    if (nodes > room) {
        m_message = bvxsys::tooManyPartsMessage(limit);
        return -1;
    }
    return walk(usage, parentKey, 0);
}

// Inserts the node for one instance, then goes down into the instances of its part. A shared part
// gets new nodes for every path that leads to it, so node keys belong to occurrences, not to
// parts.
int PXDataPopulator::walk(const pugi::xml_node& usage, int parentKey, int depth)
{
    if (!usage || depth > kMaxDepth)
        return 0;
    const pugi::xml_node part = m_doc.partOf(usage);
    // A part that holds itself, directly or further down, is not walked into again.
    if (!part || !m_path.insert(part.internal_object()).second)
        return 0;
    // The part's own name wins; the instance's name is used when the part has none, and a node
    // without either gets an empty name.
    std::optional<std::string> name = m_doc.nameOf(part);
    if (!name)
        name = m_doc.nameOf(usage);
    bvxsg::Node node;
    node.setName(bvxsys::fromUtf8(name.value_or(std::string())).c_str());
    // The key is needed by everything below, and the children pass it on as their parent, so the
    // insertion comes first.
    const int key = m_s.topo->nodes.insert(node);
    if (parentKey != -1)
        m_s.topo->nodeTree.addChild(parentKey, key);
    // The box belongs to the part and is the same wherever it is used; the placement belongs to
    // the instance.
    readBound(part, key);
    readTransform(usage, key);
    // A material on the instance overrides that of the part, which is read only when the instance
    // names none.
    if (!readUsageMaterial(usage, key))
        readPartMaterial(part, key);
    readRepresentation(part, key);
    if (m_s.attributes)
        for (const auto& [title, value] : m_doc.userValues(part)) {
            const std::wstring t = bvxsys::fromUtf8(title);
            const int a = m_s.attributes->attributes.insert(
                std::make_shared<bvxsg::StringValue>(t.c_str(), copyText(bvxsys::fromUtf8(value))));
            m_s.attributes->owners.addChild(key, a);
        }
    int result = 0;
    for (const pugi::xml_node& child : m_doc.childInstances(part))
        result = walk(child, key, depth + 1);
    // Taken out on the way back up, so that a sibling instance of the same part is walked as well;
    // only parts above the current one may block it.
    m_path.erase(part.internal_object());
    return result;
}

void PXDataPopulator::readBound(const pugi::xml_node& element, int node)
{
    bvxsg::BBox box;
    if (const auto b = m_doc.boundOf(element)) {
        box.min = bvxmath::Tuple<float, 3>(float((*b)[0]), float((*b)[1]), float((*b)[2]));
        box.max = bvxmath::Tuple<float, 3>(float((*b)[3]), float((*b)[4]), float((*b)[5]));
        box.valid = true;
    }
    // A node without a bound gets a box record too, one whose valid flag was not set here.
    m_s.topo->nodeBox.insert(node, m_s.res->boxes.insert(box), -1);
}

void PXDataPopulator::readTransform(const pugi::xml_node& element, int node)
{
    // Without a readable matrix the node still gets a transform record, left at its defaults. The
    // 16 numbers keep their file order and are narrowed to float.
    bvxsg::Transform transform;
    if (const auto m = m_doc.transformOf(element)) {
        for (int i = 0; i < 16; ++i)
            transform.matrix[static_cast<unsigned char>(i)] = static_cast<float>((*m)[static_cast<std::size_t>(i)]);
        transform.isSet = true;
    }
    m_s.topo->nodeTransform.insert(node, m_s.res->transforms.insert(transform), -1);
}

// The result tells walk whether the part's material is still needed. Materials are cached by
// element id, so instances naming the same one share a single record within this populator.
bool PXDataPopulator::readUsageMaterial(const pugi::xml_node& usage, int node)
{
    const pugi::xml_node material = m_doc.materialOf(usage);
    if (!material)
        return false;
    const std::string id = material.attribute("id").value();
    auto found = m_materials.find(id);
    if (found == m_materials.end())
        found = m_materials.emplace(id, m_s.res->meshMaterials.insert(materialOf(material))).first;
    m_s.topo->nodeMaterial.insert(node, found->second, -1);
    return true;
}

void PXDataPopulator::readPartMaterial(const pugi::xml_node& part, int node)
{
    const pugi::xml_node material = m_doc.materialOf(part);
    if (!material)
        return;
    m_s.topo->nodeMaterial.insert(node, bvxsgutils::MaterialUtils::getMaterialId(m_s.res, materialOf(material)), -1);
}

void PXDataPopulator::readRepresentation(const pugi::xml_node& part, int node)
{
    // Only the first Representation child counts, as in expansion.
    pugi::xml_node representation;
    for (const pugi::xml_node child : part.children())
        if (localName(child) == "Representation") {
            representation = child;
            break;
        }
    if (!representation)
        return;
    // A location on the Representation itself gives the file to the part's own node, and the
    // CompoundRep children are then not looked at. A format other than JT, in any letter case,
    // leaves the node without a file.
    if (const pugi::xml_attribute location = representation.attribute("location")) {
        if (bvxsys::equalNoCase(bvxsys::fromUtf8(representation.attribute("format").value()), L"JT"))
            addExternalFile(location.value(), node);
        return;
    }
    for (const pugi::xml_node compound : representation.children()) {
        if (localName(compound) != "CompoundRep" || !compound.attribute("location"))
            continue;
        // Each located CompoundRep becomes a node of its own below the part. With three of them,
        // one lacking a location, the part gets two child nodes.
        bvxsg::Node child;
        child.setName(bvxsys::fromUtf8(m_doc.nameOf(compound).value_or(std::string())).c_str());
        const int key = m_s.topo->nodes.insert(child);
        m_s.topo->nodeTree.addChild(node, key);
        // The box comes from the enclosing Representation, the transform from the CompoundRep.
        readBound(representation, key);
        readTransform(compound, key);
        addExternalFile(compound.attribute("location").value(), key);
    }
}

void PXDataPopulator::addExternalFile(const std::string& uri, int node)
{
    // A location that is not read still gets its record, failed with the reason: the assembly
    // opens with the other parts and tells which were left out and why.
    std::string why;
    const std::optional<std::string> path = resolveLocation(uri, m_baseFolder, &why);
    bvxsg::ExtFile file;
    if (path) {
        file.path = bvxsys::fromUtf8(*path);
    } else {
        file.path = bvxsys::fromUtf8(uri);
        file.status = bvxsg::ExtFile::EF_FAILED;
        file.reason = bvxsys::fromUtf8(why);
    }
    const auto known = m_fileKeys.find(file.path);
    // Nodes naming the same file share one record: if the first use made record 4, the second
    // finds 4 and only adds its links. Failed locations are shared likewise, by their unresolved
    // text.
    const int key = known != m_fileKeys.end() ? known->second : m_s.ext->files.insert(file);
    m_fileKeys.emplace(file.path, key);
    // The link is kept in both directions, from node to file and from file to nodes, so both
    // tables have to be changed together.
    m_s.ext->nodeFile.insert(node, key, -1);
    m_s.ext->fileNodes.addChild(key, node);
}

} // namespace bvxplmxml
