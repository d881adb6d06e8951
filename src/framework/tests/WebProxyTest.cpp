#include "framework/WebTransfer.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(WebProxy, TheEnvironmentsProxyIsUsedExceptForLoopbackAndNoProxyHosts)
{
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        unsetenv(name);
    EXPECT_EQ(bvx::environmentProxy(L"https://service.example.com/"), "");
    setenv("HTTPS_PROXY", "proxy.corp:3128", 1);
    setenv("http_proxy", "http://plain.corp:8080", 1);
    setenv("no_proxy", "internal.example, .lan", 1);
    EXPECT_EQ(bvx::environmentProxy(L"https://service.example.com/"), "http://proxy.corp:3128");
    EXPECT_EQ(bvx::environmentProxy(L"http://service.example.com/"), "http://plain.corp:8080");
    EXPECT_EQ(bvx::environmentProxy(L"http://127.0.0.1:8080/"), "");
    EXPECT_EQ(bvx::environmentProxy(L"https://internal.example/"), "");
    EXPECT_EQ(bvx::environmentProxy(L"https://a.internal.example/"), "");
    EXPECT_EQ(bvx::environmentProxy(L"https://box.lan/"), "");
    EXPECT_EQ(bvx::environmentProxy(L"https://notinternal.example/"), "http://proxy.corp:3128");
    setenv("HTTPS_PROXY", "socks5://proxy.corp:1080", 1);
    EXPECT_EQ(bvx::environmentProxy(L"https://service.example.com/"), "") << "cpprest speaks HTTP proxies only";
    setenv("no_proxy", "*", 1);
    EXPECT_EQ(bvx::environmentProxy(L"http://service.example.com/"), "");
    EXPECT_EQ(bvx::webTimeoutSeconds(), 10);
}
