#include "webclient/ServiceSettings.h"
#include "webclient/WebClientUtils.h"

#include "testsupport/LoopbackServer.h"

#include "framework/WebAuthenticator.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

using namespace bvxweb;

namespace {

struct Reply : bvx::IStatusUpdator {
    void onReply(int, const wchar_t* t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        text = t;
    }
    void onProgress(int, const int&) override {}
    std::mutex mutex;
    std::wstring text;
};

} // namespace

// The service root of the settings with the endpoint paths as the service spells them: one
// "/" between them, the tokens in list order, every value encoded.
TEST(RequestTokens, TokensReachTheServiceInOrderAndEncoded)
{
    bvxtest::LoopbackServer server;
    server.reply("/Api/LoginDesktop/", 200, "{}");
    setServiceSetting(setting::kServiceUrl, server.base());
    setServiceSetting(setting::kApiKey, L"abc-defg-hijk-lmnopqrs-tuvwx-yz0");
    ASSERT_EQ(APIUtils::rootUrl(), server.base());

    bvx::RequestParams params = WebClientUtils::requestTokens(L"/Api/LoginDesktop/");
    params.push_back(WebClientUtils::createToken(L"username", L"ann+box@example.com"));
    params.push_back(WebClientUtils::createToken(L"password", L"a&b=c+d \u00e9\u20ac%"));
    params.push_back(WebClientUtils::createToken(L"id", L""));
    Reply reply;
    const std::wstring file = bvxsys::fromUtf8(std::string(std::getenv("BVX_TEST_SCRATCH")) + "/reply");
    EXPECT_EQ(bvx::Authenticator(APIUtils::rootUrl()).login({file, params}, &reply), bvx::Success);

    const auto requests = server.received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Api/LoginDesktop/");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"name", "desktop"},
        {"key", "abc-defg-hijk-lmnopqrs-tuvwx-yz0"},
        {"username", "ann+box@example.com"},
        {"password", "a&b=c+d \xc3\xa9\xe2\x82\xac%"},
        {"id", ""}};
    EXPECT_EQ(requests[0].pairs(), expected);
    EXPECT_EQ(requests[0].query.find('+'), std::string::npos) << "'+' would read as a blank: " << requests[0].query;
}
