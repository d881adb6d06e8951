// The usage-event table (type id 24): event name -> count as decimal text.
#pragma once

#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bvxsg {

class IActionFunctor;

// Counted on the user-interface thread and read by the loader thread: every member is
// guarded by one mutex, and readers get copies.
class DATA_API SCAnalytics : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_ANALYTICS;

    typedef std::map<std::wstring, std::wstring> EventMap;

    SCAnalytics();
    SCAnalytics(const SCAnalytics& other);
    SCAnalytics& operator=(const SCAnalytics& other);
    ~SCAnalytics() override;

    short type() const override;

    // Counts one occurrence of name: its value read as a decimal integer (leading blanks, a
    // sign, digits up to the first non-digit; nothing numeric reads 0) plus one. Always true.
    bool addEvent(const std::wstring& name);
    // Inserts (name, value) unless name is present. Always true.
    bool pushEvent(const std::wstring& name, const std::wstring& value);
    bool pushEvent(const std::wstring& name, int value);
    // Empties the map and resets usageCode to "FF-FF-FF" and the counter to 0.
    void clear();

    // A copy of the event map, ordered by name.
    EventMap events() const;
    // The value of name, empty when absent.
    std::wstring eventValue(const std::wstring& name) const;

    std::shared_ptr<IActionFunctor> codeFunctor() const;
    void setCodeFunctor(std::shared_ptr<IActionFunctor> functor);
    std::wstring usageCode() const;                  // "FF-FF-FF" by default
    void setUsageCode(const std::wstring& code);
    std::int32_t counter() const;                    // the day counter, 0 by default
    void setCounter(std::int32_t counter);
    std::wstring note() const;                       // open
    void setNote(const std::wstring& note);

private:
    mutable std::mutex m_mutex;
    EventMap m_events;
    std::shared_ptr<IActionFunctor> m_codeFunctor;
    std::wstring m_usageCode;
    std::int32_t m_counter = 0;
    std::wstring m_note;
};

} // namespace bvxsg
