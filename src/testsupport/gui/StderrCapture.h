// What the process writes to its standard error while an object of this class lives goes to a
// file instead: for tests that check what the toolkit printed (its warnings go there).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace bvxtest {

class StderrCapture {
public:
    explicit StderrCapture(const std::string& file) : m_file(file)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~StderrCapture() { stop(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Gives standard error back; what was written meanwhile.
    std::string stop()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        std::stringstream text;
        text << std::ifstream(m_file).rdbuf();
        return text.str();
    }
    // The lines of text holding one of the toolkit's warnings, empty when none.
    static std::string toolkitWarnings(const std::string& text)
    {
        std::istringstream lines(text);
        std::string out, line;
        while (std::getline(lines, line))
            for (const char* bad :
                 {"Gtk-CRITICAL", "Gtk-WARNING", "Gdk-CRITICAL", "Negative content", "pixman"})
                if (line.find(bad) != std::string::npos) {
                    out += line + "\n";
                    break;
                }
        return out;
    }

private:
    std::string m_file;
    int m_saved = -1;
};

} // namespace bvxtest
