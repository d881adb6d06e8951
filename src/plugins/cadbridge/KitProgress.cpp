#include "KitProgress.h"

#include "Strings.h"
#include "framework/IStatusManager.h"

namespace bvxcadbridge {

KitProgress::KitProgress(bvx::IStatusManager* status, std::wstring fileName)
    : m_status(status), m_fileName(std::move(fileName))
{
}

std::wstring readStatusText(std::string_view kitTitle, const std::wstring& fileName)
{
    const bool waiting = kitTitle.rfind("Waiting", 0) == 0;
    return text(waiting ? S_WAITING : S_LOADING) + fileName;
}

void KitProgress::title(std::string_view utf8)
{
    if (!m_status)
        return;
    cancelled();
    m_status->setStatusText(readStatusText(utf8, m_fileName).c_str(), true);
}

void KitProgress::size(std::int64_t n)
{
    cancelled();
    m_size = n;
}

void KitProgress::step()
{
    cancelled();
}

void KitProgress::end()
{
    cancelled();
    m_size = 0;
}

bool KitProgress::cancelled() const
{
    if (m_status && !m_cancelled.load() && m_status->isCancelled())
        m_cancelled = true;
    return m_cancelled.load();
}

} // namespace bvxcadbridge
