#pragma once
// The viewer's display settings in the per-user store (key "Software\Brimvex\brimvex\Workspace")
// and the record the options sheet edits.
#include "math/Tuple.h"

namespace bvxgl {
class Settings;
}

struct OptionsRecord {
    bvxmath::Tuple<float, 4> topColor;
    bvxmath::Tuple<float, 4> bottomColor;
    bvxmath::Tuple<float, 4> sheetColor;
    bvxmath::Tuple<float, 4> highlightColor;
    int updateInterval = 15; // days
    bool shadow = true;
    bool phong = false;
    bool openDialog = true;
};

namespace bvxapp {

// Reads the colours and flags into `settings` (defaults where a value is missing).
void LoadCustomState(bvxgl::Settings& settings);
// Writes the four colours and the shadow flag.
void SaveCustomState(const bvxgl::Settings& settings);
// "UpdateDays": 15 when missing or empty, else the number its text starts with (0 for none).
int readUpdateDays();
void writeUpdateDays(int days);
// "Show on startup" ("showopendlg", 1 when missing), which the start page also writes.
bool readShowOnStartup();
void writeShowOnStartup(bool show);
// The record from the settings and the stored interval, and the settings from the record.
OptionsRecord toRecord(const bvxgl::Settings& settings);
void fromRecord(const OptionsRecord& record, bvxgl::Settings& settings);

} // namespace bvxapp
