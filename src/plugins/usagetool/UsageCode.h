// The usage code of a usage table: imports, exports and commands as counts with a letter per
// file family or command, and the days since counting began ("2B2F1H2Q-1S-3M4X1Y-12D"), and
// the functor the usage table runs to store it.
#pragma once

#include "data/IActionFunctor.h"
#include "data/SCAnalytics.h"
#include "webclient/RestJSON.h"

#include <cstdint>
#include <memory>
#include <string>

namespace bvxusage {

using bvxweb::eventCount;

struct UsageCode {
    std::wstring text;
    int days = 0;
};
// now: seconds since 1970.
UsageCode usageCode(const bvxsg::SCAnalytics::EventMap& events, std::int64_t now);

class AnalyticCodeFunctor : public bvxsg::IActionFunctor {
public:
    explicit AnalyticCodeFunctor(std::shared_ptr<bvxsg::SCAnalytics> analytics) : m_analytics(std::move(analytics)) {}
    // Stores the code and the day count in the table; false.
    bool execute(const int& key) override;

private:
    // Weakly: the table keeps this functor.
    std::weak_ptr<bvxsg::SCAnalytics> m_analytics;
};

} // namespace bvxusage
