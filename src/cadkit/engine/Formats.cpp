/*
 * Works out which CAD format a model file has, from its extension first and then from its opening
 * bytes, and words the message when it cannot be read. One table maps extensions to formats, and
 * signature matches are looked up in it too, so both routes give the same names. formatOfFile
 * combines the two, while checkSignature separately tests a head against a format already chosen.
 * The only shared state is that table, built on first use and constant afterwards.
 */
#include "cadkit/engine/Formats.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>

namespace bvxcad::engine {
namespace {

std::string lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

const std::map<std::string, FormatInfo>& table()
{
    // Keys are lower case with their leading dot, matching what formatOf looks up. An extension
    // listed twice would silently keep the later entry.
    static const std::map<std::string, FormatInfo> t = [] {
        std::map<std::string, FormatInfo> m;
        auto add = [&](Format f, const char* name, std::initializer_list<const char*> exts) {
            for (const char* e : exts)
                m[e] = {f, name};
        };
        add(Format::Step, "STEP", {".step", ".stp", ".p21"});
        add(Format::Iges, "IGES", {".iges", ".igs"});
        add(Format::Brep, "BREP", {".brep", ".brp"});
        add(Format::Stl, "STL", {".stl"});
        add(Format::Vrml, "VRML", {".wrl", ".vrml"});
        add(Format::Obj, "OBJ", {".obj"});
        add(Format::ThreeDs, "3DS", {".3ds"});
        add(Format::Collada, "COLLADA", {".dae"});
        add(Format::Pdf, "PDF", {".pdf"});
        add(Format::NoReader, "PRC", {".prc"});
        add(Format::U3d, "U3D", {".u3d"});
        add(Format::NoReader, "3DXML", {".3dxml"});
        add(Format::NoReader, "CATIA V4", {".model", ".dlv", ".exp", ".session"});
        add(Format::NoReader, "CATIA V5", {".catpart", ".catproduct"});
        add(Format::NoReader, "CGR", {".cgr"});
        add(Format::NoReader, "NX", {".prt", ".sab"});
        add(Format::NoReader, "Creo", {".asm"});
        add(Format::NoReader, "SolidWorks", {".sldprt", ".sldasm"});
        add(Format::NoReader, "Parasolid", {".x_t", ".x_b", ".xmt", ".xmt_txt"});
        add(Format::NoReader, "Inventor", {".ipt", ".iam"});
        add(Format::NoReader, "Solid Edge", {".par", ".psm", ".pwd"});
        add(Format::NoReader, "CADDS", {"._pd"});
        add(Format::NoReader, "OneSpace Designer",
            {".pkg", ".bdl", ".sdp", ".sdpc", ".sdw", ".sdwc", ".sda", ".sdac", ".ses", ".sds", ".sdsc"});
        add(Format::NoReader, "Rhino", {".3dm"});
        add(Format::NoReader, "VDA-FS", {".vda"});
        add(Format::NoReader, "I-DEAS", {".arc", ".unv", ".mf1"});
        add(Format::NoReader, "JT", {".jt"});
        return m;
    }();
    return t;
}

// rfind with position 0 can match only at the start, so the rest of the string is not searched.
bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string skipBlank(const std::string& head)
{
    std::size_t i = 0;
    // A UTF-8 byte order mark is three bytes and is skipped only at the very start; blanks after
    // it go next. An all-blank head gives an empty string.
    if (startsWith(head, "\xEF\xBB\xBF"))
        i = 3;
    while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
        ++i;
    return head.substr(i);
}

} // namespace

FormatInfo formatOf(const std::filesystem::path& path)
{
    // The extension decides before the name search below: "a.prt" is NX and "a.prt.stp" is STEP,
    // but "a.prt.3" has the unlisted extension ".3" and ends as Creo.
    const std::string ext = lower(path.extension().string());
    auto it = table().find(ext);
    if (it != table().end())
        return it->second;
    // Creo numbers its versions: part.prt.3, assy.asm.12.
    const std::string name = lower(path.filename().string());
    if (name.find(".prt.") != std::string::npos || name.find(".asm.") != std::string::npos)
        return {Format::NoReader, "Creo"};
    // The unlisted extension becomes the name without its dot, so "a.xyz" gives "xyz".
    return {Format::Unknown, ext.empty() ? std::string("unknown") : ext.substr(1)};
}

FormatInfo signatureFormat(const std::string& rawHead)
{
    const std::string head = skipBlank(rawHead);
    const char* ext = nullptr;
    if (startsWith(head, "ISO-10303-21"))
        ext = ".step";
    else if (startsWith(head, "#VRML V2.0"))
        ext = ".wrl";
    else if (startsWith(rawHead, "%PDF"))
        ext = ".pdf";
    else if (rawHead.compare(0, 4, std::string("U3D\0", 4)) == 0)
        ext = ".u3d";
    // at() throws for a missing key, so each extension assigned above must stay in the table.
    return ext ? table().at(ext) : FormatInfo{};
}

FormatInfo formatOfFile(const std::filesystem::path& path)
{
    const FormatInfo named = formatOf(path);
    // These return before the file is opened, so STEP content named ".prt" stays NX.
    if (named.format == Format::NoReader || named.format == Format::Unknown)
        return named;
    // A file whose first bytes plainly name another format than its extension is read as what
    // it is: a STEP file named ".stl" is no binary STL.
    const FormatInfo shown = signatureFormat(readHead(path, 64));
    if (shown.format != Format::Unknown && shown.format != named.format)
        return shown;
    return named;
}

std::string noReaderMessage(const std::string& formatName)
{
    return "Reading " + formatName + " files needs a reader that is not installed.";
}

std::string checkSignature(Format format, const std::string& rawHead, std::uintmax_t fileSize)
{
    // An empty returned string means the head is accepted.
    if (fileSize == 0)
        return "The file is empty.";
    const std::string head = skipBlank(rawHead);
    switch (format) {
    case Format::Step:
        if (!startsWith(head, "ISO-10303-21"))
            return "The file is not a STEP file: it does not start with \"ISO-10303-21\".";
        return {};
    case Format::Iges: {
        // IGES lines are 80 columns with the section letter (S, G, D, P, T) in column 73.
        const std::size_t eol = rawHead.find_first_of("\r\n");
        // The raw head is used because dropping leading blanks would shift the columns. Column 73
        // is index 72, so the caller must pass at least 73 bytes; without a line end the whole
        // head counts as the line.
        const std::string line = rawHead.substr(0, eol);
        if (line.size() < 73 || std::string("SGFBC").find(line[72]) == std::string::npos)
            return "The file is not an IGES file: its first line has no section letter in column 73.";
        return {};
    }
    case Format::Vrml:
        // Tested before the 2.0 header so that a VRML 1.0 file gets its own message.
        if (startsWith(head, "#VRML V1.0"))
            return "VRML 1.0 is not supported";
        if (!startsWith(head, "#VRML V2.0"))
            return "The file is not a VRML 2.0 file: it does not start with \"#VRML V2.0\".";
        return {};
    case Format::Pdf:
        if (!startsWith(rawHead, "%PDF"))
            return "The file is not a PDF file: it does not start with \"%PDF\".";
        return {};
    case Format::U3d:
        // The explicit length 4 keeps the zero byte in the comparison; a shorter head simply
        // compares unequal.
        if (rawHead.compare(0, 4, std::string("U3D\0", 4)) != 0)
            return "The file is not a U3D file: it does not start with a U3D file header.";
        return {};
    // Other formats have no signature test here, so any file that is not empty passes.
    default: return {};
    }
}

std::string readHead(const std::filesystem::path& path, std::size_t n)
{
    // A FIFO or a device named as a model would block the open or the read: nothing is read
    // from anything but a regular file.
    return bvxsys::readFileStart(path.string(), n);
}

// Relies on u8string() returning std::string, as in C++17; from C++20 it returns std::u8string,
// which does not convert.
std::string utf8(const std::filesystem::path& p) { return p.u8string(); }

} // namespace bvxcad::engine
