#include "PaneRows.h"

#include "UsageCode.h"

#include <algorithm>

namespace bvxusage {

std::vector<PaneGroup> paneRows(const bvxsg::SCAnalytics::EventMap& events, const std::wstring& totalLabel)
{
    std::vector<PaneGroup> shown;   // in the order the grid gets them
    PaneGroup general{PaneGroup::General, {}};
    long totals[4] = {0, 0, 0, 0};
    auto group = [&](PaneGroup::Kind kind) -> PaneGroup& {
        for (PaneGroup& g : shown)
            if (g.kind == kind)
                return g;
        shown.push_back({kind, {}});
        return shown.back();
    };
    auto suffix = [](const std::wstring& name) {
        const std::size_t dash = name.find(L'-');
        return dash == std::wstring::npos ? name : name.substr(dash + 1);
    };
    static const wchar_t* const kMeasures[] = {L"area", L"facemeasure", L"linearmeasure", L"radialmeasure",
                                               L"tapemeasure"};
    for (const auto& [name, count] : events) {
        if (name == L"fileexported-anlt")
            continue;
        if (name.find(L"fileimported") != std::wstring::npos) {
            group(PaneGroup::Imported).rows.emplace_back(suffix(name), count);
            totals[PaneGroup::Imported] += eventCount(count);
        } else if (name.find(L"fileexported") != std::wstring::npos) {
            group(PaneGroup::Exported).rows.emplace_back(suffix(name), count);
            totals[PaneGroup::Exported] += eventCount(count);
        } else if (std::find(std::begin(kMeasures), std::end(kMeasures), name) != std::end(kMeasures)) {
            group(PaneGroup::Measure).rows.emplace_back(name, count);
            totals[PaneGroup::Measure] += eventCount(count);
        } else {
            general.rows.emplace_back(name, count);
        }
    }
    for (const PaneGroup::Kind kind : {PaneGroup::Measure, PaneGroup::Exported, PaneGroup::Imported})
        group(kind).rows.emplace_back(totalLabel, std::to_wstring(totals[kind]));
    shown.push_back(std::move(general));
    return shown;
}

} // namespace bvxusage
