// The standard output of a shell command line, for tests that check files with outside tools
// (qpdf, pdftotext). Empty when the command could not run.
#pragma once

#include <cstdio>
#include <string>

namespace bvxtest {

inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

} // namespace bvxtest
