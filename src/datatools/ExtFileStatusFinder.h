#pragma once
// Matches the external-file records of one load status.
#include "data/ExtFile.h"

namespace bvxsgutils {

class ExtFileStatusFinder
{
public:
    explicit ExtFileStatusFinder(bvxsg::ExtFile::EFStatus status) : m_status(status) {}

    bool operator()(const bvxsg::ExtFile& file) const { return file.status == m_status; }

private:
    bvxsg::ExtFile::EFStatus m_status;
};

} // namespace bvxsgutils
