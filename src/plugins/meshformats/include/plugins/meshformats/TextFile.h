// A text output of the mesh formats: lines collected in memory and written in large pieces to a
// ReplacingFile, every line break written as CR LF (the text files of these formats use CR LF).
#pragma once

#include "ReplacingFile.h"

#include <string>

namespace bvxmesh {

class TextFile
{
public:
    explicit TextFile(const std::string& target) : m_file(target) {}
    ~TextFile() = default;

    bool isOpen() const { return m_file.isOpen(); }
    // Writes text (its own "\n" become CR LF) and a line end. False, nothing written, when the
    // file is not open.
    bool writeLine(const std::string& text);
    // Writes text already made of whole lines ending in CR LF, as it is.
    bool writeText(const std::string& text);
    // Flushes the collected text and commits the file.
    bool commit();
    // commit() in two steps (see ReplacingFile).
    bool complete();
    bool place() { return m_file.place(); }
    int error() const { return m_file.error(); }
    const std::string& target() const { return m_file.target(); }

private:
    void flushSome();

    ReplacingFile m_file;
    std::string m_pending;
};

} // namespace bvxmesh
