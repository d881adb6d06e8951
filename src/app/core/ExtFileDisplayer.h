#pragma once
// Displays an assembly whose parts live in files of their own: first the assembly tree, then
// each referenced file, loaded one after another on the loader thread through the same
// load-and-display helper. The view is updated every tenth of the files and at the end.
#include "framework/imp/IDisplayer.h"

class ExtFileDisplayer : public bvximp::IDisplayer {
public:
    // 0 interrupted, 1 the next file was requested, 2 all files done, -1 no external-file
    // records, -2 no frame or helper, or the display step failed.
    int display(const int& status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                std::shared_ptr<bvx::IFrame> frame) override;

    int counter() const { return m_counter; }

private:
    int m_counter = 0; // files displayed since the last visible update
};
