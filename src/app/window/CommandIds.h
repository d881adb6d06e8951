// The command ids of the program's own ribbon items and menus (the frame, the application and
// the document handle them).
#pragma once

namespace bvxview {

enum CommandId : int {
    kCmdOpen = 57601,
    kCmdClose = 57602,
    kCmdSave = 57603,
    kCmdSaveAs = 57604,
    kCmdPrintSetup = 57606,
    kCmdPrint = 57607,
    kCmdQuickPrint = 57608,
    kCmdPrintPreview = 57609,
    kCmdSaveCopyAs = 57611,
    kCmdExit = 57665,
    kCmdOpenUrl = 32817,
    kCmdInsert = 32839,
    kCmdOptions = 32831,
    kCmdMail = 317,
    kCmdMailImage = 32816,
    kCmdFullScreen = 311,
    kCmdStop = 360
};

} // namespace bvxview
