// The annotation search: case folded also beyond ASCII, each PMI once, results in key order.
#include "AnnotationSearch.h"

#include <gtest/gtest.h>

#include <clocale>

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

} // namespace
