#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the tests of online requests (label "net"): started
// by the constructor on a free port, stopped by the destructor. Every connection carries one
// request; the reply is looked up by the request path (without query) and the connection is
// closed. Header-only: a test includes it and links platform.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/TextCodec.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bvxtest {

class LoopbackServer
{
public:
    // One received request, split.
    struct Request {
        std::string method;
        std::string path;   // without query
        std::string query;  // after "?", still encoded
        std::string raw;    // head and body as received

        // The query pairs in order, decoded ('+' stays '+'; %XX decoded).
        std::vector<std::pair<std::string, std::string>> pairs() const
        {
            std::vector<std::pair<std::string, std::string>> out;
            std::size_t at = 0;
            while (!query.empty() && at <= query.size()) {
                std::size_t end = query.find('&', at);
                if (end == std::string::npos)
                    end = query.size();
                const std::string item = query.substr(at, end - at);
                const std::size_t eq = item.find('=');
                out.emplace_back(bvxsys::percentDecoded(item.substr(0, eq)),
                                 eq == std::string::npos ? "" : bvxsys::percentDecoded(item.substr(eq + 1)));
                at = end + 1;
            }
            return out;
        }
        // The decoded value of the first pair called key; "<none>" when there is none.
        std::string value(const std::string& key) const
        {
            for (const auto& [k, v] : pairs())
                if (k == key)
                    return v;
            return "<none>";
        }
    };
    // A reply made for the request by the test.
    struct Answer {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Answer(const Request&)>;

    LoopbackServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 16);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    void reply(const std::string& path, int status, const std::string& body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = {status, body};
    }
    // A reply written by writer itself (head included) on the connection's socket; send answers
    // false once the peer is gone.
    using Writer = std::function<void(const std::function<bool(const std::string&)>& send)>;
    void rawReply(const std::string& path, Writer writer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raw[path] = std::move(writer);
    }
    // Replies to path through handler (called on the server's thread).
    void handle(const std::string& path, Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handlers[path] = std::move(handler);
    }
    std::wstring base() const { return L"http://127.0.0.1:" + std::to_wstring(m_port) + L"/"; }
    int port() const { return m_port; }
    // Every request received so far, as raw bytes (head and body).
    std::vector<std::string> requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // Every request received so far, split.
    std::vector<Request> received()
    {
        std::vector<Request> out;
        for (const std::string& raw : requests())
            out.push_back(split(raw));
        return out;
    }
    static Request split(const std::string& raw)
    {
        Request r;
        r.raw = raw;
        const std::size_t sp1 = raw.find(' ');
        const std::size_t sp2 = raw.find(' ', sp1 + 1);
        r.method = raw.substr(0, sp1);
        const std::string target = raw.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::size_t q = target.find('?');
        r.path = target.substr(0, q);
        if (q != std::string::npos)
            r.query = target.substr(q + 1);
        return r;
    }

private:
    struct Reply {
        int status;
        std::string body;
    };

    void serve()
    {
        while (!m_stop) {
            pollfd p {m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                handle(fd);
                ::close(fd);
            }
        }
    }

    void handle(int fd)
    {
        std::string in;
        char buf[4096];
        std::size_t headEnd;
        while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            in.append(buf, static_cast<std::size_t>(n));
            if (in[0] < 'A' || in[0] > 'Z')
                return;   // not HTTP (a TLS hello, say): drop the connection
        }
        std::size_t length = 0;
        const std::size_t cl = lower(in.substr(0, headEnd)).find("\r\ncontent-length:");
        if (cl != std::string::npos)
            length = std::strtoul(in.c_str() + cl + 17, nullptr, 10);
        while (in.size() < headEnd + 4 + length) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            in.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t sp1 = in.find(' ');
        const std::size_t sp2 = in.find(' ', sp1 + 1);
        std::string target = in.substr(sp1 + 1, sp2 - sp1 - 1);
        target = target.substr(0, target.find('?'));
        Reply r {404, "no such path"};
        Writer raw;
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(in);
            const auto it = m_replies.find(target);
            if (it != m_replies.end())
                r = it->second;
            const auto rit = m_raw.find(target);
            if (rit != m_raw.end())
                raw = rit->second;
            const auto hit = m_handlers.find(target);
            if (hit != m_handlers.end())
                handler = hit->second;
        }
        if (handler) {
            const Answer a = handler(split(in));
            r = {a.status, a.body};
        }
        if (raw) {
            raw([&](const std::string& data) {
                std::size_t done = 0;
                while (done < data.size() && !m_stop) {
                    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
                    if (n <= 0)
                        return false;
                    done += static_cast<std::size_t>(n);
                }
                return !m_stop;
            });
            ::shutdown(fd, SHUT_WR);
            return;
        }
        const std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                                std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
    }

    static std::string lower(std::string s)
    {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return s;
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::map<std::string, Reply> m_replies;
    std::map<std::string, Writer> m_raw;
    std::map<std::string, Handler> m_handlers;
    std::vector<std::string> m_requests;
};

} // namespace bvxtest
