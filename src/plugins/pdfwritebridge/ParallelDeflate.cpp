#include "ParallelDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace bvxpdf3d {

namespace {

struct Block {
    std::vector<std::uint8_t> in, out;
    std::size_t inSize = 0;
    uLong adler = 1;
    bool last = false;
    bool done = false;
    bool ok = false;
};

// One deflater per thread, reset for every block: its window and tables are allocated once.
class Deflater {
public:
    explicit Deflater(int level) : m_level(level) {}
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void run(Block& b)
    {
        b.inSize = b.in.size();
        b.adler = adler32(1, b.in.data(), static_cast<uInt>(b.in.size()));
        b.ok = deflateBlock(b);
        b.in.clear();   // its room is used again for a later block
    }

private:
    bool deflateBlock(Block& b)
    {
        if (!m_ready) {
            // Raw deflate (negative window bits): the zlib header and checksum are the joiner's.
            if (deflateInit2(&m_z, m_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                return false;
            m_ready = true;
        } else if (deflateReset(&m_z) != Z_OK) {
            return false;
        }
        // A sync flush ends every block but the last on a byte boundary with an empty stored
        // block, no block marked final; the last is finished.
        const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
        b.out.resize(deflateBound(&m_z, static_cast<uLong>(b.in.size())) + 16);
        m_z.next_in = b.in.data();
        m_z.avail_in = static_cast<uInt>(b.in.size());
        std::size_t used = 0;
        for (;;) {
            m_z.next_out = b.out.data() + used;
            m_z.avail_out = static_cast<uInt>(b.out.size() - used);
            const int ret = deflate(&m_z, flush);
            used = b.out.size() - m_z.avail_out;
            if (ret == Z_STREAM_ERROR)
                return false;
            if (b.last ? ret == Z_STREAM_END : m_z.avail_in == 0 && m_z.avail_out > 0)
                break;
            if (m_z.avail_out == 0)
                b.out.resize(b.out.size() * 2);
        }
        b.out.resize(used);
        return true;
    }

    int m_level;
    bool m_ready = false;
    z_stream m_z{};
};

} // namespace

struct ParallelDeflate::Impl {
    Output output;
    int level;
    std::size_t blockSize;
    unsigned threads;

    std::mutex mutex;
    std::condition_variable work, done;
    std::deque<std::shared_ptr<Block>> inOrder; // submitted, not yet written out
    std::deque<std::shared_ptr<Block>> waiting; // submitted, not yet started
    std::vector<std::shared_ptr<Block>> spare;  // written out, their buffers kept for the next
    std::vector<std::thread> workers;
    bool stopping = false;

    std::vector<std::uint8_t> current;
    Deflater own{6};
    uLong adler = 1;
    std::uint64_t in = 0, out = 0;
    bool failed = false, started = false, finished = false;

    Impl(Output o, int l, std::size_t size, unsigned t)
        : output(std::move(o)), level(std::clamp(l, 1, 9)), blockSize(std::max<std::size_t>(size, 1)),
          threads(t ? t : std::clamp(std::thread::hardware_concurrency(), 1u, 8u)), own(level)
    {
    }

    ~Impl()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            waiting.clear();
        }
        work.notify_all();
        for (std::thread& t : workers)
            t.join();
    }

    void workerLoop()
    {
        Deflater deflater(level);
        for (;;) {
            std::shared_ptr<Block> b;
            {
                std::unique_lock<std::mutex> lock(mutex);
                work.wait(lock, [&] { return stopping || !waiting.empty(); });
                if (waiting.empty())
                    return;
                b = std::move(waiting.front());
                waiting.pop_front();
            }
            try {
                deflater.run(*b);
            } catch (...) {
                b->ok = false;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                b->done = true;
            }
            done.notify_all();
        }
    }

    bool put(const std::uint8_t* data, std::size_t size)
    {
        if (failed)
            return false;
        if (size > 0 && !output(data, size))
            failed = true;
        out += size;
        return !failed;
    }

    void header()
    {
        if (started)
            return;
        started = true;
        // CMF 0x78 (deflate, 32 KB window); FLG names the level class and makes the pair a
        // multiple of 31.
        const std::uint8_t flg = level == 1 ? 0x01 : level < 6 ? 0x5E : level == 6 ? 0x9C : 0xDA;
        const std::uint8_t bytes[2] = {0x78, flg};
        put(bytes, 2);
    }

    void writeOut(Block& b)
    {
        header();
        if (!b.ok)
            failed = true;
        adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.inSize));
        put(b.out.data(), b.out.size());
        b.out.clear();
    }

    // Writes out every block at the head that is done; with wait, also waits for the head
    // until at most keep blocks are left.
    void drain(std::size_t keep)
    {
        for (;;) {
            std::shared_ptr<Block> head;
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (inOrder.empty())
                    return;
                if (!inOrder.front()->done) {
                    if (inOrder.size() <= keep)
                        return;
                    done.wait(lock, [&] { return inOrder.front()->done; });
                }
                head = std::move(inOrder.front());
                inOrder.pop_front();
            }
            writeOut(*head);
            head->done = false;
            spare.push_back(std::move(head));
        }
    }

    void submit(bool last)
    {
        std::shared_ptr<Block> b;
        if (spare.empty()) {
            b = std::make_shared<Block>();
        } else {
            b = std::move(spare.back());
            spare.pop_back();
        }
        b->in.swap(current);   // current takes the spare's room
        current.clear();
        b->last = last;
        // A stream of one block is compressed here, without starting threads.
        if (last && workers.empty()) {
            own.run(*b);
            writeOut(*b);
            return;
        }
        if (workers.empty())
            for (unsigned t = 0; t < threads; ++t)
                workers.emplace_back([this] { workerLoop(); });
        {
            std::lock_guard<std::mutex> lock(mutex);
            inOrder.push_back(b);
            waiting.push_back(b);
        }
        work.notify_one();
        drain(last ? 0 : threads + 2);
    }
};

ParallelDeflate::ParallelDeflate(Output output, int level, std::size_t blockSize, unsigned threads)
    : m(std::make_unique<Impl>(std::move(output), level, blockSize, threads))
{
}

ParallelDeflate::~ParallelDeflate() = default;

bool ParallelDeflate::write(const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0 && !m->failed && !m->finished) {
        if (m->current.capacity() < m->blockSize)
            m->current.reserve(m->blockSize);
        const std::size_t n = std::min(size, m->blockSize - m->current.size());
        m->current.insert(m->current.end(), p, p + n);
        m->in += n;
        p += n;
        size -= n;
        if (m->current.size() == m->blockSize)
            m->submit(false);
    }
    return !m->failed && !m->finished;
}

bool ParallelDeflate::finish()
{
    if (m->finished)
        return false;
    if (!m->failed)
        m->submit(true);
    m->finished = true;
    if (m->failed)
        return false;
    const std::uint8_t sum[4] = {static_cast<std::uint8_t>(m->adler >> 24), static_cast<std::uint8_t>(m->adler >> 16),
                                 static_cast<std::uint8_t>(m->adler >> 8), static_cast<std::uint8_t>(m->adler)};
    return m->put(sum, 4);
}

std::uint64_t ParallelDeflate::bytesIn() const
{
    return m->in;
}

std::uint64_t ParallelDeflate::bytesOut() const
{
    return m->out;
}

std::vector<std::uint8_t> deflateParallel(const void* data, std::size_t size, int level, std::size_t blockSize,
                                          unsigned threads)
{
    std::vector<std::uint8_t> out;
    ParallelDeflate deflate(
        [&](const std::uint8_t* p, std::size_t n) {
            out.insert(out.end(), p, p + n);
            return true;
        },
        level, blockSize, threads);
    if (!deflate.write(data, size) || !deflate.finish())
        return {};
    return out;
}

} // namespace bvxpdf3d
