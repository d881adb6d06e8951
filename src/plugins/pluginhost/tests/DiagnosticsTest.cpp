#include "HostTestSupport.h"
#include "SystemInfo.h"

#include "framework/SCApplication.h"

#include <gtest/gtest.h>

using namespace bvxhost;

TEST(Diagnostics, BodyHasTheFactsAndTheMailLinkEncodesItOnce)
{
    hosttest::loadHostTexts();
    SystemFacts f;
    f.product = productVersionText();
    f.os = osTextFrom("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-9", "x86_64");
    f.glVersion = L"4.5 (Compatibility Profile) Mesa 22.3.6";
    f.glRenderer = L"llvmpipe & friends";
    f.memoryMB = 16000;
    EXPECT_EQ(f.os, L"Debian GNU/Linux 12 (bookworm), Linux 6.1.0-9 (64-bit)");
    EXPECT_EQ(f.product.rfind(L"Brimvex ", 0), 0u);
    EXPECT_NE(f.product.find(L" (64-bit)"), std::wstring::npos);
    EXPECT_EQ(osTextFrom("NAME=Arch\n", "", "armv7l"), L"Arch");
    const std::wstring body = diagnosticsText(f);
    for (const wchar_t* part : {L"Brimvex Version : Brimvex ", L"OS Version : Debian", L"OpenGL Version : 4.5",
                                L"Graphics H/W : llvmpipe", L"Total Available RAM : 16000 MB", L"Disclaimer:"})
        EXPECT_NE(body.find(part), std::wstring::npos) << part;

    auto app = std::make_shared<bvx::SCApplication>();
    // Without a functor the link ends after the subject.
    const std::string plain = supportMailUri(L"support@example.com", app);
    EXPECT_EQ(plain, "mailto:support@example.com?subject=Brimvex%20Support%20Request");

    struct Fixed : bvx::IMailFunctor {
        std::wstring text;
        const wchar_t* generateMailTo() override { return nullptr; }
        const wchar_t* generateSubject() override { return nullptr; }
        const wchar_t* generateBody() override { return text.c_str(); }
        const wchar_t* generateAttachement() override { return nullptr; }
    };
    auto fixed = std::make_shared<Fixed>();
    fixed->text = body;
    app->mailFunctor = fixed;
    const std::string uri = supportMailUri(L"support@example.com", app);
    EXPECT_EQ(uri.find_first_of("\r\n"), std::string::npos) << "no raw line break";
    EXPECT_NE(uri.find("&body="), std::string::npos);
    EXPECT_NE(uri.find("%0D%0ABrimvex%20Version"), std::string::npos);
    EXPECT_NE(uri.find("llvmpipe%20%26%20friends"), std::string::npos) << "an & of the text adds no parameter";
    EXPECT_EQ(uri.find('&', uri.find("&body=") + 1), std::string::npos);
    // An empty body gives no body parameter.
    fixed->text.clear();
    EXPECT_EQ(supportMailUri(L"support@example.com", app), plain);

    // The real functor builds its text anew each time; two calls agree.
    PluginDlgGenerator generator;
    const std::wstring first = generator.generateBody();
    EXPECT_EQ(first, generator.generateBody());
    EXPECT_EQ(generator.generateMailTo(), nullptr);
}
