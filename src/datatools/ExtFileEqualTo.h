#pragma once
// Equality of two external-file records by path (exact, case-sensitive).
#include "data/ExtFile.h"

namespace bvxsgutils {

class ExtFileEqualTo
{
public:
    typedef bvxsg::ExtFile first_argument_type;
    typedef bvxsg::ExtFile second_argument_type;
    typedef bool result_type;

    ExtFileEqualTo() = default;
    ExtFileEqualTo(const ExtFileEqualTo&) = default;
    ExtFileEqualTo& operator=(const ExtFileEqualTo&) { return *this; }

    bool operator()(const bvxsg::ExtFile& a, const bvxsg::ExtFile& b) const { return a.path == b.path; }
};

} // namespace bvxsgutils
