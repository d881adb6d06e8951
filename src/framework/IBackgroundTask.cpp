#include "framework/IBackgroundTask.h"

namespace bvx {

IBackgroundTask::IBackgroundTask() = default;
IBackgroundTask::~IBackgroundTask() = default;

void IBackgroundTask::execute()
{
    try {
        m_status = run();
    } catch (...) {
        m_status = FAILED;
    }
}

} // namespace bvx
