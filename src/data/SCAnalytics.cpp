#include "data/SCAnalytics.h"

#include "data/IActionFunctor.h"
#include "data/SchemaIds.h"

#include <climits>
#include <cwctype>

namespace bvxsg {

namespace {

const wchar_t* const kDefaultUsageCode = L"FF-FF-FF";

// Reads text as a decimal int the way the C library's wide atoi does: leading white space,
// an optional sign, digits up to the first non-digit; no digits read as 0. Values beyond the
// int range saturate instead of overflowing.
int readCount(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

} // namespace

SCAnalytics::SCAnalytics() : Schema(SID_ANALYTICS), m_usageCode(kDefaultUsageCode) {}

SCAnalytics::SCAnalytics(const SCAnalytics& other) : Schema(other)
{
    *this = other;
}

SCAnalytics& SCAnalytics::operator=(const SCAnalytics& other)
{
    if (this == &other)
        return *this;
    Schema::operator=(other);
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_events = other.m_events;
    m_codeFunctor = other.m_codeFunctor;
    m_usageCode = other.m_usageCode;
    m_counter = other.m_counter;
    m_note = other.m_note;
    return *this;
}

SCAnalytics::~SCAnalytics() = default;

short SCAnalytics::type() const
{
    return typeId();
}

bool SCAnalytics::addEvent(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::wstring& value = m_events[name];
    const int count = readCount(value);
    // A count already at the top of the range stays there.
    value = std::to_wstring(count == INT_MAX ? count : count + 1);
    return true;
}

bool SCAnalytics::pushEvent(const std::wstring& name, const std::wstring& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.emplace(name, value);
    return true;
}

bool SCAnalytics::pushEvent(const std::wstring& name, int value)
{
    return pushEvent(name, std::to_wstring(value));
}

void SCAnalytics::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
    m_usageCode = kDefaultUsageCode;
    m_counter = 0;
}

SCAnalytics::EventMap SCAnalytics::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

std::wstring SCAnalytics::eventValue(const std::wstring& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_events.find(name);
    return it == m_events.end() ? std::wstring() : it->second;
}

std::shared_ptr<IActionFunctor> SCAnalytics::codeFunctor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codeFunctor;
}

void SCAnalytics::setCodeFunctor(std::shared_ptr<IActionFunctor> functor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_codeFunctor = std::move(functor);
}

std::wstring SCAnalytics::usageCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_usageCode;
}

void SCAnalytics::setUsageCode(const std::wstring& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_usageCode = code;
}

std::int32_t SCAnalytics::counter() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counter;
}

void SCAnalytics::setCounter(std::int32_t counter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counter = counter;
}

std::wstring SCAnalytics::note() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_note;
}

void SCAnalytics::setNote(const std::wstring& note)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_note = note;
}

} // namespace bvxsg
