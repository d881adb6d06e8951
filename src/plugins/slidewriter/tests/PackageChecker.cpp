#include "PackageChecker.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace slidetest {

namespace {

// Where a relationship target points, as a part name.
std::string resolve(const std::string& sourcePart, const std::string& target)
{
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    const std::filesystem::path folder = std::filesystem::path(sourcePart).parent_path();
    return (folder / target).lexically_normal().generic_string();
}

// The part a relationships part speaks for ("ppt/_rels/presentation.xml.rels" ->
// "ppt/presentation.xml"; "_rels/.rels" -> the package, "").
std::string sourceOf(const std::string& rels)
{
    const std::filesystem::path p(rels);
    const std::string name = p.filename().string();
    const std::filesystem::path folder = p.parent_path().parent_path();
    const std::string source = name.substr(0, name.size() - 5);
    return source.empty() ? std::string() : (folder / source).generic_string();
}

std::string relsOf(const std::string& part)
{
    const std::filesystem::path p(part);
    return (p.parent_path() / "_rels" / (p.filename().string() + ".rels")).generic_string();
}

// Ranked children of the elements written: each child's rank must not go down, and a child
// outside the list is a problem.
const std::map<std::string, std::vector<std::vector<std::string>>>& schemaOrder()
{
    static const std::vector<std::vector<std::string>> paragraphProperties = {
        {"a:lnSpc"}, {"a:spcBef"}, {"a:spcAft"}, {"a:buClrTx", "a:buClr"}, {"a:buSzTx", "a:buSzPct", "a:buSzPts"},
        {"a:buFontTx", "a:buFont"}, {"a:buNone", "a:buAutoNum", "a:buChar", "a:buBlip"}, {"a:tabLst"}, {"a:defRPr"},
        {"a:extLst"}};
    static const std::vector<std::vector<std::string>> runProperties = {
        {"a:ln"}, {"a:noFill", "a:solidFill", "a:gradFill", "a:blipFill", "a:pattFill", "a:grpFill"},
        {"a:effectLst", "a:effectDag"}, {"a:highlight"}, {"a:uLnTx", "a:uLn"}, {"a:uFillTx", "a:uFill"}, {"a:latin"},
        {"a:ea"}, {"a:cs"}, {"a:sym"}, {"a:hlinkClick"}, {"a:hlinkMouseOver"}, {"a:rtl"}, {"a:extLst"}};
    static const std::vector<std::vector<std::string>> textStyle = {
        {"a:defPPr"}, {"a:lvl1pPr"}, {"a:lvl2pPr"}, {"a:lvl3pPr"}, {"a:lvl4pPr"}, {"a:lvl5pPr"},
        {"a:lvl6pPr"}, {"a:lvl7pPr"}, {"a:lvl8pPr"}, {"a:lvl9pPr"}, {"a:extLst"}};
    static const std::vector<std::vector<std::string>> font = {{"a:latin"}, {"a:ea"}, {"a:cs"}, {"a:font"}, {"a:extLst"}};
    static const std::map<std::string, std::vector<std::vector<std::string>>> order = {
        {"p:presentation",
         {{"p:sldMasterIdLst"}, {"p:notesMasterIdLst"}, {"p:handoutMasterIdLst"}, {"p:sldIdLst"}, {"p:sldSz"},
          {"p:notesSz"}, {"p:smartTags"}, {"p:embeddedFontLst"}, {"p:custShowLst"}, {"p:photoAlbum"},
          {"p:custDataLst"}, {"p:kinsoku"}, {"p:defaultTextStyle"}, {"p:modifyVerifier"}, {"p:extLst"}}},
        {"p:sld", {{"p:cSld"}, {"p:clrMapOvr"}, {"p:transition"}, {"p:timing"}, {"p:extLst"}}},
        {"p:sldLayout", {{"p:cSld"}, {"p:clrMapOvr"}, {"p:transition"}, {"p:timing"}, {"p:hf"}, {"p:extLst"}}},
        {"p:sldMaster",
         {{"p:cSld"}, {"p:clrMap"}, {"p:sldLayoutIdLst"}, {"p:transition"}, {"p:timing"}, {"p:hf"}, {"p:txStyles"},
          {"p:extLst"}}},
        {"p:cSld", {{"p:bg"}, {"p:spTree"}, {"p:custDataLst"}, {"p:controls"}, {"p:extLst"}}},
        {"p:bg", {{"p:bgPr", "p:bgRef"}}},
        {"p:bgPr",
         {{"a:noFill", "a:solidFill", "a:gradFill", "a:blipFill", "a:pattFill", "a:grpFill"},
          {"a:effectLst", "a:effectDag"}, {"p:extLst"}}},
        {"p:spTree",
         {{"p:nvGrpSpPr"}, {"p:grpSpPr"}, {"p:sp", "p:grpSp", "p:graphicFrame", "p:cxnSp", "p:pic", "p:contentPart"},
          {"p:extLst"}}},
        {"p:nvGrpSpPr", {{"p:cNvPr"}, {"p:cNvGrpSpPr"}, {"p:nvPr"}}},
        {"p:sp", {{"p:nvSpPr"}, {"p:spPr"}, {"p:style"}, {"p:txBody"}, {"p:extLst"}}},
        {"p:pic", {{"p:nvPicPr"}, {"p:blipFill"}, {"p:spPr"}, {"p:style"}, {"p:extLst"}}},
        {"p:nvSpPr", {{"p:cNvPr"}, {"p:cNvSpPr"}, {"p:nvPr"}}},
        {"p:nvPicPr", {{"p:cNvPr"}, {"p:cNvPicPr"}, {"p:nvPr"}}},
        {"p:nvPr", {{"p:ph"}, {"a:audioCd", "a:wavAudioFile", "a:audioFile", "a:videoFile", "a:quickTimeFile"},
                    {"p:custDataLst"}, {"p:extLst"}}},
        {"p:blipFill", {{"a:blip"}, {"a:srcRect"}, {"a:tile", "a:stretch"}}},
        {"p:spPr",
         {{"a:xfrm"}, {"a:custGeom", "a:prstGeom"},
          {"a:noFill", "a:solidFill", "a:gradFill", "a:blipFill", "a:pattFill", "a:grpFill"}, {"a:ln"},
          {"a:effectLst", "a:effectDag"}, {"a:scene3d"}, {"a:sp3d"}, {"a:extLst"}}},
        {"p:grpSpPr", {{"a:xfrm"}}},
        {"a:xfrm", {{"a:off"}, {"a:ext"}, {"a:chOff"}, {"a:chExt"}}},
        {"a:prstGeom", {{"a:avLst"}}},
        {"p:txBody", {{"a:bodyPr"}, {"a:lstStyle"}, {"a:p"}}},
        {"a:bodyPr",
         {{"a:prstTxWarp"}, {"a:noAutofit", "a:normAutofit", "a:spAutoFit"}, {"a:scene3d"}, {"a:sp3d"}, {"a:flatTx"},
          {"a:extLst"}}},
        {"a:p", {{"a:pPr"}, {"a:r", "a:br", "a:fld"}, {"a:endParaRPr"}}},
        {"a:r", {{"a:rPr"}, {"a:t"}}},
        {"a:pPr", paragraphProperties},
        {"a:lvl1pPr", paragraphProperties},
        {"a:rPr", runProperties},
        {"a:defRPr", runProperties},
        {"a:endParaRPr", runProperties},
        {"p:txStyles", {{"p:titleStyle"}, {"p:bodyStyle"}, {"p:otherStyle"}, {"p:extLst"}}},
        {"p:titleStyle", textStyle},
        {"p:bodyStyle", textStyle},
        {"p:otherStyle", textStyle},
        {"a:theme", {{"a:themeElements"}, {"a:objectDefaults"}, {"a:extraClrSchemeLst"}, {"a:custClrLst"}, {"a:extLst"}}},
        {"a:themeElements", {{"a:clrScheme"}, {"a:fontScheme"}, {"a:fmtScheme"}, {"a:extLst"}}},
        {"a:clrScheme",
         {{"a:dk1"}, {"a:lt1"}, {"a:dk2"}, {"a:lt2"}, {"a:accent1"}, {"a:accent2"}, {"a:accent3"}, {"a:accent4"},
          {"a:accent5"}, {"a:accent6"}, {"a:hlink"}, {"a:folHlink"}, {"a:extLst"}}},
        {"a:fontScheme", {{"a:majorFont"}, {"a:minorFont"}, {"a:extLst"}}},
        {"a:majorFont", font},
        {"a:minorFont", font},
        {"a:fmtScheme", {{"a:fillStyleLst"}, {"a:lnStyleLst"}, {"a:effectStyleLst"}, {"a:bgFillStyleLst"}}},
        {"Properties",
         {{"Template"}, {"Manager"}, {"Company"}, {"Pages"}, {"Words"}, {"Characters"}, {"PresentationFormat"},
          {"Lines"}, {"Paragraphs"}, {"Slides"}, {"Notes"}, {"TotalTime"}, {"HiddenSlides"}, {"MMClips"},
          {"ScaleCrop"}, {"HeadingPairs"}, {"TitlesOfParts"}, {"LinksUpToDate"}, {"CharactersWithSpaces"},
          {"SharedDoc"}, {"HyperlinkBase"}, {"HLinks"}, {"HyperlinksChanged"}, {"DigSig"}, {"Application"},
          {"AppVersion"}, {"DocSecurity"}}},
    };
    return order;
}

void checkOrder(const std::string& part, pugi::xml_node node, std::vector<std::string>& problems)
{
    const auto& table = schemaOrder();
    const auto entry = table.find(node.name());
    if (entry != table.end()) {
        std::size_t last = 0;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            std::size_t rank = entry->second.size();
            for (std::size_t r = 0; r < entry->second.size(); ++r)
                if (std::find(entry->second[r].begin(), entry->second[r].end(), child.name()) != entry->second[r].end())
                    rank = r;
            if (rank == entry->second.size())
                problems.push_back(part + ": <" + child.name() + "> is not a child of <" + node.name() + ">");
            else if (rank < last)
                problems.push_back(part + ": <" + child.name() + "> out of order in <" + node.name() + ">");
            else
                last = rank;
        }
    }
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            checkOrder(part, child, problems);
}

std::string texts(pugi::xml_node body)
{
    std::string out;
    bool first = true;
    for (pugi::xml_node p : body.children("a:p")) {
        if (!first)
            out += "\n";
        first = false;
        for (pugi::xml_node r : p.children("a:r"))
            out += r.child_value("a:t");
    }
    return out;
}

pugi::xml_node placeholderShape(const Package& package, const std::string& slide, const char* type,
                                pugi::xml_document& doc)
{
    doc.reset(package.xml(slide));
    for (pugi::xml_node sp : doc.child("p:sld").child("p:cSld").child("p:spTree").children("p:sp")) {
        const pugi::xml_node ph = sp.child("p:nvSpPr").child("p:nvPr").child("p:ph");
        if (ph && std::string(ph.attribute("type").as_string("obj")) == type)
            return sp;
    }
    return {};
}

} // namespace

pugi::xml_document Package::xml(const std::string& name) const
{
    pugi::xml_document doc;
    const auto it = parts.find(name);
    if (it != parts.end())
        doc.load_buffer(it->second.data(), it->second.size());
    return doc;
}

std::vector<std::string> Package::slides() const
{
    std::vector<std::string> out;
    const pugi::xml_document presentation = xml("ppt/presentation.xml");
    const pugi::xml_document rels = xml("ppt/_rels/presentation.xml.rels");
    for (pugi::xml_node id : presentation.child("p:presentation").child("p:sldIdLst").children("p:sldId")) {
        const std::string rid = id.attribute("r:id").as_string();
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (rid == r.attribute("Id").as_string())
                out.push_back(resolve("ppt/presentation.xml", r.attribute("Target").as_string()));
    }
    return out;
}

std::string Package::title(const std::string& slide) const
{
    pugi::xml_document doc;
    return texts(placeholderShape(*this, slide, "title", doc).child("p:txBody"));
}

std::string Package::body(const std::string& slide) const
{
    pugi::xml_document doc;
    return texts(placeholderShape(*this, slide, "body", doc).child("p:txBody"));
}

std::string Package::footer(const std::string& slide) const
{
    pugi::xml_document doc;
    return texts(placeholderShape(*this, slide, "ftr", doc).child("p:txBody"));
}

std::vector<std::string> Package::pictures(const std::string& slide) const
{
    std::vector<std::string> out;
    const pugi::xml_document doc = xml(slide);
    const pugi::xml_document rels = xml(relsOf(slide));
    for (pugi::xml_node pic : doc.child("p:sld").child("p:cSld").child("p:spTree").children("p:pic")) {
        const std::string rid = pic.child("p:blipFill").child("a:blip").attribute("r:embed").as_string();
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (rid == r.attribute("Id").as_string())
                out.push_back(resolve(slide, r.attribute("Target").as_string()));
    }
    return out;
}

Package readPackage(const std::string& path)
{
    Package package;
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z)
        return package;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        std::string data(st.size, '\0');
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
        }
        package.order.push_back(st.name);
        package.parts[st.name] = std::move(data);
    }
    zip_close(z);
    package.read = true;
    return package;
}

std::vector<std::string> checkPackage(const Package& package)
{
    std::vector<std::string> problems;
    if (!package.read)
        return {"the package cannot be read"};

    // Content types.
    const pugi::xml_document types = package.xml("[Content_Types].xml");
    std::set<std::string> defaults, overrides;
    for (pugi::xml_node d : types.child("Types").children("Default"))
        defaults.insert(d.attribute("Extension").as_string());
    for (pugi::xml_node o : types.child("Types").children("Override")) {
        const std::string part = std::string(o.attribute("PartName").as_string()).substr(1);
        overrides.insert(part);
        if (!package.has(part))
            problems.push_back("content type for a missing part " + part);
    }
    for (const auto& [name, data] : package.parts) {
        if (name == "[Content_Types].xml")
            continue;
        const std::string file = std::filesystem::path(name).filename().string();
        const std::string extension = file.find('.') == std::string::npos ? "" : file.substr(file.rfind('.'));
        if (!overrides.count(name) && !defaults.count(extension.empty() ? "" : extension.substr(1)))
            problems.push_back("no content type for " + name);
        const bool xml = extension == ".xml" || extension == ".rels";
        if (xml && !package.xml(name).document_element())
            problems.push_back(name + " is not well-formed XML");
    }

    // Relationships: targets exist, ids unique; every part but the top ones is reached.
    std::set<std::string> reached;
    for (const auto& [name, data] : package.parts) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".rels") != 0)
            continue;
        const std::string source = sourceOf(name);
        if (!source.empty() && !package.has(source))
            problems.push_back(name + " speaks for a missing part");
        std::set<std::string> ids;
        for (pugi::xml_node r : package.xml(name).child("Relationships").children("Relationship")) {
            if (!ids.insert(r.attribute("Id").as_string()).second)
                problems.push_back(name + ": repeated id " + r.attribute("Id").as_string());
            if (std::string(r.attribute("TargetMode").as_string()) == "External")
                continue;
            const std::string target = resolve(source.empty() ? std::string("x") : source, r.attribute("Target").as_string());
            reached.insert(target);
            if (!package.has(target))
                problems.push_back(name + ": target " + target + " is missing");
        }
    }
    for (const auto& [name, data] : package.parts) {
        const bool rels = name.size() > 5 && name.compare(name.size() - 5, 5, ".rels") == 0;
        if (!rels && name != "[Content_Types].xml" && !reached.count(name))
            problems.push_back(name + " is reached by no relationship");
    }

    // Ids of the presentation, the master and the layouts.
    const pugi::xml_document presentation = package.xml("ppt/presentation.xml");
    const pugi::xml_node root = presentation.child("p:presentation");
    std::set<long long> slideIds, masterIds;
    for (pugi::xml_node s : root.child("p:sldIdLst").children("p:sldId")) {
        const long long id = s.attribute("id").as_llong();
        if (id < 256 || id >= 2147483648LL || !slideIds.insert(id).second)
            problems.push_back("slide id " + std::to_string(id) + " out of range or repeated");
    }
    for (pugi::xml_node m : root.child("p:sldMasterIdLst").children("p:sldMasterId"))
        if (m.attribute("id").as_llong() < 2147483648LL || !masterIds.insert(m.attribute("id").as_llong()).second)
            problems.push_back("master id out of range or repeated");
    for (const auto& [name, data] : package.parts)
        if (name.rfind("ppt/slideMasters/slideMaster", 0) == 0 && name.find("_rels") == std::string::npos)
            for (pugi::xml_node l : package.xml(name).child("p:sldMaster").child("p:sldLayoutIdLst").children())
                if (l.attribute("id").as_llong() < 2147483648LL || !masterIds.insert(l.attribute("id").as_llong()).second)
                    problems.push_back("layout id out of range or repeated");

    // Per part: schema order and unique shape ids; on slides every shape inside the slide.
    const long long width = root.child("p:sldSz").attribute("cx").as_llong();
    const long long height = root.child("p:sldSz").attribute("cy").as_llong();
    for (const auto& [name, data] : package.parts) {
        const std::string extension = std::filesystem::path(name).extension().string();
        if (extension != ".xml" || name == "[Content_Types].xml")
            continue;
        const pugi::xml_document doc = package.xml(name);
        checkOrder(name, doc.document_element(), problems);
        std::set<long long> shapeIds;
        for (pugi::xpath_node n : doc.select_nodes("//p:cNvPr"))
            if (!shapeIds.insert(n.node().attribute("id").as_llong()).second)
                problems.push_back(name + ": repeated shape id " + n.node().attribute("id").as_string());
        if (name.rfind("ppt/slides/slide", 0) != 0)
            continue;
        for (pugi::xpath_node n : doc.select_nodes("//p:spTree/*/p:spPr/a:xfrm")) {
            const pugi::xml_node off = n.node().child("a:off"), ext = n.node().child("a:ext");
            const long long x = off.attribute("x").as_llong(), y = off.attribute("y").as_llong();
            const long long cx = ext.attribute("cx").as_llong(), cy = ext.attribute("cy").as_llong();
            if (x < 0 || y < 0 || cx <= 0 || cy <= 0 || x + cx > width || y + cy > height)
                problems.push_back(name + ": a shape at (" + std::to_string(x) + ", " + std::to_string(y) + ") size " +
                                   std::to_string(cx) + " x " + std::to_string(cy) + " leaves the slide");
        }
    }
    return problems;
}

} // namespace slidetest
