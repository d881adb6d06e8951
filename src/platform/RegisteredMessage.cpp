#include "platform/RegisteredMessage.h"

#include <map>
#include <mutex>
#include <string>

namespace bvxsys {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::uint32_t, std::less<>> numbers;
    std::uint32_t next = kFirstRegisteredMessage;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

std::uint32_t registerMessage(std::string_view name)
{
    if (name.empty())
        return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.numbers.find(name);
    if (found != r.numbers.end())
        return found->second;
    if (r.next > kLastRegisteredMessage)
        return 0;
    const std::uint32_t number = r.next++;
    r.numbers.emplace(std::string(name), number);
    return number;
}

} // namespace bvxsys
