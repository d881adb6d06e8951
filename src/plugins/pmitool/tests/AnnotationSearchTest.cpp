// The annotation search: case folded also beyond ASCII, each PMI once, results in key order;
// notes found by their markup's text.
#include "AnnotationSearch.h"

#include "data/PMIRecords.h"
#include "data/SCPmi.h"
#include "rendermodel/MeasureRT.h"
#include "rendermodel/SCMarkup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <memory>

namespace {

using namespace bvxpmi;

TEST(AnnotationSearch, FoldsCaseListsEachPmiOnceInKeyOrder)
{
    ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    const std::vector<std::wstring> names = {L"Datum A", L"Flatness 0.05", L"MASSE ÄUSSERE", L"Note", L"datum b"};
    const std::vector<std::pair<int, std::wstring>> attributes = {
        {3, L"Ändern vorbehalten"}, {3, L"äußere Kante"}, {1, L"Datum ref"}, {-1, L"Datum orphan"}, {70000, L"DATUM"},
    };
    struct Case {
        const wchar_t* text;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {L"DATUM", {0, 1, 4, 70000}},   // names and attributes, each once, in key order
        {L"ä", {2, 3}},                 // upper-case Ä in a name, lower-case in attributes
        {L"Äußere", {3}},
        {L"x", {}},
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMatches(c.text, attributes, names), c.keys) << c.text;
}

TEST(AnnotationSearch, FindsNotesByTheTextOfTheirMarkup)
{
    bvxsg::SCPmi pmi;
    for (const wchar_t* name : {L"Note (1)", L"Dimension (2)", L"Datum A"}) {
        auto entry = std::make_shared<bvxsg::TessPMI>(bvxsg::PMI::PMI_TEXT3D_LEADER);
        entry->setName(name);
        pmi.pmis.insert(entry);
    }
    bvxgl::SCMarkup markups;
    const auto markup = [](std::initializer_list<const wchar_t*> lines) {
        auto m = std::make_shared<bvxgl::MeasureRT>(bvxgl::MeasureRT::MT_LINEAR, bvxgl::SAVE_MARKUP);
        for (const wchar_t* line : lines) {
            m->m_texts.emplace_back();
            m->m_texts.back().set(line);
        }
        return m;
    };
    markups.markupsByPmi[0] = markup({L"Check bore", L"before assembly"});
    markups.markupsByPmi[1] = markup({L"12.50 mm"});
    markups.markupsByPmi[7] = markup({L"bore of a markup without its PMI"});
    struct Case {
        const wchar_t* text;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {L"BORE", {0}},     // the note's first line, case folded; not the key past the table
        {L"assembly", {0}}, // a later line
        {L"12.5", {1}},     // a dimension's label
        {L"note", {0}},     // the name still counts, once
        {L"datum", {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findMatches(c.text, pmi, &markups), c.keys) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(findMatches(L"bore", pmi, nullptr), std::vector<int>{})
        << "without markups only names and attributes";
}

} // namespace
