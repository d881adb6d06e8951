#pragma once
// The program's texts (the resource module's string table) and the shaping of status texts.
#include <cstdint>
#include <string>

namespace bvxapp {

// Ids of the resource module's strings used by the application core.
enum StringId : unsigned int {
    IDS_READY = 122,
    IDS_EMAIL = 158,
    IDS_NO_CHANGES = 166,  // "No changes to save in file %s"
    IDS_OPEN_FAILED = 178, // "Failed to open %s"
    IDS_OPENING = 179,     // "Opening %s"
    IDS_OPENED = 180,      // "%s opened"
    IDS_SAVED = 186,       // "%s saved"
    IDS_SAVE_FAILED = 187, // "Failed to save %s"
    IDS_MAIL_BODY = 193,
    IDS_MAIL_IMAGE_SUBJECT = 194,
    IDS_PROGID = 200,
    IDS_CLSID = 201,
    IDS_FILE_MISSING = 296, // "File %s does not exist"
    IDS_NO_EXPORTER = 298,  // "No exporter is installed: the model cannot be saved in another format."
    IDS_REPLACE_FILE = 299, // "%s already exists. Do you want to replace it?"
    IDS_PRINT_FAILED = 301, // "The page could not be printed."
    IDS_MAIL_JT_SUBJECT = 300,
    IDS_UNSUPPORTED = 337, // "Unsupported file format %s"
    IDS_OPEN_INTERRUPTED = 363,
    IDS_SAVE_INTERRUPTED = 364,
    IDS_SAVING = 365, // "Saving %s"
    IDS_EMAILED = 386,
    IDS_EMAILED_JT = 387,
    IDS_EMAIL_FAILED = 388,
    IDS_EMAILED_IMAGE = 389,
    IDS_NO_EMAIL = 395,
    IDS_SECONDS = 396,
    IDS_UNDER_A_SECOND = 397,
    IDS_LAUNCHED = 398,
    IDS_MILLISECONDS = 403,
    IDS_MODELS = 404,
    IDS_INSERT_UNSUPPORTED = 405,
    IDS_SETTINGS_KEY = 413,
    IDS_EXT_JT = 418,
    IDS_EXT_ZIP = 422,
    IDS_EXT_PNG = 423,
    IDS_NO_3D_DRAWING = 4100, // "3D drawing is not available on this display: %s"
    IDS_APP_TITLE = 57344
};

// The string of the program's resource module ("resbrimvex.so") in the user's language.
std::wstring appString(unsigned int id);
// The string with its first "%s" replaced by `arg` (the argument is never read as a format).
std::wstring formatString(unsigned int id, const std::wstring& arg);
// A status text longer than 90 characters keeps its first 15, "..." and its last 75.
std::wstring shortenStatusText(const std::wstring& text);
// " in 2.35" + " seconds" from one second on, else " in 350" + " milliseconds".
std::wstring elapsedText(std::uint64_t milliseconds);
// The launch text: title + " launched" + " in 2.35 seconds" or " in less than a second".
std::wstring launchText(std::uint64_t milliseconds);
// Milliseconds of a steady clock, for elapsed times.
std::uint64_t tickCount();
// The status name of a path for texts ("%s opened").
std::wstring statusName(const std::wstring& path);

} // namespace bvxapp
