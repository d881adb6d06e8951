#include "UsageCode.h"

#include "platform/TextCase.h"
#include "webclient/RestJSON.h"

#include <vector>

namespace bvxusage {

namespace {

struct Family {
    wchar_t letter;
    std::vector<const wchar_t*> extensions;
};

const std::vector<Family>& importFamilies()
{
    static const std::vector<Family> families = {
        {L'A', {L"catpart", L"catproduct", L"model", L"dlv", L"exp", L"session", L"sab", L"cgr"}},
        {L'B', {L"prt", L"asm"}},
        {L'C', {L"sldprt", L"sldasm"}},
        {L'D', {L"jt"}},
        {L'E', {L"par", L"asm", L"pwd", L"psms"}},
        {L'F', {L"sab", L"prt", L"x_t", L"xmt", L"x_b", L"xmt_txt"}},
        {L'G', {L"ipt", L"iam"}},
        {L'H', {L"stp", L"step"}},
        {L'I', {L"igs", L"iges"}},
        {L'J', {L"prc"}},
        {L'K', {L"obj", L"3ds", L"wrl", L"vrml", L"stl", L"dae", L"pdf", L"skp", L"3dm"}},
        {L'L', {L"dwg", L"dxf"}},
        {L'M', {L"_pd"}},
        {L'N', {L"pkg", L"bdl"}},
        {L'O', {L"plmxml"}},
        {L'P', {L"u3d"}},
        {L'Q', {L"arc", L"unv", L"mf1", L"prt", L"pkg"}},
    };
    return families;
}

const std::vector<Family>& exportFormats()
{
    static const std::vector<Family> formats = {
        {L'G', {L"brimvex"}}, {L'T', {L"ppt", L"pptx"}}, {L'P', {L"pdf"}},  {L'S', {L"stl"}},
        {L'D', {L"3ds"}},     {L'O', {L"obj"}},          {L'B', {L"bmp"}},  {L'E', {L"jpg", L"jpeg"}},
        {L'N', {L"png"}},     {L'J', {L"jt"}},           {L'F', {L"tif", L"tiff"}}, {L'M', {L"bom"}},
    };
    return formats;
}

std::wstring suffixOf(const std::wstring& name)
{
    const std::size_t dash = name.find(L'-');
    return dash == std::wstring::npos ? std::wstring() : name.substr(dash + 1);
}

std::wstring familyPart(const bvxsg::SCAnalytics::EventMap& events, const wchar_t* marker,
                        const std::vector<Family>& families)
{
    std::wstring part;
    for (const Family& family : families) {
        long n = 0;
        for (const auto& [name, count] : events) {
            if (name.find(marker) == std::wstring::npos || name == L"fileexported-anlt")
                continue;
            const std::wstring suffix = suffixOf(name);
            for (const wchar_t* extension : family.extensions)
                if (bvxsys::equalNoCase(suffix, extension)) {
                    n += eventCount(count);
                    break;
                }
        }
        if (n > 0)
            part += std::to_wstring(n) + family.letter;
    }
    return part.empty() ? L"00" : part;
}

} // namespace

UsageCode usageCode(const bvxsg::SCAnalytics::EventMap& events, std::int64_t now)
{
    UsageCode code;
    const auto time = events.find(L"time");
    if (time != events.end() && !time->second.empty()) {
        const std::int64_t start = std::wcstoll(time->second.c_str(), nullptr, 10);
        if (now > start)
            code.days = static_cast<int>((now - start) / 86400);
    }
    long measures = 0;
    for (const wchar_t* m : {L"area", L"facemeasure", L"linearmeasure", L"radialmeasure", L"tapemeasure", L"angular"}) {
        const auto found = events.find(m);
        if (found != events.end())
            measures += eventCount(found->second);
    }
    std::wstring commands;
    if (measures > 0)
        commands = std::to_wstring(measures) + L"M";
    static const std::pair<const wchar_t*, wchar_t> kCommands[] = {
        {L"analyze", L'A'}, {L"compare", L'C'},       {L"explode", L'X'},       {L"section", L'S'},
        {L"move", L'V'},    {L"markup", L'R'},        {L"email", L'I'},         {L"print", L'P'},
        {L"attributestab", L'B'}, {L"bomtab", L'Q'},  {L"annotationstab", L'N'}, {L"modelviewstab", L'O'},
        {L"assembly", L'Z'}, {L"part", L'Y'},
    };
    for (const auto& [name, letter] : kCommands) {
        const auto found = events.find(name);
        if (found != events.end())
            commands += found->second + letter;
    }
    if (commands.empty())
        commands = L"00";
    code.text = familyPart(events, L"fileimported", importFamilies()) + L"-" +
                familyPart(events, L"fileexported", exportFormats()) + L"-" + commands + L"-" +
                std::to_wstring(code.days) + L"D";
    return code;
}

bool AnalyticCodeFunctor::execute(const int&)
{
    const std::shared_ptr<bvxsg::SCAnalytics> analytics = m_analytics.lock();
    if (!analytics)
        return false;
    const UsageCode code = usageCode(analytics->events(), bvxweb::RestJSON::now());
    analytics->setUsageCode(code.text);
    analytics->setCounter(code.days);
    return false;
}

} // namespace bvxusage
