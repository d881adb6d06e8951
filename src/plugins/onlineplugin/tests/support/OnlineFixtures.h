// What the online plug-in's loopback and window tests share: the service set to a loopback
// server, a session secret store, a network probe that says "connected", stand-ins for the
// mail programs on PATH, and an application whose picture export writes a file.
#pragma once

#include "data/SCInfo.h"
#include "framework/IBackgroundTask.h"
#include "framework/IStatusManager.h"
#include "data/SchemaIds.h"
#include "platform/TextCodec.h"
#include "testsupport/FakeApplication.h"
#include "testsupport/LoopbackServer.h"
#include "webclient/Connection.h"
#include "webclient/SecretStore.h"
#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace onlinetest {

namespace fs = std::filesystem;
using Request = bvxtest::LoopbackServer::Request;
using Answer = bvxtest::LoopbackServer::Answer;

inline std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A settings value of the Tolva key; "<none>" when it is missing.
inline std::wstring stored(const wchar_t* name)
{
    std::wstring value;
    return bvxweb::WebClientUtils::readPreferences(bvxweb::kTolvaKey, name, value) == 0 ? value : L"<none>";
}

// Writes a picture for every export asked for, unless exportStatus says it failed.
class PictureApp : public bvxtest::FakeApplication {
public:
    PictureApp()
    {
        info = std::make_shared<bvxsg::SCInfo>();
        document->setSchema(bvxsg::SID_INFO, info);
    }
    int exportDocument(const wchar_t* path, ExportDoneCallback callback) override
    {
        if (path && exportStatus == 0)
            std::ofstream(bvxsys::toUtf8(path), std::ios::binary) << "\x89PNG picture";
        return FakeApplication::exportDocument(path, callback);
    }
    // Background tasks run at once on the calling thread, or (threaded) on a thread of their
    // own, as on the program's loader thread; finish() then hands them to their completion.
    void postBackgroundTask(bvx::IBackgroundTask* task, TaskDoneCallback callback) override
    {
        if (!threaded) {
            task->execute();
            callback(task, this);
            return;
        }
        m_ran = false;
        m_task = task;
        m_worker = std::thread([this, task] {
            task->execute();
            m_ran = true;
        });
        m_callback = callback;
    }
    // The threaded task's completion, once it ran: false when none ran within ms.
    bool finish(int ms)
    {
        if (!m_task)
            return false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_ran && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!m_ran)
            return false;
        m_worker.join();
        bvx::IBackgroundTask* task = m_task;
        m_task = nullptr;
        m_callback(task, this);
        return true;
    }
    ~PictureApp() override
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    bvx::IStatusManager* getStatusManager() override { return &status; }

    // The status bar's stand-in: the stop button is cancel().
    struct Status : bvx::IStatusManager {
        void setStatusText(const wchar_t*, bool) override {}
        void setProgress(int, bool) override {}
        bool isCancelled() override { return cancelled; }
        void reset() override { cancelled = false; }
        int getProgressCount() override { return 0; }
        void showProgress(bool show, bool) override { shown = show; }
        void cancel() { cancelled = true; }
        std::atomic<bool> cancelled{false};
        bool shown = false;
    } status;
    std::shared_ptr<bvxsg::SCInfo> info;
    bool threaded = false;

private:
    std::thread m_worker;
    bvx::IBackgroundTask* m_task = nullptr;
    TaskDoneCallback m_callback = nullptr;
    std::atomic<bool> m_ran{false};
};

// The service of the loopback server: a login that takes one password (any other gets the
// empty reply of a refused login) and a share that answers a link to the file.
class OnlineService {
public:
    explicit OnlineService(std::string password = "p&+@ss w\xc3\xb6rd=1") : password(std::move(password))
    {
        bvxweb::setSecretStore(secrets);
        bvxweb::setConnectionProbe([] { return true; });
        bvxweb::setServiceSetting(bvxweb::setting::kServiceUrl, server.base());
        bvxweb::setServiceSetting(bvxweb::setting::kWebSiteUrl, L"https://www.example.com");
        bvxweb::setServiceSetting(bvxweb::setting::kApiKey, L"abc-defg-hijk-lmnopqrs-tuvwx-yz0");
        bvxweb::setServiceSetting(bvxweb::setting::kSupportEmail, L"support@example.com");
        server.handle("/Api/LoginDesktop/", [this](const Request& r) {
            if (r.value("password") != this->password)
                return Answer{200, ""};
            return Answer{200, "{\"FName\":\"Ann\",\"LName\":\"NULL\",\"UserID\":\"U-77\"}"};
        });
        server.handle("/Api/ShareFile/", [](const Request& r) {
            return Answer{200, "{\"Url\":\"https://share.example.com/v/" + r.value("filename") +
                                   "\",\"FilesShareNum\":1,\"SharedBy\":\"NULL\"}"};
        });
    }
    ~OnlineService()
    {
        bvxweb::setSecretStore(nullptr);
        bvxweb::setConnectionProbe(nullptr);
    }
    // The login's fixed reply instead of the password check.
    void answer(int status, const std::string& body)
    {
        server.handle("/Api/LoginDesktop/", nullptr);
        server.reply("/Api/LoginDesktop/", status, body);
    }

    bvxtest::LoopbackServer server;
    std::shared_ptr<bvxweb::ISecretStore> secrets = bvxweb::makeSessionSecretStore();
    std::string password;
};

// xdg-email records its arguments, one a line, and "attachment-present" when the attached
// file was there when it ran; it ends with $MAIL_EXIT. xdg-mime names a mail program.
class MailStub {
public:
    MailStub()
    {
        const fs::path scratch = std::getenv("BVX_TEST_SCRATCH");
        bin = scratch / "mailbin";
        record = scratch / "mail.txt";
        fs::create_directories(bin);
        script("xdg-email", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                                "'\n[ \"$2\" = --attach ] && [ -s \"$3\" ] && echo attachment-present >> '" +
                                record.string() + "'\nexit ${MAIL_EXIT:-0}\n");
        script("xdg-mime", "echo mail-program.desktop\n");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    ~MailStub() { setenv("PATH", oldPath.c_str(), 1); }
    std::string mail() const { return read(record); }

    fs::path bin, record;

private:
    void script(const std::string& name, const std::string& body)
    {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body;
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    std::string oldPath;
};

} // namespace onlinetest
