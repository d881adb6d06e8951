#include "app/core/BvxsCmdLineInfo.h"

#include "framework/CommandFlagParam.h"
#include "framework/CommandLineInfo.h"
#include "framework/SCApplication.h"
#include "platform/TextCase.h"

#include <cwctype>

namespace {


} // namespace

BvxsCmdLineInfo::BvxsCmdLineInfo(std::shared_ptr<bvx::SCApplication> appSchema) : m_appSchema(std::move(appSchema))
{
    if (m_appSchema && !m_appSchema->commandLine)
        m_appSchema->commandLine = std::make_shared<bvx::CommandLineInfo>();
}

BvxsCmdLineInfo::~BvxsCmdLineInfo() = default;

void BvxsCmdLineInfo::parse(const std::vector<std::wstring>& args)
{
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        const bool last = i + 1 == args.size();
        if (!onlyFiles && arg == L"--") {
            onlyFiles = true; // everything after "--" is an argument, never a switch
            continue;
        }
        if (!onlyFiles && arg.size() > 1 && arg[0] == L'-') {
            const std::size_t dashes = arg.size() > 2 && arg[1] == L'-' ? 2 : 1;
            ParseParam(arg.substr(dashes), true, last);
        } else {
            ParseParam(arg, false, last);
        }
    }
}

void BvxsCmdLineInfo::ParseParam(const std::wstring& text, bool isSwitch, bool last)
{
    if (isSwitch) {
        m_current = std::make_shared<bvx::CommandFlagParam>(text.c_str());
        if (m_appSchema && m_appSchema->commandLine)
            m_appSchema->commandLine->add(m_current);
        ParseParamFlag(text);
    } else {
        ParseParamNotFlag(text);
        if (m_current) {
            if (fileName == text) {
                fileName.clear();
                if (shellCommand == FileOpen)
                    shellCommand = FileNew;
            }
            m_current->add(text.c_str());
        }
    }
    if (last && shellCommand == FileNew && !fileName.empty())
        shellCommand = FileOpen;
}

void BvxsCmdLineInfo::ParseParamFlag(const std::wstring& flag)
{
    const std::wstring f = bvxsys::lower(flag);
    if (f == L"pt")
        shellCommand = FilePrintTo;
    else if (f == L"p")
        shellCommand = FilePrint;
    else if (f == L"nologo")
        showSplash = false;
    else if (f == L"embedding")
        runEmbedded = true;
    else if (f == L"automation")
        runAutomated = true;
    else if (f == L"register" || f == L"regserver")
        shellCommand = AppRegister;
    else if (f == L"unregister" || f == L"unregserver")
        shellCommand = AppUnregister;
}

void BvxsCmdLineInfo::ParseParamNotFlag(const std::wstring& text)
{
    if (fileName.empty() && !m_current)
        fileName = text;
}
