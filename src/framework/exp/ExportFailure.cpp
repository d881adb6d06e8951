#include "framework/exp/ExportFailure.h"

#include "framework/FrameworkStrings.h"

#include <cerrno>
#include <mutex>

namespace bvxexp {

namespace {

std::mutex g_lock;
std::wstring g_reason;

} // namespace

std::wstring writeFailureText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return bvx::frameworkString(120, L"the disk is full");
    case EACCES:
    case EPERM: return bvx::frameworkString(121, L"no permission to write there");
    case EROFS: return bvx::frameworkString(122, L"the folder is read-only");
    case ENOENT:
    case ENOTDIR: return bvx::frameworkString(123, L"the folder does not exist");
    case EFBIG: return bvx::frameworkString(124, L"the file is too large");
    case EISDIR: return bvx::frameworkString(125, L"the target name is a folder");
    default: return bvx::frameworkString(126, L"write error");
    }
}

std::wstring failedSaveText(const std::wstring& name)
{
    std::wstring text = bvx::frameworkString(127, L"Failed to save %s");
    const std::size_t at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, name);
    else
        text += L" " + name;
    if (const std::wstring reason = exportFailure(); !reason.empty())
        text += L": " + reason;
    return text;
}

void setExportFailure(const std::wstring& reason)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_reason.empty())
        g_reason = reason;
}

void setExportWriteFailure(int error)
{
    setExportFailure(writeFailureText(error));
}

std::wstring exportFailure()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_reason;
}

void clearExportFailure()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_reason.clear();
}

} // namespace bvxexp
