#include "app/core/MailDocument.h"

#include "app/core/AppStrings.h"
#include "app/core/BvxsDoc.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "data/SCAnalytics.h"
#include "data/SCInfo.h"
#include "framework/AppMail.h"
#include "framework/FilePath.h"
#include "framework/FileUtils.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IFrame.h"
#include "framework/Mail.h"
#include "framework/ZipCompressor.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace bvxapp {
namespace {

std::mutex g_senderMutex;
MailSender& sender()
{
    static MailSender s;
    return s;
}

// Set when the last hand-over found no mail program to hand the file to.
bool g_noMailProgram = false;

bool mailProgramSend(const std::wstring& suffix, const std::wstring& attachment, unsigned int subjectId)
{
    if (!bvx::Mail::isClientAvailable()) {
        g_noMailProgram = true;
        return false;
    }
    const bvx::HINSTANCE res = bvxsys::Module::findLoaded(L"resbrimvex.so");
    auto functor = std::make_shared<bvx::AppMail>(res, nullptr, suffix.c_str(), attachment.c_str(), subjectId,
                                                  IDS_MAIL_BODY);
    bvx::Mail mail;
    static int token = 0; // the mail program needs no parent window here
    return mail.send(&token, functor);
}

fs::path toPath(const std::wstring& w) { return fs::path(bvxsys::toUtf8(w)); }

void removeFolderOf(const std::wstring& file)
{
    std::error_code ec;
    fs::remove_all(toPath(file).parent_path(), ec);
}

std::shared_ptr<bvxsg::SCInfo> modelInfo(bvx::IApplication* app)
{
    auto frame = app ? app->getFrame() : nullptr;
    auto doc = frame ? frame->getDocument() : nullptr;
    return bvx::schema<bvxsg::SCInfo>(doc);
}

std::wstring modelName(bvx::IApplication* app)
{
    auto info = modelInfo(app);
    return info ? bvx::FilePath(info->file()).getFName() + bvx::FilePath(info->file()).getExt() : std::wstring();
}

} // namespace

bool sendMailWithAttachment(const std::wstring& suffix, const std::wstring& attachment, unsigned int subjectId)
{
    MailSender s;
    {
        std::lock_guard<std::mutex> lock(g_senderMutex);
        s = sender();
    }
    g_noMailProgram = false;
    return s ? s(suffix, attachment, subjectId) : mailProgramSend(suffix, attachment, subjectId);
}

std::wstring mailFailureText()
{
    // Without a mail program the user learns what to set up, not only that it failed.
    return appString(g_noMailProgram ? IDS_NO_MAIL_PROGRAM : IDS_NO_EMAIL);
}

void setMailSender(MailSender s)
{
    std::lock_guard<std::mutex> lock(g_senderMutex);
    sender() = std::move(s);
}

std::wstring makeTempFolder()
{
    const std::wstring name = bvx::FileUtils::getTempFile(nullptr, 0);
    if (name.empty())
        return {};
    std::error_code ec;
    if (!fs::create_directory(toPath(name), ec))
        return {};
    ::chmod(bvxsys::toUtf8(name).c_str(), 0700);
    return name + L"/";
}

} // namespace bvxapp

using namespace bvxapp;

static void mailCommand(bvx::IApplication* app, const std::wstring& extension,
                        bvx::IApplication::ExportDoneCallback done, BvxsDoc& doc)
{
    if (!app || !app->getFrame())
        return;
    auto info = bvx::schema<bvxsg::SCInfo>(doc);
    if (!info || !*info->file())
        return;
    const std::wstring folder = makeTempFolder();
    if (folder.empty()) {
        app->setStatusText(appString(IDS_EMAIL_FAILED).c_str());
        return;
    }
    const std::wstring target = folder + bvx::FilePath(info->file()).getFName() + extension;
    app->exportDocument(target.c_str(), done);
    if (auto usage = bvx::schema<bvxsg::SCAnalytics>(doc))
        usage->addEvent(L"email");
}

void BvxsDoc::OnMailDocument()
{
    std::wstring jt = appString(IDS_EXT_JT);
    mailCommand(m_app, jt.empty() ? L".jt" : jt, &BvxsDoc::MailDocumentCompleted, *this);
}

void BvxsDoc::OnMailImage()
{
    std::wstring png = appString(IDS_EXT_PNG);
    mailCommand(m_app, png.empty() ? L".png" : png, &BvxsDoc::MailImageCompleted, *this);
}

void BvxsDoc::MailDocumentCompleted(const int& status, const wchar_t* targetText, bvx::IApplication* app)
{
    const std::wstring target = targetText ? targetText : L"";
    std::wstring text = appString(IDS_EMAIL_FAILED);
    if (status == 0 && !target.empty()) {
        // The archive is written in a folder of its own, not in the folder being packed.
        const std::wstring zipFolder = makeTempFolder();
        const std::wstring base = bvx::FilePath(target.c_str()).getFName();
        std::wstring zipExt = appString(IDS_EXT_ZIP);
        if (zipExt.empty())
            zipExt = L".zip";
        const std::wstring archive = zipFolder + base + zipExt;
        bool packed = false;
        if (!zipFolder.empty()) {
            bvx::Compressor zip(archive.c_str());
            std::list<std::wstring> files;
            bvx::FileUtils::getFiles(bvxsys::fromUtf8(toPath(target).parent_path().string()).c_str(), L"*", false,
                                     files);
            for (const std::wstring& f : files)
                packed = zip.add(f.c_str()) || packed;
            packed = zip.close() && packed;
        }
        if (packed && sendMailWithAttachment(base + zipExt, archive, IDS_MAIL_JT_SUBJECT))
            text = formatString(IDS_EMAILED_JT, modelName(app));
        else if (packed)
            text = mailFailureText();
        if (!zipFolder.empty())
            removeFolderOf(archive);
    }
    if (!target.empty())
        removeFolderOf(target);
    if (app)
        app->setStatusText(text.c_str());
}

void BvxsDoc::MailImageCompleted(const int& status, const wchar_t* targetText, bvx::IApplication* app)
{
    const std::wstring target = targetText ? targetText : L"";
    std::wstring text = appString(IDS_EMAIL_FAILED);
    if (status == 0 && !target.empty()) {
        const bvx::FilePath p(target.c_str());
        if (sendMailWithAttachment(p.getFName() + p.getExt(), target, IDS_MAIL_IMAGE_SUBJECT))
            text = formatString(IDS_EMAILED_IMAGE, modelName(app));
        else
            text = mailFailureText();
    }
    if (!target.empty())
        removeFolderOf(target);
    if (app)
        app->setStatusText(text.c_str());
}
