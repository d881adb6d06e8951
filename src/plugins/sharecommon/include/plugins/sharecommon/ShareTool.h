// Share by mail: the common body of the plug-ins that save the open model in one format under
// a name the user picks, or write it into an outbox folder and attach it to a new mail. They
// write nothing themselves: both commands go through the application's export road and act in
// its completion callback. The format, texts, ribbon place and the owner mark differ per plug-in
// (ShareKind).
#pragma once

#include "framework/ui/IGUIPlugin.h"

#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IApplication;
}

namespace bvxshare {

constexpr unsigned int kSaveCommand = 32771;
constexpr unsigned int kMailCommand = 40002;

// What sets one share plug-in apart.
struct ShareKind {
    const wchar_t* guid;
    const wchar_t* name;
    const wchar_t* module;          // the plug-in's module file name (texts, mail)
    unsigned int extension;         // string: ".brimvex", ".pptx"
    unsigned int filter;            // string: the save dialog's filter, "Name (*.ext)|*.ext||"
    unsigned int defaultExtension;  // string: "brimvex", "pptx"
    unsigned int subject, body;     // strings of the mail
    unsigned int saved, failed, unchanged, interrupted;   // save status strings (0: none)
    unsigned int mailFailed;        // 0: a failed mail shows nothing
    unsigned int mailed, mailedEnd; // "Emailed " <model> " as ..." (0: nothing)
    unsigned int noClient, noClientCaption;
    bool marksOwner;                // the package records that it came from here
    bool countsEmail;               // the usage event "email"
    unsigned int saveLabel = 0;     // string: the save command's name, the save dialog's title
};

// The two share plug-ins: the mobile package (".brimvex", marks the document's owner, counts
// "email") and the slides (".pptx", follows hints 25 and 1-3).
const ShareKind& mobileKind();
const ShareKind& slidesKind();

// The model's base name: the file name without its extension, and without a numbered version
// suffix (gear.prt.4 and gear.prt both give gear).
std::wstring baseName(const std::wstring& modelPath);
// The chosen path with the extension appended unless it already ends in it (ignoring case).
std::wstring withExtension(const std::wstring& chosen, const std::wstring& extension);
// A new folder of its own for one attachment below the per-user data folder (outbox/<unique>,
// mode 0700); outbox folders older than a day are removed first. Empty when it cannot be made.
std::wstring newOutboxFolder();
void removeOldOutboxFolders(long long maxAgeSeconds);
// The save callback's status text for an export status (0 saved, -1 failed, 1 interrupted,
// 2 unchanged), with the target's short name.
std::wstring saveStatusText(const ShareKind& kind, int status, const std::wstring& target,
                            const std::function<std::wstring(unsigned int)>& text);

// How the plug-ins ask the user and the mail program; tests replace these.
struct ShareHooks {
    std::function<std::wstring(bvx::HWND parent, const std::wstring& name, const ShareKind& kind)> chooseTarget;
    std::function<bool()> mailAvailable;
    std::function<bool(const std::wstring& subject, const std::wstring& body, const std::wstring& attachment)> sendMail;
    std::function<void(const std::wstring& text, const std::wstring& caption)> message;
};
ShareHooks& hooks();

class ShareTool : public bvxui::IGUIPlugin {
public:
    explicit ShareTool(const ShareKind& kind);
    ~ShareTool() override;
    std::wstring getName() const override { return m_kind.name; }
    void OnCommand(bvx::HWND frame, unsigned int localId, std::shared_ptr<bvx::IApplication> app) override;
    void OnUpdateCommand(bvx::HWND frame, unsigned int localId, bvxui::CmdUI* state) override;
    void OnUpdate(bvx::IHint* hint) override;

    std::wstring text(unsigned int id) const;
    const ShareKind& kind() const { return m_kind; }
    bool disabled() const { return m_disabled; }

protected:
    // The plug-in that reacts to the export's completion (one export runs at a time).
    static ShareTool* s_active;
    static void onSaved(const int& status, const wchar_t* path, bvx::IApplication* app);
    static void onMailed(const int& status, const wchar_t* path, bvx::IApplication* app);
    void setOwner(bvx::IApplication* app, int value) const;

    ShareKind m_kind;
    bool m_disabled = false;
    bool m_followsHints = false;   // hint 25 disables the commands, 1-3 enable them again
};

} // namespace bvxshare
