// bvx-kit-reader: the CAD kit's readers in a process of their own. The viewer starts one per
// model with the socket of a socket pair as descriptor 3; this program reads the file, hands
// the model back through shared memory and then answers the calls on that model until the
// socket closes. A hostile file can crash or exhaust only this process.
//
//   bvx-kit-reader [--memory-limit=BYTES] [--viewer=PID]
#include "cadkit/engine/Engine.h"
#include "cadkit/engine/ForkedTransfer.h"
#include "cadkit/engine/ReaderProtocol.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace bvxcad;
using namespace bvxcad::engine;
using reader::Ask;

[[noreturn]] void outOfMemory() { ::_exit(reader::kOutOfMemoryExit); }

// A read can take minutes while nothing is asked of the socket: a thread of its own watches it
// and ends the process as soon as the viewer's end is closed (the viewer ended, was killed or
// let the model go), so no reader goes on reading for a viewer that is gone.
void endWithTheViewer()
{
    std::thread([] {
        pollfd watched{reader::kSocketFd, POLLRDHUP, 0};
        for (;;) {
            watched.revents = 0;
            const int n = ::poll(&watched, 1, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (watched.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)))
                ::_exit(0);
        }
    }).detach();
}

// The caller's progress, told over the socket; steps from worker threads are sent in batches.
class SocketProgress final : public Progress {
public:
    explicit SocketProgress(int socket) : m_socket(socket) { }
    void title(std::string_view utf8) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        flush();
        wire::Buffer b;
        b.put(std::string(utf8.substr(0, 1024)));
        reader::send(m_socket, Ask::Title, b);
    }
    void size(std::int64_t n) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        flush();
        wire::Buffer b;
        b.put<std::int64_t>(n);
        reader::send(m_socket, Ask::Size, b);
    }
    void step() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_sent > std::chrono::milliseconds(10))
            flush();
    }
    void end() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        flush();
        reader::send(m_socket, Ask::End, {});
    }
    // The viewer ends this process to cancel.
    bool cancelled() const override { return false; }
    void finish()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        flush();
    }

private:
    void flush()
    {
        m_sent = std::chrono::steady_clock::now();
        if (!m_pending)
            return;
        wire::Buffer b;
        b.put<std::uint32_t>(m_pending);
        m_pending = 0;
        reader::send(m_socket, Ask::Steps, b);
    }
    int m_socket;
    std::mutex m_mutex;
    std::uint32_t m_pending = 0;
    std::chrono::steady_clock::time_point m_sent{};
};

class Server {
public:
    explicit Server(int socket) : m_socket(socket), m_kit(makeKitStartingEngines()) { }

    int run()
    {
        for (;;) {
            reader::Message m;
            const int got = reader::receive(m_socket, m, std::chrono::milliseconds(-1));
            if (got < 0)
                return 0; // the viewer is gone or let the model go
            if (m.fd >= 0)
                ::close(m.fd);
            wire::Cursor in(m.body.data(), m.body.size());
            if (!answer(m.ask, in))
                return 0;
        }
    }

private:
    using Ptr = std::shared_ptr<const ModelFile>;

    bool done(const wire::Buffer& b, int fd = -1)
    {
        const bool ok = reader::send(m_socket, Ask::Done, b, fd);
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    // The model handed back through shared memory; the numbers of its records are kept for the
    // calls that follow.
    bool model(const Result& r, const Ptr& model)
    {
        wire::Buffer b;
        reader::putResult(b, r);
        int fd = -1;
        if (model) {
            wire::ModelWriter w(*model);
            fd = reader::makeShared(w.size(), [&](std::uint8_t* at) { w.write(at); });
            if (fd < 0)
                outOfMemory();
            m_numbers = w.numbering();
            m_model = model;
        }
        b.put<std::uint8_t>(fd >= 0);
        return done(b, fd);
    }

    template <class T> const T* pick(const std::vector<const T*>& list, wire::Cursor& in)
    {
        const std::uint32_t i = in.get<std::uint32_t>();
        return m_model && in.ok() && i < list.size() ? list[i] : nullptr;
    }

    bool answer(Ask ask, wire::Cursor& in)
    {
        wire::Buffer b;
        switch (ask) {
        case Ask::Load: {
            const std::string path = in.text();
            const LoadOptions options = reader::getOptions(in);
            if (!in.ok())
                return false;
            SocketProgress progress(m_socket);
            Ptr m;
            const Result r = m_kit->load(path, options, &progress, m);
            progress.finish();
            return model(r, m);
        }
        case Ask::Compare: {
            const std::string pa = in.text();
            const LoadOptions oa = reader::getOptions(in);
            const std::string pb = in.text();
            const LoadOptions ob = reader::getOptions(in);
            const double tol = in.get<double>();
            if (!in.ok())
                return false;
            SocketProgress progress(m_socket);
            Ptr a, bm, out;
            Result r = m_kit->load(pa, oa, &progress, a);
            if (a)
                r = m_kit->load(pb, ob, &progress, bm);
            if (a && bm)
                r = m_kit->compare(*a, *bm, tol, &progress, out);
            progress.finish();
            return model(r, out);
        }
        case Ask::Tessellate: {
            const RepItem* item = pick(m_numbers.items, in);
            const int quality = in.get<std::int32_t>();
            std::shared_ptr<const Tess3D> t = item ? m_kit->tessellate(*m_model, *item, quality) : nullptr;
            // The load's own tessellation: the viewer has it already.
            const bool same = !t || t == item->tess;
            b.put<std::uint8_t>(same);
            int fd = -1;
            if (!same) {
                const std::vector<std::uint8_t> bytes = wire::writeTess(*t);
                fd = reader::makeShared(
                    bytes.size(), [&](std::uint8_t* at) { std::memcpy(at, bytes.data(), bytes.size()); });
            }
            return done(b, fd);
        }
        case Ask::Plane: {
            const Face* face = pick(m_numbers.faces, in);
            const double tol = in.get<double>();
            const std::optional<PlaneData> p =
                face ? m_kit->recognisePlane(*m_model, *face, tol) : std::nullopt;
            b.put<std::uint8_t>(p.has_value());
            if (p)
                for (double d :
                     {p->point[0], p->point[1], p->point[2], p->normal[0], p->normal[1], p->normal[2]})
                    b.put(d);
            return done(b);
        }
        case Ask::Curve: {
            const Edge* edge = pick(m_numbers.edges, in);
            const bool reversed = in.get<std::uint8_t>() != 0;
            const double tol = in.get<double>();
            const std::optional<CurveData> c =
                edge ? m_kit->recogniseCurve(*m_model, CoEdge{edge, reversed}, tol) : std::nullopt;
            b.put<std::uint8_t>(c.has_value());
            if (c) {
                b.put<std::int32_t>(c->kind);
                for (const Vec3* v : {&c->a, &c->b, &c->x, &c->y})
                    for (double d : *v)
                        b.put(d);
                b.put(c->radius);
            }
            return done(b);
        }
        case Ask::Properties: {
            const RepItem* item = pick(m_numbers.items, in);
            PhysicalProps p;
            const Result r = item ? m_kit->physicalProperties(*m_model, *item, p)
                                  : Result{Status::BadInput, "The item has no B-rep body."};
            reader::putResult(b, r);
            for (double d : {p.volume, p.area, p.centre[0], p.centre[1], p.centre[2]})
                b.put(d);
            return done(b);
        }
        case Ask::Density: {
            const RepItem* item = pick(m_numbers.items, in);
            double kg = -1;
            const Result r = item ? m_kit->density(*m_model, *item, kg) : Result{};
            reader::putResult(b, r);
            b.put(kg);
            return done(b);
        }
        case Ask::ExportPrc: {
            const std::string path = in.text();
            const Result r =
                m_model ? m_kit->exportPrc(*m_model, path) : Result{Status::BadInput, "No model is loaded."};
            reader::putResult(b, r);
            return done(b);
        }
        case Ask::PdfStreams: {
            const std::string path = in.text();
            std::vector<Stream3D> streams;
            const Result r = m_kit->pdf3DStreams(path, streams);
            reader::putResult(b, r);
            wire::Buffer data;
            data.put<std::uint64_t>(streams.size());
            for (const Stream3D& s : streams) {
                data.put<std::int32_t>(s.kind);
                data.put<std::uint64_t>(s.bytes.size());
                data.bytes.insert(data.bytes.end(), s.bytes.begin(), s.bytes.end());
            }
            const int fd = reader::makeShared(data.bytes.size(), [&](std::uint8_t* at) {
                std::memcpy(at, data.bytes.data(), data.bytes.size());
            });
            return done(b, fd);
        }
        default: return false;
        }
    }

    int m_socket;
    std::unique_ptr<Kit> m_kit;
    Ptr m_model;
    wire::Numbering m_numbers;
};

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t memory = 0;
    long viewer = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--memory-limit=", 15) == 0)
            memory = std::strtoull(argv[i] + 15, nullptr, 10);
        else if (std::strncmp(argv[i], "--viewer=", 9) == 0)
            viewer = std::strtol(argv[i] + 9, nullptr, 10);
    }
    // Ended with the viewer's thread that started it (the viewer's loader thread, which lives
    // as long as the viewer), and at once when the viewer was gone before this line.
    if (viewer > 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != static_cast<pid_t>(viewer))
            ::_exit(0);
    }
    // A crash of a hostile file leaves no core behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BVX_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(BVX_ADDRESS_SANITIZER)
    // (The address sanitizer's shadow memory needs the whole address space.)
    if (memory) {
        const rlimit as{memory, memory};
        ::setrlimit(RLIMIT_AS, &as);
    }
#endif
    std::set_new_handler(outOfMemory);
    setOutOfMemoryHandler(outOfMemory);
    // A large STEP assembly's parts are transferred on every core, in workers of this process.
    setStepTransferWorkers(0);
    std::signal(SIGPIPE, SIG_IGN);
    endWithTheViewer();
    const int rc = Server(reader::kSocketFd).run();
    // The model and its files are gone with the server; the engines' start-up may still run on
    // its thread, so end without the process-wide clean-up.
    ::_exit(rc);
}
