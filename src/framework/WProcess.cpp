#include "framework/WProcess.h"

#include "platform/Process.h"
#include "platform/TextCodec.h"

namespace bvx {

WProcess::WProcess() = default;
WProcess::~WProcess() = default;

bool WProcess::invoke(const std::vector<std::wstring>& argv)
{
    m_exitCode = -1;
    if (argv.empty() || argv.front().empty())
        return false;
    std::vector<std::string> args;
    args.reserve(argv.size());
    for (const std::wstring& a : argv)
        args.push_back(bvxsys::toUtf8(a));
    bvxsys::Process process;
    if (!process.start(args))
        return false;
    process.wait(-1);
    m_exitCode = process.exitCode();
    return true;
}

} // namespace bvx
