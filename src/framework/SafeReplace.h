#pragma once
// Writing a file so that it appears under its name only when complete: the data goes to a new
// temporary file beside the target (created exclusively, same folder, so the final rename is
// atomic), and commit() renames it onto the target. Without commit() the temporary file is
// removed and an existing target stays as it was. Internal to the framework.
#include <string>

namespace bvx {

class SafeReplace
{
public:
    explicit SafeReplace(const std::string& target);
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    // False when the temporary file could not be created (the target's folder is missing or
    // not writable).
    bool isOpen() const { return m_fd >= 0; }
    // Descriptor of the temporary file (owned: closed by commit() or the destructor).
    int fd() const { return m_fd; }
    const std::string& tempPath() const { return m_temp; }

    // Closes the temporary file and renames it onto the target; true when both succeeded.
    bool commit();

private:
    void discard();

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_done = false;
};

} // namespace bvx
