#include "UsageMerge.h"

#include "platform/RegularFile.h"
#include "platform/TextCodec.h"
#include "webclient/RestJSON.h"

#include <cstdio>
#include <unistd.h>

namespace bvxusage {

using bvxweb::eventCount;

namespace {

constexpr std::uint64_t kMaxUsageFileBytes = 1u << 20;

const std::wstring* valueOf(const bvxsg::SCAnalytics::EventMap& map, const std::wstring& name)
{
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

bvxsg::SCAnalytics::EventMap mergeUsage(const bvxsg::SCAnalytics::EventMap& stored,
                                        const bvxsg::SCAnalytics::EventMap& base,
                                        const bvxsg::SCAnalytics::EventMap& mine)
{
    bvxsg::SCAnalytics::EventMap merged;
    for (const auto& [name, value] : mine) {
        const std::wstring* before = valueOf(base, name);
        const std::wstring* now = valueOf(stored, name);
        const long added = eventCount(value) - (before ? eventCount(*before) : 0);
        if (before && *before == value) {
            if (now)
                merged[name] = *now; // unchanged here: the stored value stands
        } else if (added < 0 || !now) {
            merged[name] = value;
        } else {
            merged[name] = std::to_wstring(eventCount(*now) + added);
        }
    }
    for (const auto& [name, value] : stored)
        if (!valueOf(mine, name) && !valueOf(base, name))
            merged[name] = value; // counted by the other instance only
    return merged;
}

bool readUsageFile(bvxsg::SCAnalytics& table, const std::wstring& path)
{
    bvxsys::FileRefusal why;
    std::uint64_t size = 0;
    const int fd = bvxsys::openRegularFile(bvxsys::toUtf8(path), why, &size);
    if (fd < 0) {
        if (why != bvxsys::FileRefusal::Missing)
            std::fprintf(stderr, "brimvex: the usage file %s %s; it is not read\n", bvxsys::toUtf8(path).c_str(),
                         bvxsys::refusalPhrase(why));
        return false;
    }
    ::close(fd);
    if (size > kMaxUsageFileBytes) {
        std::fprintf(stderr, "brimvex: the usage file %s is larger than 1 MB; it is not read\n",
                     bvxsys::toUtf8(path).c_str());
        return false;
    }
    return bvxweb::RestJSON::loadAnalyticFile(table, path);
}

} // namespace bvxusage
