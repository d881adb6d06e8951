// The text of the PDF writers: faces chosen per run of characters from fontconfig's coverage,
// runs ordered by the bidirectional algorithm (FriBidi) and shaped (HarfBuzz), glyphs written as
// two-byte glyph ids of a CIDFontType2 font (Identity-H), each face embedded as a subset that
// keeps its glyph ids, with a ToUnicode map from the glyphs back to the characters they show.
#include "plugins/bomtablewriter/HaruSupport.h"

#include "platform/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace bvxpdf {

namespace {

// One installed face that may be used.
struct Candidate {
    std::string path;
    int index = 0;
    FcCharSet* charset = nullptr;   // owned by the font set
};

// A face in use in the document.
struct Face {
    std::string path;
    int index = 0;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    hb_set_t* unicodes = nullptr;
    unsigned int upem = 1000;
    HPDF_Dict type0 = nullptr;                 // the font object the pages name
    std::map<unsigned int, std::u32string> text;   // glyph id -> the characters it shows
    ~Face()
    {
        hb_set_destroy(unicodes);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

// A run of characters in one face and one direction.
struct Item {
    std::size_t from = 0, to = 0;   // characters [from, to) of the line
    int face = -1;
    int level = 0;                  // odd: right to left
};

// A shaped glyph, placed in font units from the start of its item.
struct Glyph {
    unsigned int id = 0;
    long x = 0, y = 0;
};

bool regularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasOutlinesInGlyf(hb_face_t* face)
{
    hb_blob_t* glyf = hb_face_reference_table(face, HB_TAG('g', 'l', 'y', 'f'));
    const bool has = hb_blob_get_length(glyf) > 0;
    hb_blob_destroy(glyf);
    return has;
}

std::u32string toUtf32(const std::wstring& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const auto u = static_cast<char32_t>(c);
        // Breaks and tabs take a blank's place; other controls show nothing.
        if (u == U'\n' || u == U'\r' || u == U'\t')
            out.push_back(U' ');
        else if (u >= 0x20 && u != 0x7F)
            out.push_back(u);
    }
    return out;
}

void appendUtf16Hex(std::string& out, char32_t c)
{
    char buffer[16];
    if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        std::snprintf(buffer, sizeof buffer, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
                      static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(c));
    }
    out += buffer;
}

std::string postScriptName(hb_face_t* face, int serial)
{
    char name[128] = {0};
    unsigned int size = sizeof name;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name);
    std::string clean;
    for (const char* p = name; *p; ++p)
        if (*p > 0x20 && *p < 0x7F && !std::strchr("()<>[]{}/%#", *p))
            clean.push_back(*p);
    if (clean.empty())
        clean = "Face";
    // A subset is named with six capital letters and a plus sign.
    std::string tag = "BVXAA";
    tag.push_back(static_cast<char>('A' + serial % 26));
    return tag + "+" + clean;
}

std::int16_t headValue(hb_face_t* face, unsigned int offset)
{
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(head, &length);
    std::int16_t v = 0;
    if (data && length >= offset + 2)
        v = static_cast<std::int16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                      static_cast<unsigned char>(data[offset + 1]));
    hb_blob_destroy(head);
    return v;
}

} // namespace

struct TextFaces::Impl {
    HPDF_Doc pdf = nullptr;
    FcFontSet* fonts = nullptr;
    std::vector<Candidate> candidates;
    std::vector<std::unique_ptr<Face>> faces;
    std::map<std::string, int> faceOfCandidate;   // "path#index" -> face
    bool embedded = false;

    ~Impl()
    {
        if (fonts)
            FcFontSetDestroy(fonts);
    }

    // The face for a candidate, loaded on first use; -1 when it cannot be used.
    int faceFor(std::size_t c)
    {
        const Candidate& candidate = candidates[c];
        const std::string key = candidate.path + "#" + std::to_string(candidate.index);
        const auto found = faceOfCandidate.find(key);
        if (found != faceOfCandidate.end())
            return found->second;
        int result = -1;
        auto face = std::make_unique<Face>();
        face->path = candidate.path;
        face->index = candidate.index;
        face->blob = hb_blob_create_from_file_or_fail(candidate.path.c_str());
        if (face->blob) {
            face->face = hb_face_create(face->blob, static_cast<unsigned int>(candidate.index));
            if (hb_face_get_glyph_count(face->face) > 0 && hasOutlinesInGlyf(face->face)) {
                face->font = hb_font_create(face->face);
                face->upem = std::max(hb_face_get_upem(face->face), 16u);
                hb_font_set_scale(face->font, static_cast<int>(face->upem), static_cast<int>(face->upem));
                face->unicodes = hb_set_create();
                hb_face_collect_unicodes(face->face, face->unicodes);
                faces.push_back(std::move(face));
                result = static_cast<int>(faces.size()) - 1;
            }
        }
        faceOfCandidate[key] = result;
        return result;
    }

    // The first usable face that holds the character; -1 when none does.
    int faceHolding(char32_t c)
    {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i].charset && !FcCharSetHasChar(candidates[i].charset, static_cast<FcChar32>(c)))
                continue;
            const int f = faceFor(i);
            if (f >= 0 && hb_set_has(faces[static_cast<std::size_t>(f)]->unicodes, c))
                return f;
        }
        return -1;
    }

    bool holds(int f, char32_t c) const
    {
        return f >= 0 && hb_set_has(faces[static_cast<std::size_t>(f)]->unicodes, c);
    }

    // The runs of a line in visual order, left to right.
    std::vector<Item> items(const std::u32string& text)
    {
        std::vector<Item> out;
        if (text.empty())
            return out;
        const auto n = static_cast<FriBidiStrIndex>(text.size());
        std::vector<FriBidiChar> chars(text.begin(), text.end());
        std::vector<FriBidiCharType> types(text.size());
        std::vector<FriBidiBracketType> brackets(text.size());
        std::vector<FriBidiLevel> levels(text.size());
        fribidi_get_bidi_types(chars.data(), n, types.data());
        fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
        FriBidiParType direction = FRIBIDI_PAR_ON;
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
            std::fill(levels.begin(), levels.end(), 0);
        // Runs of one level and one face, in logical order. Blanks, digits and punctuation stay
        // in the face of the run they are in when it holds them.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            const int level = levels[i];
            const bool neutral = (!std::iswalpha(static_cast<wint_t>(c)) && c < 0x2E80) || c == 0x200D ||
                (c >= 0xFE00 && c <= 0xFE0F);
            int face = !out.empty() && out.back().level == level && neutral && holds(out.back().face, c)
                ? out.back().face
                : faceHolding(c);
            if (face < 0)
                face = !out.empty() ? out.back().face : (faces.empty() ? -1 : 0);
            if (!out.empty() && out.back().level == level && out.back().face == face)
                out.back().to = i + 1;
            else
                out.push_back({i, i + 1, face, level});
        }
        // Visual order: from the highest level down to the lowest odd one, every sequence of
        // runs at that level or above is reversed.
        int highest = 0, lowestOdd = 1000;
        for (const Item& item : out) {
            highest = std::max(highest, item.level);
            if (item.level % 2 == 1)
                lowestOdd = std::min(lowestOdd, item.level);
        }
        for (int level = highest; level >= lowestOdd && level > 0; --level)
            for (std::size_t i = 0; i < out.size();) {
                if (out[i].level < level) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                while (j < out.size() && out[j].level >= level)
                    ++j;
                std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(j));
                i = j;
            }
        return out;
    }

    // The glyphs of a run, in visual order, with its advance in font units; each glyph's
    // characters are kept for the ToUnicode map.
    long shape(const std::u32string& text, const Item& item, std::vector<Glyph>& glyphs)
    {
        glyphs.clear();
        if (item.face < 0)
            return 0;
        Face& face = *faces[static_cast<std::size_t>(item.face)];
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned int>(item.from), static_cast<int>(item.to - item.from));
        hb_buffer_guess_segment_properties(buffer);
        hb_buffer_set_direction(buffer, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_shape(face.font, buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        // Where each cluster ends: the next larger cluster start, or the run's end.
        std::set<unsigned int> starts;
        for (unsigned int g = 0; g < count; ++g)
            starts.insert(info[g].cluster);
        std::set<unsigned int> named;
        long pen = 0;
        for (unsigned int g = 0; g < count; ++g) {
            glyphs.push_back({info[g].codepoint, pen + position[g].x_offset, position[g].y_offset});
            pen += position[g].x_advance;
            const unsigned int cluster = info[g].cluster;
            std::u32string& shown = face.text[info[g].codepoint];
            if (named.insert(cluster).second && shown.empty()) {
                const auto next = starts.upper_bound(cluster);
                const std::size_t end = next == starts.end() ? item.to : *next;
                shown = text.substr(cluster, end - cluster);
            }
        }
        hb_buffer_destroy(buffer);
        return pen;
    }

    // The font object that a page names for the face, made on first use (filled by embed()).
    HPDF_Dict fontObject(int f)
    {
        Face& face = *faces[static_cast<std::size_t>(f)];
        if (!face.type0) {
            face.type0 = HPDF_Dict_New(pdf->mmgr);
            if (face.type0 && HPDF_Xref_Add(pdf->xref, face.type0) != HPDF_OK)
                face.type0 = nullptr;
        }
        return face.type0;
    }

    bool embedFace(Face& face, int serial)
    {
        HPDF_MMgr mm = pdf->mmgr;
        const std::string name = postScriptName(face.face, serial);
        // The subset: the glyphs used, at their own ids.
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        hb_blob_t* bytes = nullptr;
        if (input) {
            hb_set_t* glyphs = hb_subset_input_glyph_set(input);
            hb_set_add(glyphs, 0);
            for (const auto& [gid, chars] : face.text)
                hb_set_add(glyphs, gid);
            hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
            if (hb_face_t* subset = hb_subset_or_fail(face.face, input)) {
                bytes = hb_face_reference_blob(subset);
                hb_face_destroy(subset);
            }
            hb_subset_input_destroy(input);
        }
        if (!bytes || hb_blob_get_length(bytes) == 0) {
            hb_blob_destroy(bytes);
            if (face.index != 0)
                return false;
            bytes = hb_blob_reference(face.blob);   // the whole file
        }
        unsigned int length = 0;
        const char* data = hb_blob_get_data(bytes, &length);
        HPDF_Dict file = HPDF_DictStream_New(mm, pdf->xref);
        bool ok = file != nullptr;
        if (ok) {
            file->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
            ok = HPDF_Dict_AddNumber(file, "Length1", static_cast<HPDF_INT32>(length)) == HPDF_OK &&
                HPDF_Stream_Write(file->stream, reinterpret_cast<const HPDF_BYTE*>(data), length) == HPDF_OK;
        }
        hb_blob_destroy(bytes);
        if (!ok)
            return false;

        const float scale = 1000.0f / static_cast<float>(face.upem);
        auto units = [&](long v) { return static_cast<HPDF_INT32>(static_cast<float>(v) * scale); };
        hb_font_extents_t extents{};
        hb_font_get_h_extents(face.font, &extents);

        HPDF_Dict descriptor = HPDF_Dict_New(mm);
        HPDF_Xref_Add(pdf->xref, descriptor);
        HPDF_Dict_AddName(descriptor, "Type", "FontDescriptor");
        HPDF_Dict_AddName(descriptor, "FontName", name.c_str());
        HPDF_Dict_AddNumber(descriptor, "Flags", 32);
        HPDF_Array box = HPDF_Array_New(mm);
        for (const unsigned int offset : {36u, 38u, 40u, 42u})
            HPDF_Array_AddNumber(box, units(headValue(face.face, offset)));
        HPDF_Dict_Add(descriptor, "FontBBox", box);
        HPDF_Dict_AddNumber(descriptor, "ItalicAngle", 0);
        HPDF_Dict_AddNumber(descriptor, "Ascent", units(extents.ascender));
        HPDF_Dict_AddNumber(descriptor, "Descent", units(extents.descender));
        HPDF_Dict_AddNumber(descriptor, "CapHeight", units(extents.ascender));
        HPDF_Dict_AddNumber(descriptor, "StemV", 80);
        HPDF_Dict_Add(descriptor, "FontFile2", file);

        HPDF_Dict cid = HPDF_Dict_New(mm);
        HPDF_Xref_Add(pdf->xref, cid);
        HPDF_Dict_AddName(cid, "Type", "Font");
        HPDF_Dict_AddName(cid, "Subtype", "CIDFontType2");
        HPDF_Dict_AddName(cid, "BaseFont", name.c_str());
        HPDF_Dict system = HPDF_Dict_New(mm);
        HPDF_Dict_Add(system, "Registry", HPDF_String_New(mm, "Adobe", nullptr));
        HPDF_Dict_Add(system, "Ordering", HPDF_String_New(mm, "Identity", nullptr));
        HPDF_Dict_AddNumber(system, "Supplement", 0);
        HPDF_Dict_Add(cid, "CIDSystemInfo", system);
        HPDF_Dict_Add(cid, "FontDescriptor", descriptor);
        HPDF_Dict_AddNumber(cid, "DW", 1000);
        HPDF_Array widths = HPDF_Array_New(mm);
        for (const auto& [gid, chars] : face.text) {
            HPDF_Array one = HPDF_Array_New(mm);
            HPDF_Array_AddNumber(one, units(hb_font_get_glyph_h_advance(face.font, gid)));
            HPDF_Array_AddNumber(widths, static_cast<HPDF_INT32>(gid));
            HPDF_Array_Add(widths, one);
        }
        HPDF_Dict_Add(cid, "W", widths);
        HPDF_Dict_AddName(cid, "CIDToGIDMap", "Identity");

        // Glyph ids back to characters, in blocks of at most a hundred.
        std::vector<std::pair<unsigned int, const std::u32string*>> mapped;
        for (const auto& [gid, chars] : face.text)
            if (!chars.empty() && gid != 0)
                mapped.emplace_back(gid, &chars);
        std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        for (std::size_t i = 0; i < mapped.size(); i += 100) {
            const std::size_t end = std::min(mapped.size(), i + 100);
            cmap += std::to_string(end - i) + " beginbfchar\n";
            for (std::size_t k = i; k < end; ++k) {
                char gid[16];
                std::snprintf(gid, sizeof gid, "<%04X> <", mapped[k].first);
                cmap += gid;
                for (const char32_t c : *mapped[k].second)
                    appendUtf16Hex(cmap, c);
                cmap += ">\n";
            }
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        HPDF_Dict toUnicode = HPDF_DictStream_New(mm, pdf->xref);
        if (!toUnicode)
            return false;
        toUnicode->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
        HPDF_Stream_WriteStr(toUnicode->stream, cmap.c_str());

        HPDF_Dict type0 = face.type0;
        HPDF_Dict_AddName(type0, "Type", "Font");
        HPDF_Dict_AddName(type0, "Subtype", "Type0");
        HPDF_Dict_AddName(type0, "BaseFont", name.c_str());
        HPDF_Dict_AddName(type0, "Encoding", "Identity-H");
        HPDF_Array descendants = HPDF_Array_New(mm);
        HPDF_Array_Add(descendants, cid);
        HPDF_Dict_Add(type0, "DescendantFonts", descendants);
        HPDF_Dict_Add(type0, "ToUnicode", toUnicode);
        return HPDF_GetError(pdf) == HPDF_OK;
    }
};

TextFaces::TextFaces() : m(std::make_unique<Impl>()) {}

TextFaces::~TextFaces() = default;

bool TextFaces::load(HPDF_Doc pdf)
{
    m->pdf = pdf;
    // Liberation Sans (the face that stands in for Arial) first, then every installed TrueType
    // face in fontconfig's order for a sans-serif face.
    bvxsys::FontFile latin;
    if (bvxsys::findFont(L"Arial", false, false, latin) && regularFile(latin.path))
        m->candidates.push_back({latin.path, latin.index, nullptr});
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern) {
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        m->fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
    }
    if (m->fonts)
        for (int i = 0; i < m->fonts->nfont; ++i) {
            FcPattern* font = m->fonts->fonts[i];
            FcChar8* file = nullptr;
            FcChar8* format = nullptr;
            FcCharSet* charset = nullptr;
            int index = 0;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
                FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format ||
                std::string(reinterpret_cast<const char*>(format)) != "TrueType")
                continue;
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetCharSet(font, FC_CHARSET, 0, &charset);
            const std::string path = reinterpret_cast<const char*>(file);
            // Slanted or bold faces of a family come after its regular one: left out.
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            if (slant != FC_SLANT_ROMAN || weight > FC_WEIGHT_MEDIUM || weight < FC_WEIGHT_BOOK - 25)
                continue;
            if (regularFile(path))
                m->candidates.push_back({path, index, charset});
        }
    // The first face must load: it shows what no other face holds.
    for (std::size_t i = 0; i < m->candidates.size(); ++i)
        if (m->faceFor(i) >= 0)
            return true;
    return false;
}

void TextFaces::show(HPDF_Page page, float x, float y, float size, const std::wstring& line)
{
    if (!page || m->embedded)
        return;
    const std::u32string text = toUtf32(line);
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    std::string ops = "BT\n";
    float pen = x;
    std::vector<Glyph> glyphs;
    for (const Item& item : m->items(text)) {
        const long advance = m->shape(text, item, glyphs);
        if (item.face < 0 || glyphs.empty())
            continue;
        HPDF_Dict font = m->fontObject(item.face);
        const char* local = font ? HPDF_Page_GetLocalFontName(page, font) : nullptr;
        if (!local)
            continue;
        const float scale = size / static_cast<float>(m->faces[static_cast<std::size_t>(item.face)]->upem);
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "/%s %.2f Tf\n", local, static_cast<double>(size));
        ops += buffer;
        // Each glyph at its own place: the shaping's advances and offsets hold.
        for (const Glyph& g : glyphs) {
            std::snprintf(buffer, sizeof buffer, "1 0 0 1 %.3f %.3f Tm <%04X> Tj\n",
                          static_cast<double>(pen + static_cast<float>(g.x) * scale),
                          static_cast<double>(y + static_cast<float>(g.y) * scale), g.id);
            ops += buffer;
        }
        pen += static_cast<float>(advance) * scale;
    }
    ops += "ET\n";
    if (ops.size() > 6)
        HPDF_Stream_WriteStr(attr->stream, ops.c_str());
}

float TextFaces::width(const std::wstring& line, float size)
{
    const std::u32string text = toUtf32(line);
    float w = 0;
    std::vector<Glyph> glyphs;
    for (const Item& item : m->items(text)) {
        if (item.face < 0)
            continue;
        // Shaped on a copy of the glyph names: measuring names nothing in the document.
        Face& face = *m->faces[static_cast<std::size_t>(item.face)];
        const auto kept = face.text;
        const long advance = m->shape(text, item, glyphs);
        face.text = kept;
        w += static_cast<float>(advance) * size / static_cast<float>(face.upem);
    }
    return w;
}

bool TextFaces::embed()
{
    if (m->embedded)
        return true;
    m->embedded = true;
    bool ok = true;
    int serial = 0;
    for (const auto& face : m->faces)
        if (face->type0)
            ok = m->embedFace(*face, serial++) && ok;
    return ok;
}

} // namespace bvxpdf
