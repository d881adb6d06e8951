// The kit's progress callbacks on top of the program's status manager: the file being read
// in the status text, and the user's cancel passed back to the kit.
#pragma once
#include "bvxcad/kit.h"

#include <atomic>
#include <string>

namespace bvx {
class IStatusManager;
}

namespace bvxcadbridge {

// The status text of a read for the kit's title: "Waiting for another file to finish reading: "
// and the file name while the read waits for another one, else "Loading " and the file name
// (the kit's titles are English and worded by the kit: the status bar speaks the program's
// language, so only their meaning is taken).
std::wstring readStatusText(std::string_view kitTitle, const std::wstring& fileName);

class KitProgress : public bvxcad::Progress {
public:
    // status may be null: then nothing is shown and nothing cancels. fileName: the file the
    // import reads, shown when the kit starts a read.
    KitProgress(bvx::IStatusManager* status, std::wstring fileName);

    // Shows readStatusText of the kit's title and the file name.
    void title(std::string_view utf8) override;
    void size(std::int64_t n) override;
    void step() override;
    void end() override;
    // May be asked from the kit's worker threads.
    bool cancelled() const override;

    std::int64_t progressSize() const { return m_size.load(); }

private:
    bvx::IStatusManager* m_status;
    std::wstring m_fileName;
    std::atomic<std::int64_t> m_size{0};
    mutable std::atomic<bool> m_cancelled{false};
};

} // namespace bvxcadbridge
