#pragma once
// The program's command line: the standard switches (a file to open, automation, embedding,
// registration, printing) and every switch with the arguments that follow it, kept in the
// application schema's command line for plug-ins. Switches start with "-" or "--" ("/" starts
// a path on this system); only an argument before the first switch names the file to open.
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class CommandFlagParam;
class SCApplication;
} // namespace bvx

class BvxsCmdLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, AppRegister, AppUnregister, FileNothing };

    explicit BvxsCmdLineInfo(std::shared_ptr<bvx::SCApplication> appSchema);
    ~BvxsCmdLineInfo();

    // Parses the arguments after the program name.
    void parse(const std::vector<std::wstring>& args);
    // One argument; `isSwitch` when it started with a switch character (given without it).
    void ParseParam(const std::wstring& text, bool isSwitch, bool last);

    ShellCommand shellCommand = FileNew;
    std::wstring fileName;
    bool runAutomated = false; // "Automation"
    bool runEmbedded = false;  // "Embedding"
    bool showSplash = true;

private:
    void ParseParamFlag(const std::wstring& flag);
    void ParseParamNotFlag(const std::wstring& text);

    std::shared_ptr<bvx::SCApplication> m_appSchema;
    std::shared_ptr<bvx::CommandFlagParam> m_current;
};
