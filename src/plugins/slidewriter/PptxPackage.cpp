#include "PptxPackage.h"

#include "SlideModel.h"

#include "platform/SafeReplace.h"
#include "platform/TextCodec.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxslides {

namespace {

namespace fs = std::filesystem;

const char* const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kNsP = "http://schemas.openxmlformats.org/presentationml/2006/main";
const char* const kNsRel = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char* const kTypeBase = "application/vnd.openxmlformats-officedocument.presentationml.";

// The placeholder indexes of the footer row, the same on the master, the layouts and slides.
constexpr int kDateIndex = 10, kFooterIndex = 11, kNumberIndex = 12;
// The footer row's frames (points).
struct Frame {
    double left, top, width, height;
};
constexpr Frame kDateFrame{25, 512, 220, 24}, kFooterFrame{330, 512, 300, 24}, kNumberFrame{715, 512, 220, 24};
constexpr Frame kMasterTitle{25, 20, 910, 60}, kMasterBody{25, 100, 910, 390};

long long emu(double points)
{
    return std::llround(points * kEmuPerPoint);
}

std::string str(long long v)
{
    return std::to_string(v);
}

std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

pugi::xml_node rootOf(pugi::xml_document& doc, const char* name, bool drawing = true)
{
    pugi::xml_node root = doc.append_child(name);
    if (drawing) {
        root.append_attribute("xmlns:a") = kNsA;
        root.append_attribute("xmlns:r") = kNsR;
        root.append_attribute("xmlns:p") = kNsP;
    }
    return root;
}

void attr(pugi::xml_node node, const char* name, const std::string& value)
{
    node.append_attribute(name) = value.c_str();
}

// A relationships part.
class Relationships {
public:
    // Answers the new relationship's id.
    std::string add(const std::string& type, const std::string& target)
    {
        const std::string id = "rId" + std::to_string(++m_count);
        pugi::xml_node r = m_root.append_child("Relationship");
        attr(r, "Id", id);
        attr(r, "Type", type.find("://") == std::string::npos ? kRelBase + type : type);
        attr(r, "Target", target);
        return id;
    }
    std::string text() const { return serialize(m_doc); }

private:
    pugi::xml_document m_doc;
    pugi::xml_node m_root = [this] {
        pugi::xml_node root = m_doc.append_child("Relationships");
        root.append_attribute("xmlns") = kNsRel;
        return root;
    }();
    int m_count = 0;
};

void xfrm(pugi::xml_node spPr, const Frame& f)
{
    pugi::xml_node x = spPr.append_child("a:xfrm");
    pugi::xml_node off = x.append_child("a:off");
    attr(off, "x", str(emu(f.left)));
    attr(off, "y", str(emu(f.top)));
    pugi::xml_node ext = x.append_child("a:ext");
    attr(ext, "cx", str(emu(f.width)));
    attr(ext, "cy", str(emu(f.height)));
}

void rectangle(pugi::xml_node spPr)
{
    pugi::xml_node geometry = spPr.append_child("a:prstGeom");
    attr(geometry, "prst", "rect");
    geometry.append_child("a:avLst");
}

void groupHeader(pugi::xml_node spTree)
{
    pugi::xml_node nv = spTree.append_child("p:nvGrpSpPr");
    pugi::xml_node c = nv.append_child("p:cNvPr");
    attr(c, "id", "1");
    attr(c, "name", "");
    nv.append_child("p:cNvGrpSpPr");
    nv.append_child("p:nvPr");
    pugi::xml_node x = spTree.append_child("p:grpSpPr").append_child("a:xfrm");
    const char* const names[][3] = {{"a:off", "x", "y"}, {"a:ext", "cx", "cy"}, {"a:chOff", "x", "y"}, {"a:chExt", "cx", "cy"}};
    for (const auto& name : names) {
        pugi::xml_node n = x.append_child(name[0]);
        attr(n, name[1], "0");
        attr(n, name[2], "0");
    }
}

// A placeholder shape: its non-visual part and an empty shape property list (filled by the
// caller). type empty: a content placeholder; index -1: none written.
pugi::xml_node placeholder(pugi::xml_node spTree, int id, const std::string& name, const std::string& type, int index,
                           const char* size, bool lockAspect, pugi::xml_node& spPr)
{
    pugi::xml_node sp = spTree.append_child("p:sp");
    pugi::xml_node nv = sp.append_child("p:nvSpPr");
    pugi::xml_node c = nv.append_child("p:cNvPr");
    attr(c, "id", str(id));
    attr(c, "name", name);
    pugi::xml_node locks = nv.append_child("p:cNvSpPr").append_child("a:spLocks");
    attr(locks, "noGrp", "1");
    if (lockAspect)
        attr(locks, "noChangeAspect", "1");
    pugi::xml_node ph = nv.append_child("p:nvPr").append_child("p:ph");
    if (!type.empty())
        attr(ph, "type", type);
    if (size)
        attr(ph, "sz", size);
    if (index >= 0)
        attr(ph, "idx", str(index));
    spPr = sp.append_child("p:spPr");
    return sp;
}

// One paragraph per line of text, every run with the given character properties.
void paragraphs(pugi::xml_node body, const TextBody& t, const std::string& language, const char* face)
{
    std::wstring::size_type start = 0;
    for (;;) {
        const std::wstring::size_type end = t.text.find(L'\n', start);
        const std::wstring line = t.text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        pugi::xml_node p = body.append_child("a:p");
        const bool noBullet = t.bullet.has_value() && !*t.bullet;
        if (t.alignment || noBullet) {
            pugi::xml_node pPr = p.append_child("a:pPr");
            if (noBullet) {
                attr(pPr, "marL", "0");
                attr(pPr, "indent", "0");
            }
            static const char* const kAlign[] = {"", "l", "ctr", "r", "just"};
            if (t.alignment >= 1 && t.alignment <= 4)
                attr(pPr, "algn", kAlign[t.alignment]);
            if (noBullet)
                pPr.append_child("a:buNone");
        }
        auto characterProperties = [&](pugi::xml_node rPr) {
            attr(rPr, "lang", language);
            if (t.fontSize)
                attr(rPr, "sz", str(std::llround(*t.fontSize * 100)));
            if (t.bold)
                attr(rPr, "b", *t.bold ? "1" : "0");
            if (face)
                attr(rPr.append_child("a:latin"), "typeface", face);
        };
        if (!line.empty()) {
            pugi::xml_node r = p.append_child("a:r");
            characterProperties(r.append_child("a:rPr"));
            r.append_child("a:t").text() = xmlText(line).c_str();
        } else {
            characterProperties(p.append_child("a:endParaRPr"));
        }
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

// face: the runs' typeface (null: the placeholder's).
void textBody(pugi::xml_node sp, const TextBody& t, const std::string& language, const char* face = nullptr)
{
    pugi::xml_node body = sp.append_child("p:txBody");
    pugi::xml_node bodyPr = body.append_child("a:bodyPr");
    if (t.autoSize == 1) {
        attr(bodyPr, "wrap", "square");
        bodyPr.append_child("a:spAutoFit");
    }
    body.append_child("a:lstStyle");
    paragraphs(body, t, language, face);
}

// The height of a shape that grows to fit its text: the lines at 1.2 times the font size and
// the frame's top and bottom insets (3.6 pt each).
double fittedHeight(const TextBody& t)
{
    std::size_t lines = 1;
    for (wchar_t c : t.text)
        lines += c == L'\n';
    return static_cast<double>(lines) * t.fontSize.value_or(18) * 1.2 + 7.2;
}

void footerRow(pugi::xml_node spTree, int& id, bool withFrames)
{
    struct Row {
        const char* type;
        const char* name;
        int index;
        Frame frame;
        const char* align;
    };
    const Row rows[] = {{"dt", "Date Placeholder", kDateIndex, kDateFrame, "l"},
                        {"ftr", "Footer Placeholder", kFooterIndex, kFooterFrame, "ctr"},
                        {"sldNum", "Slide Number Placeholder", kNumberIndex, kNumberFrame, "r"}};
    for (const Row& row : rows) {
        pugi::xml_node spPr;
        pugi::xml_node sp = placeholder(spTree, id, std::string(row.name) + " " + str(id - 1), row.type, row.index,
                                        "quarter", false, spPr);
        ++id;
        if (withFrames) {
            xfrm(spPr, row.frame);
            rectangle(spPr);
        }
        TextBody t;
        t.alignment = row.align[0] == 'l' ? 1 : row.align[0] == 'c' ? 2 : 3;
        t.fontSize = 12;
        textBody(sp, t, "en-US");
    }
}

std::string slideMaster()
{
    pugi::xml_document doc;
    pugi::xml_node root = rootOf(doc, "p:sldMaster");
    pugi::xml_node cSld = root.append_child("p:cSld");
    pugi::xml_node bgPr = cSld.append_child("p:bg").append_child("p:bgPr");
    attr(bgPr.append_child("a:solidFill").append_child("a:schemeClr"), "val", "bg1");
    bgPr.append_child("a:effectLst");
    pugi::xml_node tree = cSld.append_child("p:spTree");
    groupHeader(tree);
    int id = 2;
    pugi::xml_node spPr;
    TextBody empty;
    pugi::xml_node title = placeholder(tree, id++, "Title Placeholder 1", "title", -1, nullptr, false, spPr);
    xfrm(spPr, kMasterTitle);
    rectangle(spPr);
    textBody(title, empty, "en-US");
    pugi::xml_node body = placeholder(tree, id++, "Text Placeholder 2", "body", 1, nullptr, false, spPr);
    xfrm(spPr, kMasterBody);
    rectangle(spPr);
    textBody(body, empty, "en-US");
    footerRow(tree, id, true);

    pugi::xml_node map = root.append_child("p:clrMap");
    const char* const pairs[][2] = {{"bg1", "lt1"},         {"tx1", "dk1"},         {"bg2", "lt2"},
                                    {"tx2", "dk2"},         {"accent1", "accent1"}, {"accent2", "accent2"},
                                    {"accent3", "accent3"}, {"accent4", "accent4"}, {"accent5", "accent5"},
                                    {"accent6", "accent6"}, {"hlink", "hlink"},     {"folHlink", "folHlink"}};
    for (const auto& pair : pairs)
        attr(map, pair[0], pair[1]);
    pugi::xml_node layouts = root.append_child("p:sldLayoutIdLst");
    for (int i = 1; i <= 2; ++i) {
        pugi::xml_node l = layouts.append_child("p:sldLayoutId");
        attr(l, "id", str(2147483648LL + i));
        attr(l, "r:id", "rId" + str(i));
    }
    pugi::xml_node hf = root.append_child("p:hf");
    attr(hf, "hdr", "0");
    attr(hf, "dt", "0");
    attr(hf, "sldNum", "0");

    pugi::xml_node styles = root.append_child("p:txStyles");
    auto level = [](pugi::xml_node style, int size, bool major, bool bullet) {
        pugi::xml_node l1 = style.append_child("a:lvl1pPr");
        if (bullet) {
            attr(l1, "marL", "228600");
            attr(l1, "indent", "-228600");
        }
        attr(l1, "algn", "l");
        if (bullet) {
            attr(l1.append_child("a:spcBef").append_child("a:spcPts"), "val", "600");
            attr(l1.append_child("a:buFont"), "typeface", "Arial");
            attr(l1.append_child("a:buChar"), "char", "\xE2\x80\xA2");
        }
        pugi::xml_node rPr = l1.append_child("a:defRPr");
        attr(rPr, "sz", str(size));
        attr(rPr, "kern", "1200");
        attr(rPr.append_child("a:solidFill").append_child("a:schemeClr"), "val", "tx1");
        attr(rPr.append_child("a:latin"), "typeface", major ? "+mj-lt" : "+mn-lt");
        attr(rPr.append_child("a:ea"), "typeface", major ? "+mj-ea" : "+mn-ea");
        attr(rPr.append_child("a:cs"), "typeface", major ? "+mj-cs" : "+mn-cs");
    };
    level(styles.append_child("p:titleStyle"), 3200, true, false);
    level(styles.append_child("p:bodyStyle"), 1800, false, true);
    level(styles.append_child("p:otherStyle"), 1800, false, false);
    return serialize(doc);
}

std::string slideLayout(int layout)
{
    pugi::xml_document doc;
    pugi::xml_node root = rootOf(doc, "p:sldLayout");
    const bool picture = layout == LAYOUT_TITLE_PICTURE_TEXT;
    attr(root, "type", picture ? "picTx" : "titleOnly");
    attr(root, "preserve", "1");
    pugi::xml_node cSld = root.append_child("p:cSld");
    attr(cSld, "name", picture ? "Title, Picture and Text" : "Title Only");
    pugi::xml_node tree = cSld.append_child("p:spTree");
    groupHeader(tree);
    int id = 2;
    for (const Placeholder& p : layoutPlaceholders(layout)) {
        pugi::xml_node spPr;
        const bool title = p.kind == ShapeKind::TITLE;
        const bool body = p.kind == ShapeKind::BODY;
        const std::string type = title ? "title" : body ? "body" : "pic";
        const std::string name = title ? "Title " : body ? "Text Placeholder " : "Picture Placeholder ";
        pugi::xml_node sp = placeholder(tree, id, name + str(id - 1), type, title ? -1 : p.index,
                                        title ? nullptr : "half", false, spPr);
        ++id;
        xfrm(spPr, {p.left, p.top, p.width, p.height});
        TextBody t;
        if (body)
            t.bullet = false;
        textBody(sp, t, "en-US");
    }
    footerRow(tree, id, false);
    root.append_child("p:clrMapOvr").append_child("a:masterClrMapping");
    return serialize(doc);
}

const char* const kTheme =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Brimvex\">"
    "<a:themeElements><a:clrScheme name=\"Brimvex\">"
    "<a:dk1><a:srgbClr val=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
    "</a:clrScheme>"
    "<a:fontScheme name=\"Brimvex\">"
    "<a:majorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
    "<a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
    "</a:fontScheme>"
    "<a:fmtScheme name=\"Brimvex\"><a:fillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:fillStyleLst><a:lnStyleLst>"
    "<a:ln w=\"6350\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"12700\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"19050\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln></a:lnStyleLst>"
    "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
    "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst><a:bgFillStyleLst>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:bgFillStyleLst></a:fmtScheme>"
    "</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";

std::string simplePart(const char* root, const char* ns, const char* inner = "")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<") + root + " " + ns + ">" +
           inner + "</" + root + ">";
}

const char* const kPresentationNs =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// A slide and its relationships; media: the package names of the presentation's pictures.
void slidePart(const PresentationData& presentation, const SlideData& slide, std::string& xml, std::string& rels)
{
    Relationships r;
    r.add("slideLayout", slide.layout == LAYOUT_TITLE_PICTURE_TEXT ? "../slideLayouts/slideLayout1.xml"
                                                                    : "../slideLayouts/slideLayout2.xml");
    pugi::xml_document doc;
    pugi::xml_node root = rootOf(doc, "p:sld");
    pugi::xml_node tree = root.append_child("p:cSld").append_child("p:spTree");
    groupHeader(tree);
    int id = 2;
    for (const auto& shape : slide.shapes) {
        const ShapeData& s = *shape;
        const Frame frame{s.left, s.top, s.width, s.height};
        if (s.kind == ShapeKind::PICTURE_PLACEHOLDER)
            continue; // an unfilled picture placeholder shows nothing
        if (s.kind == ShapeKind::PICTURE) {
            if (s.media < 0 || static_cast<std::size_t>(s.media) >= presentation.media.size())
                continue;
            const std::string rel = r.add("image", "../media/image" + str(s.media + 1) + ".png");
            pugi::xml_node pic = tree.append_child("p:pic");
            pugi::xml_node nv = pic.append_child("p:nvPicPr");
            pugi::xml_node c = nv.append_child("p:cNvPr");
            attr(c, "id", str(id));
            attr(c, "name", "Picture " + str(id - 1));
            pugi::xml_node locks = nv.append_child("p:cNvPicPr").append_child("a:picLocks");
            if (s.lockAspect)
                attr(locks, "noChangeAspect", "1");
            nv.append_child("p:nvPr");
            pugi::xml_node fill = pic.append_child("p:blipFill");
            attr(fill.append_child("a:blip"), "r:embed", rel);
            fill.append_child("a:stretch").append_child("a:fillRect");
            pugi::xml_node spPr = pic.append_child("p:spPr");
            xfrm(spPr, frame);
            rectangle(spPr);
            ++id;
            continue;
        }
        const bool title = s.kind == ShapeKind::TITLE;
        pugi::xml_node spPr;
        pugi::xml_node sp = placeholder(tree, id, (title ? "Title " : "Text Placeholder ") + str(id - 1),
                                        title ? "title" : "body", title ? -1 : s.placeholder,
                                        title ? nullptr : "half", s.lockAspect, spPr);
        ++id;
        if (s.positioned) {
            Frame f = frame;
            if (s.text.autoSize == 1)
                f.height = fittedHeight(s.text);
            xfrm(spPr, f);
        }
        textBody(sp, s.text, "en-US");
    }
    if (slide.footer.visible) {
        pugi::xml_node spPr;
        pugi::xml_node sp = placeholder(tree, id, "Footer Placeholder " + str(id - 1), "ftr", kFooterIndex,
                                        "quarter", false, spPr);
        TextBody t;
        t.text = slide.footer.text;
        t.fontSize = 12;
        t.alignment = 2;
        textBody(sp, t, "en-US", "+mn-lt");
    }
    root.append_child("p:clrMapOvr").append_child("a:masterClrMapping");
    xml = serialize(doc);
    rels = r.text();
}

struct Part {
    std::string name;
    std::string data;
};

std::vector<Part> packageParts(const PresentationData& p)
{
    std::vector<Part> parts;
    const std::size_t slides = p.slides.size();

    pugi::xml_document types;
    pugi::xml_node t = types.append_child("Types");
    t.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/content-types";
    auto byDefault = [&](const char* extension, const std::string& type) {
        pugi::xml_node d = t.append_child("Default");
        attr(d, "Extension", extension);
        attr(d, "ContentType", type);
    };
    auto overrides = [&](const std::string& part, const std::string& type) {
        pugi::xml_node o = t.append_child("Override");
        attr(o, "PartName", part);
        attr(o, "ContentType", type);
    };
    byDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
    byDefault("xml", "application/xml");
    byDefault("png", "image/png");
    const std::string pml = kTypeBase;
    overrides("/ppt/presentation.xml", pml + "presentation.main+xml");
    overrides("/ppt/slideMasters/slideMaster1.xml", pml + "slideMaster+xml");
    overrides("/ppt/slideLayouts/slideLayout1.xml", pml + "slideLayout+xml");
    overrides("/ppt/slideLayouts/slideLayout2.xml", pml + "slideLayout+xml");
    for (std::size_t i = 1; i <= slides; ++i)
        overrides("/ppt/slides/slide" + str(static_cast<long long>(i)) + ".xml", pml + "slide+xml");
    overrides("/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    overrides("/ppt/presProps.xml", pml + "presProps+xml");
    overrides("/ppt/viewProps.xml", pml + "viewProps+xml");
    overrides("/ppt/tableStyles.xml", pml + "tableStyles+xml");
    overrides("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    overrides("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    parts.push_back({"[Content_Types].xml", serialize(types)});

    Relationships top;
    top.add("officeDocument", "ppt/presentation.xml");
    top.add("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties", "docProps/core.xml");
    top.add("extended-properties", "docProps/app.xml");
    parts.push_back({"_rels/.rels", top.text()});

    char created[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(created, sizeof created, "%Y-%m-%dT%H:%M:%SZ", &utc);
    parts.push_back({"docProps/core.xml",
                     simplePart("cp:coreProperties",
                                "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                                "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                                (std::string("<dc:creator>Brimvex</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">") +
                                 created + "</dcterms:created>")
                                    .c_str())});
    parts.push_back({"docProps/app.xml",
                     simplePart("Properties",
                                "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\"",
                                ("<Slides>" + str(static_cast<long long>(slides)) + "</Slides><Application>Brimvex</Application>")
                                    .c_str())});

    Relationships presentationRels;
    pugi::xml_document presentation;
    pugi::xml_node root = rootOf(presentation, "p:presentation");
    attr(root, "saveSubsetFonts", "1");
    pugi::xml_node master = root.append_child("p:sldMasterIdLst").append_child("p:sldMasterId");
    attr(master, "id", "2147483648");
    attr(master, "r:id", presentationRels.add("slideMaster", "slideMasters/slideMaster1.xml"));
    if (slides > 0) {
        pugi::xml_node list = root.append_child("p:sldIdLst");
        for (std::size_t i = 0; i < slides; ++i) {
            pugi::xml_node s = list.append_child("p:sldId");
            attr(s, "id", str(p.slides[i]->id));
            attr(s, "r:id", presentationRels.add("slide", "slides/slide" + str(static_cast<long long>(i + 1)) + ".xml"));
        }
    }
    pugi::xml_node size = root.append_child("p:sldSz");
    attr(size, "cx", str(emu(p.slideWidth)));
    attr(size, "cy", str(emu(p.slideHeight)));
    pugi::xml_node notes = root.append_child("p:notesSz");
    attr(notes, "cx", str(emu(p.slideHeight)));
    attr(notes, "cy", str(emu(p.slideWidth)));
    presentationRels.add("presProps", "presProps.xml");
    presentationRels.add("viewProps", "viewProps.xml");
    presentationRels.add("theme", "theme/theme1.xml");
    presentationRels.add("tableStyles", "tableStyles.xml");
    parts.push_back({"ppt/presentation.xml", serialize(presentation)});
    parts.push_back({"ppt/_rels/presentation.xml.rels", presentationRels.text()});

    parts.push_back({"ppt/presProps.xml", simplePart("p:presentationPr", kPresentationNs)});
    parts.push_back({"ppt/viewProps.xml",
                     simplePart("p:viewPr", kPresentationNs, "<p:gridSpacing cx=\"76200\" cy=\"76200\"/>")});
    parts.push_back({"ppt/tableStyles.xml",
                     simplePart("a:tblStyleLst",
                                "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                "def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"")});
    parts.push_back({"ppt/theme/theme1.xml", kTheme});

    parts.push_back({"ppt/slideMasters/slideMaster1.xml", slideMaster()});
    Relationships masterRels;
    masterRels.add("slideLayout", "../slideLayouts/slideLayout1.xml");
    masterRels.add("slideLayout", "../slideLayouts/slideLayout2.xml");
    masterRels.add("theme", "../theme/theme1.xml");
    parts.push_back({"ppt/slideMasters/_rels/slideMaster1.xml.rels", masterRels.text()});
    const int layouts[] = {LAYOUT_TITLE_PICTURE_TEXT, LAYOUT_TITLE_ONLY};
    for (int i = 0; i < 2; ++i) {
        const std::string name = "slideLayout" + str(i + 1) + ".xml";
        parts.push_back({"ppt/slideLayouts/" + name, slideLayout(layouts[i])});
        Relationships layoutRels;
        layoutRels.add("slideMaster", "../slideMasters/slideMaster1.xml");
        parts.push_back({"ppt/slideLayouts/_rels/" + name + ".rels", layoutRels.text()});
    }
    for (std::size_t i = 0; i < slides; ++i) {
        std::string xml, rels;
        slidePart(p, *p.slides[i], xml, rels);
        const std::string name = "slide" + str(static_cast<long long>(i + 1)) + ".xml";
        parts.push_back({"ppt/slides/" + name, std::move(xml)});
        parts.push_back({"ppt/slides/_rels/" + name + ".rels", std::move(rels)});
    }
    for (std::size_t i = 0; i < p.media.size(); ++i)
        parts.push_back({"ppt/media/image" + str(static_cast<long long>(i + 1)) + ".png", p.media[i]});
    return parts;
}

} // namespace

std::string xmlText(const std::wstring& text)
{
    std::wstring clean(text);
    for (wchar_t& w : clean) {
        const auto c = static_cast<std::uint32_t>(w);
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            w = L'\uFFFD';
    }
    return bvxsys::toUtf8(clean);
}

bool writePptx(const PresentationData& presentation, const std::string& target, std::string& error)
{
    const fs::path targetPath(target);
    std::error_code ec;
    if (fs::is_directory(targetPath, ec)) {
        error = "the target is a folder";
        return false;
    }
    // The package is built under a new name beside the target and replaces it when complete.
    bvxsys::SafeReplace out(target);
    if (!out.isOpen()) {
        error = "the target's folder cannot be written";
        return false;
    }
    const std::string temp = out.tempPath();
    const auto drop = [&](const char* why) {
        out.discard();
        error = why;
        return false;
    };

    const std::vector<Part> parts = packageParts(presentation);
    int zipError = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_TRUNCATE, &zipError);
    if (!zip)
        return drop("the package cannot be created");
    for (const Part& part : parts) {
        zip_source_t* source = zip_source_buffer(zip, part.data.data(), part.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, part.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return drop("a part of the package cannot be added");
        }
        // Pictures are compressed already.
        const bool picture = part.name.size() > 4 && part.name.compare(part.name.size() - 4, 4, ".png") == 0;
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), picture ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return drop("the package cannot be written");
    }
    ::chmod(temp.c_str(), 0644);
    if (!out.commit()) {
        error = "the package cannot be moved onto the target";
        return false;
    }
    return true;
}

} // namespace bvxslides
