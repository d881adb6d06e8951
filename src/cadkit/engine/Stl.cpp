// STL read straight into one tessellation with merged vertices: no engine shape is built, so
// the largest meshes users open cost only the kit's arrays (points as doubles, two indices per
// triangle corner, flat normals left to the consumer).
#include "cadkit/engine/Loaders.h"
#include "cadkit/engine/RecordStore.h"
#include "platform/RegularFile.h"
#include "twinedge/Prefault.h"
#include "twinedge/Ranges.h"
#include "twinedge/ReleaseAside.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxcad::engine {
namespace {

// The whole file read into memory. It is not mapped: a file that another program shortens
// while it is read would end a mapping's reader with SIGBUS. The size is the one found at the
// open; a file that holds less by then is refused.
class FileBytes {
public:
    explicit FileBytes(const std::filesystem::path& path)
    {
        bvxsys::FileRefusal why;
        std::uint64_t size = 0;
        const int fd = bvxsys::openRegularFile(path.string(), why, &size);
        if (fd < 0) {
            m_error = std::string("The STL file ") + bvxsys::refusalPhrase(why) + ".";
            return;
        }
        if (size == 0) {
            ::close(fd);
            m_error = "The STL file is empty.";
            return;
        }
        try {
            m_bytes.reset(new char[static_cast<std::size_t>(size)]); // no zero fill: every byte is read
        } catch (const std::bad_alloc&) {
            ::close(fd);
            m_error = "The STL file (" + std::to_string(size >> 20) + " MB) does not fit in the memory available.";
            return;
        }
        const std::uint64_t done = readAll(fd, m_bytes.get(), static_cast<std::size_t>(size));
        ::close(fd);
        if (done != size) {
            m_bytes.reset();
            m_error = "The STL file changed while it was read (it holds " + std::to_string(done) + " of the " +
                      std::to_string(size) + " bytes it had when it was opened).";
            return;
        }
        m_size = static_cast<std::size_t>(size);
    }
    const char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    // The bytes, given up by this object.
    std::shared_ptr<void> take()
    {
        m_size = 0;
        return std::shared_ptr<void>(m_bytes.release(), [](void* p) { delete[] static_cast<char*>(p); });
    }
    const std::string& error() const { return m_error; }

private:
    // Reads n bytes from the start; how many there were. A large file is read in parts on
    // several threads, so that the buffer's fresh pages are faulted in side by side; the count
    // is then the bytes up to the first part that came short.
    static std::size_t readAll(int fd, char* into, std::size_t n)
    {
        constexpr std::size_t kPart = std::size_t(8) << 20;
        if (n < 2 * kPart) {
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            return bvxsys::readFully(fd, into, n);
        }
        const std::size_t parts = (n + kPart - 1) / kPart;
        std::vector<std::size_t> got(parts, 0);
        bvxheutils::forRanges(parts, 1, [&](std::size_t from, std::size_t to) {
            for (std::size_t p = from; p < to; ++p) {
                const std::size_t begin = p * kPart, size = std::min(kPart, n - begin);
                std::size_t done = 0;
                while (done < size) {
                    const ssize_t r = ::pread(fd, into + begin + done, size - done, off_t(begin + done));
                    if (r < 0 && errno == EINTR)
                        continue;
                    if (r <= 0)
                        break;
                    done += std::size_t(r);
                }
                got[p] = done;
                if (done < size)
                    return; // the parts after this one do not count
            }
        });
        std::size_t total = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            total += got[p];
            if (got[p] < std::min(kPart, n - p * kPart))
                break;
        }
        return total;
    }

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::string m_error;
};

// Merges corners with the same coordinates (bit for bit) into one point. The slots hold the
// key beside the point number, so a lookup costs one cache miss.
class VertexMerger {
public:
    explicit VertexMerger(std::size_t expected)
    {
        std::size_t cap = 1024;
        while (cap < expected * 2)
            cap <<= 1;
        m_slots.assign(cap, Slot{});
        m_points.reserve(expected * 3);
    }
    std::uint32_t add(const float p[3])
    {
        if ((m_count + 1) * 3 > m_slots.size() * 2)
            grow();
        Slot key;
        std::memcpy(key.bits, p, sizeof key.bits);
        for (std::uint32_t& b : key.bits)
            if (b == 0x80000000u)
                b = 0; // -0 == +0
        const std::size_t h = hash(key.bits);
        // Neighbouring triangles share corners: a small cache of recent points answers most lookups
        // without touching the big table.
        Slot& recent = m_recent[h & (kRecent - 1)];
        if (recent.point != kEmpty && same(recent, key))
            return recent.point;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (s.point == kEmpty) {
                key.point = static_cast<std::uint32_t>(m_count++);
                s = key;
                m_points.insert(m_points.end(), {double(p[0]), double(p[1]), double(p[2])});
                recent = key;
                return key.point;
            }
            if (same(s, key)) {
                recent = s;
                return s.point;
            }
        }
    }
    // Starts loading the slot a later add() of p will probe first.
    void prefetch(const float p[3]) const
    {
        std::uint32_t bits[3];
        std::memcpy(bits, p, sizeof bits);
        __builtin_prefetch(&m_slots[hash(bits) & (m_slots.size() - 1)]);
    }
    std::vector<double> takePoints()
    {
        std::vector<Slot>().swap(m_slots);
        m_points.shrink_to_fit();
        return std::move(m_points);
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::size_t kRecent = 1 << 14;
    struct Slot {
        std::uint32_t bits[3] = {0, 0, 0};
        std::uint32_t point = kEmpty;
    };
    static bool same(const Slot& a, const Slot& b)
    {
        return a.bits[0] == b.bits[0] && a.bits[1] == b.bits[1] && a.bits[2] == b.bits[2];
    }
public:
    static std::size_t hash(const std::uint32_t b[3])
    {
        std::uint64_t h = b[0] * 0x9E3779B97F4A7C15ull;
        h ^= (b[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= (b[2] + 0x85EBCA77C2B2AE63ull) * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

private:
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& s : old) {
            if (s.point == kEmpty)
                continue;
            std::size_t i = hash(s.bits) & mask;
            while (m_slots[i].point != kEmpty)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }
    std::vector<Slot> m_slots;
    std::vector<Slot> m_recent = std::vector<Slot>(kRecent);
    std::vector<double> m_points;
    std::size_t m_count = 0;
};

struct Mesh {
    std::vector<double> points;
    std::vector<std::uint32_t> indices; // normal, point per corner
    std::string name;
    std::size_t skipped = 0; // degenerated or non-finite triangles
};

class MeshCollector {
public:
    explicit MeshCollector(std::size_t triangles) : m_merge(triangles / 2 + 16)
    {
        m_indices.reserve(triangles * 6);
    }
    void prefetch(const float p[9]) const
    {
        m_merge.prefetch(p);
        m_merge.prefetch(p + 3);
        m_merge.prefetch(p + 6);
    }
    void triangle(const float p[9])
    {
        for (int i = 0; i < 9; ++i)
            if (!std::isfinite(p[i])) {
                ++m_skipped;
                return;
            }
        const std::uint32_t a = m_merge.add(p), b = m_merge.add(p + 3), c = m_merge.add(p + 6);
        if (a == b || b == c || a == c) {
            ++m_skipped;
            return;
        }
        m_indices.insert(m_indices.end(), {a, a, b, b, c, c});
    }
    Mesh finish(std::string name)
    {
        Mesh m;
        m.points = m_merge.takePoints();
        m_indices.shrink_to_fit();
        m.indices = std::move(m_indices);
        m.name = std::move(name);
        m.skipped = m_skipped;
        return m;
    }

private:
    VertexMerger m_merge;
    std::vector<std::uint32_t> m_indices;
    std::size_t m_skipped = 0;
};

constexpr std::size_t kBinaryHeader = 84, kBinaryFacet = 50;

// Binary files of at least this many triangles are welded on several threads.
constexpr std::uint32_t kParallelWeld = 1u << 16;

// The binary weld on several threads, numbering the points exactly as the one-thread weld
// does: in the order in which their first corner comes in the file. Every corner of a finite
// triangle is entered into a shared table of corner numbers that keeps, per distinct
// coordinate triple, its lowest corner; the corners that are their own lowest are then
// numbered in file order by counting them per chunk.
class ParallelWeld {
public:
    ParallelWeld(const char* records, std::uint32_t triangles, ProgressRelay& progress)
        : m_records(records), m_triangles(triangles), m_progress(progress),
          m_chunks((std::size_t(triangles) + kChunk - 1) / kChunk)
    {
        std::size_t cap = 1024;
        while (cap < std::size_t(triangles) * 4) // at most three quarters full
            cap <<= 1;
        m_mask = cap - 1;
        m_table.reset(new std::atomic<std::uint32_t>[cap]);
    }

    Result run(Mesh& out)
    {
        bvxheutils::resizePrefaulted(out.indices, std::size_t(m_triangles) * 6);
        m_words = out.indices.data();
        std::vector<std::size_t> firsts(m_chunks, 0), skipped(m_chunks, 0);
        bvxheutils::forRanges(m_mask + 1, 1 << 16, [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                m_table[i].store(kEmpty, std::memory_order_relaxed);
        });
        const bool done =
            chunks([&](std::size_t c) { enter(c); }) && chunks([&](std::size_t c) { firsts[c] = markFirsts(c); });
        if (!done)
            return cancelledResult();
        std::size_t points = 0;
        for (std::size_t& f : firsts) {
            const std::size_t n = f;
            f = points;
            points += n;
        }
        bvxheutils::resizePrefaulted(out.points, points * 3);
        m_points = out.points.data();
        if (!chunks([&](std::size_t c) { number(c, firsts[c]); }) ||
            !chunks([&](std::size_t c) { skipped[c] = link(c); }))
            return cancelledResult();
        m_table.reset();
        for (std::size_t k : skipped)
            out.skipped += k;
        if (out.skipped)
            compact(out.indices);
        return {};
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu, kFirst = 0x80000000u;
    static constexpr std::size_t kChunk = 1 << 14;

    const char* corner(std::uint32_t c) const
    {
        return m_records + std::size_t(c / 3) * kBinaryFacet + 12 + (c % 3) * 12;
    }
    static void keyOf(const char* p, std::uint32_t bits[3])
    {
        std::memcpy(bits, p, 12);
        for (int k = 0; k < 3; ++k)
            if (bits[k] == 0x80000000u)
                bits[k] = 0; // -0 == +0
    }
    static std::size_t hash(const std::uint32_t b[3])
    {
        return VertexMerger::hash(b);
    }
    bool finite(std::size_t t) const
    {
        float v[9];
        std::memcpy(v, m_records + t * kBinaryFacet + 12, sizeof v);
        for (float x : v)
            if (!std::isfinite(x))
                return false;
        return true;
    }

    // Runs work over every chunk on several threads; false when cancelled. Only the calling
    // thread reports progress.
    template <class PerChunk>
    bool chunks(const PerChunk& perChunk)
    {
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> stop{false};
        bvxheutils::forRanges(m_chunks, 1, [&](std::size_t from, std::size_t to) {
            const bool reporting = std::this_thread::get_id() == caller;
            for (std::size_t c = from; c < to && !stop.load(std::memory_order_relaxed); ++c) {
                perChunk(c);
                if (reporting) {
                    m_progress.reach(0.9 * (double(m_step) + double(c + 1 - from) / double(to - from)) / 4.0);
                    if (m_progress.cancelled())
                        stop = true;
                }
            }
        });
        ++m_step;
        return !stop;
    }
    std::size_t range(std::size_t c, std::size_t& end) const
    {
        end = std::min(std::size_t(m_triangles), (c + 1) * kChunk);
        return c * kChunk;
    }

    // Enters the corners of a chunk's finite triangles; their words hold their slots, the first
    // word of a left-out triangle kEmpty.
    // Neighbouring triangles share corners: a small cache of the chunk's recent points answers
    // most lookups without the table. A point found there was entered by an earlier corner of
    // the chunk, so the table already holds a lower corner for it.
    void enter(std::size_t c)
    {
        struct Recent {
            std::uint32_t key[3];
            std::uint32_t slot = kEmpty;
        };
        constexpr std::size_t kRecent = 1 << 12;
        std::vector<Recent> recent(kRecent);
        std::size_t end;
        for (std::size_t t = range(c, end); t < end; ++t) {
            std::uint32_t* w = m_words + 6 * t;
            if (!finite(t)) {
                w[0] = kEmpty;
                continue;
            }
            for (std::uint32_t k = 0; k < 3; ++k) {
                const std::uint32_t corner = std::uint32_t(3 * t + k);
                std::uint32_t key[3];
                keyOf(this->corner(corner), key);
                const std::size_t h = hash(key);
                Recent& r = recent[h & (kRecent - 1)];
                if (r.slot == kEmpty || std::memcmp(r.key, key, sizeof key) != 0) {
                    std::memcpy(r.key, key, sizeof key);
                    r.slot = slotOf(corner, key, h);
                }
                w[2 * k] = r.slot;
            }
        }
    }
    std::uint32_t slotOf(std::uint32_t corner, const std::uint32_t key[3], std::size_t h)
    {
        for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            std::uint32_t held = m_table[i].load(std::memory_order_acquire);
            if (held == kEmpty && m_table[i].compare_exchange_strong(held, corner, std::memory_order_acq_rel))
                return std::uint32_t(i);
            std::uint32_t other[3];
            keyOf(this->corner(held), other);
            if (std::memcmp(key, other, 12) != 0)
                continue;
            // The same point: the table keeps the lower corner.
            while (corner < held &&
                   !m_table[i].compare_exchange_weak(held, corner, std::memory_order_acq_rel))
            {
            }
            return std::uint32_t(i);
        }
    }
    // Flags the corners that are the first of their point; their count.
    std::size_t markFirsts(std::size_t c)
    {
        std::size_t end, n = 0;
        for (std::size_t t = range(c, end); t < end; ++t) {
            std::uint32_t* w = m_words + 6 * t;
            if (w[0] == kEmpty)
                continue;
            for (std::uint32_t k = 0; k < 3; ++k)
                if (m_table[w[2 * k]].load(std::memory_order_relaxed) == 3 * t + k) {
                    w[2 * k + 1] = kFirst;
                    ++n;
                } else {
                    w[2 * k + 1] = 0;
                }
        }
        return n;
    }
    // Numbers the first corners from next on and writes their points; the table's slot of
    // each point then holds its number.
    void number(std::size_t c, std::size_t next)
    {
        std::size_t end;
        for (std::size_t t = range(c, end); t < end; ++t) {
            const std::uint32_t* w = m_words + 6 * t;
            if (w[0] == kEmpty)
                continue;
            for (std::uint32_t k = 0; k < 3; ++k) {
                if (!(w[2 * k + 1] & kFirst))
                    continue;
                float p[3];
                std::memcpy(p, corner(std::uint32_t(3 * t + k)), sizeof p);
                double* out = m_points + 3 * next;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
                m_table[w[2 * k]].store(std::uint32_t(next++), std::memory_order_relaxed);
            }
        }
    }
    // Turns the slots into point numbers, normal and point per corner; the triangles left out
    // (not finite, or with two corners on one point) are marked and counted.
    std::size_t link(std::size_t c)
    {
        std::size_t end, skipped = 0;
        for (std::size_t t = range(c, end); t < end; ++t) {
            std::uint32_t* w = m_words + 6 * t;
            if (w[0] == kEmpty) {
                ++skipped;
                continue;
            }
            const std::uint32_t a = m_table[w[0]].load(std::memory_order_relaxed),
                                b = m_table[w[2]].load(std::memory_order_relaxed),
                                d = m_table[w[4]].load(std::memory_order_relaxed);
            if (a == b || b == d || a == d) {
                w[0] = kEmpty;
                ++skipped;
                continue;
            }
            w[0] = w[1] = a;
            w[2] = w[3] = b;
            w[4] = w[5] = d;
        }
        return skipped;
    }
    static void compact(std::vector<std::uint32_t>& words)
    {
        std::size_t kept = 0;
        for (std::size_t t = 0; t < words.size(); t += 6) {
            if (words[t] == kEmpty)
                continue;
            if (kept != t)
                std::memmove(&words[kept], &words[t], 6 * sizeof(std::uint32_t));
            kept += 6;
        }
        words.resize(kept);
        // The room left is given back only when it is large: moving the words costs more than
        // the pages of a few left-out triangles, which go with the mesh after the read.
        if (kept < words.capacity() - words.capacity() / 4)
            words.shrink_to_fit();
    }

    const char* m_records;
    std::uint32_t m_triangles;
    ProgressRelay& m_progress;
    std::size_t m_chunks;
    std::size_t m_mask = 0;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_table;
    std::uint32_t* m_words = nullptr;
    double* m_points = nullptr;
    int m_step = 0;
};

Result readBinary(const FileBytes& f, ProgressRelay& progress, Mesh& out)
{
    std::uint32_t n;
    std::memcpy(&n, f.data() + 80, 4);
    std::string name(f.data(), 80);
    name.resize(std::strlen(name.c_str()));
    if (n >= kParallelWeld && n < (1u << 29)) { // slot and corner numbers fit 31 bits
        out.name = std::move(name);
        return ParallelWeld(f.data() + kBinaryHeader, n, progress).run(out);
    }
    MeshCollector mesh(n);
    const char* p = f.data() + kBinaryHeader;
    constexpr std::uint32_t kAhead = 8;
    for (std::uint32_t i = 0; i < n; ++i, p += kBinaryFacet) {
        if (i + kAhead < n) {
            float ahead[9];
            std::memcpy(ahead, p + kAhead * kBinaryFacet + 12, sizeof ahead);
            mesh.prefetch(ahead);
        }
        float v[9];
        std::memcpy(v, p + 12, sizeof v);
        mesh.triangle(v);
        if ((i & 0xFFF) == 0xFFF) {
            progress.reach(0.9 * double(i) / n);
            if (progress.cancelled())
                return cancelledResult();
        }
    }
    out = mesh.finish(name);
    return {};
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

class Tokens {
public:
    Tokens(const char* b, const char* e) : m_p(b), m_end(e) { }
    std::string_view next()
    {
        while (m_p < m_end && isSpace(*m_p)) {
            if (*m_p == '\n')
                ++m_line;
            ++m_p;
        }
        const char* s = m_p;
        while (m_p < m_end && !isSpace(*m_p))
            ++m_p;
        return {s, std::size_t(m_p - s)};
    }
    // The words after "solid" or "endsolid" up to the end of the line, trimmed: a name. A
    // facet or solid keyword on the same line ends it, so a file written on one line reads.
    std::string restOfLine()
    {
        const char* begin = nullptr;
        const char* end = nullptr;
        while (m_p < m_end && *m_p != '\n') {
            if (isSpace(*m_p)) {
                ++m_p;
                continue;
            }
            const char* w = m_p;
            while (m_p < m_end && !isSpace(*m_p))
                ++m_p;
            const std::string_view word(w, std::size_t(m_p - w));
            if ((word == "facet" && followedBy("normal")) || word == "solid" || word == "endsolid") {
                m_p = w;
                break;
            }
            if (!begin)
                begin = w;
            end = m_p;
        }
        return begin ? std::string(begin, std::size_t(end - begin)) : std::string();
    }
    // True when the next word after the current position is `word`.
    bool followedBy(std::string_view word) const
    {
        const char* p = m_p;
        while (p < m_end && isSpace(*p))
            ++p;
        return std::size_t(m_end - p) >= word.size() && std::string_view(p, word.size()) == word;
    }
    bool number(float& v)
    {
        const std::string_view t = next();
        if (t.empty())
            return false;
        double d;
        const char* b = t.data();
        if (*b == '+')
            ++b;
        auto r = std::from_chars(b, t.data() + t.size(), d);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
            return false;
        v = static_cast<float>(d);
        return true;
    }
    int line() const { return m_line; }
    double fraction(const char* begin) const { return double(m_p - begin) / double(m_end - begin); }

private:
    const char* m_p;
    const char* m_end;
    int m_line = 1;
};

Result asciiError(const Tokens& t, const std::string& what)
{
    return {Status::ReadFailed,
            "The STL file could not be read: " + what + " at line " + std::to_string(t.line()) + "."};
}

Result readAscii(const FileBytes& f, ProgressRelay& progress, Mesh& out)
{
    // A facet takes about 250 bytes of text.
    MeshCollector mesh(f.size() / 250 + 16);
    Tokens t(f.data(), f.data() + f.size());
    std::string name;
    bool inSolid = false;
    std::size_t facets = 0;
    for (std::string_view w = t.next(); !w.empty(); w = t.next()) {
        if (w == "solid") {
            std::string n = t.restOfLine();
            if (name.empty())
                name = n;
            inSolid = true;
        } else if (w == "endsolid") {
            t.restOfLine();
            inSolid = false;
        } else if (w == "facet") {
            if (!inSolid)
                return asciiError(t, "a facet outside a solid");
            float n[3], v[9];
            if (t.next() != "normal" || !t.number(n[0]) || !t.number(n[1]) || !t.number(n[2]))
                return asciiError(t, "a broken facet normal");
            if (t.next() != "outer" || t.next() != "loop")
                return asciiError(t, "\"outer loop\" missing");
            for (int k = 0; k < 3; ++k)
                if (t.next() != "vertex" || !t.number(v[3 * k]) || !t.number(v[3 * k + 1]) ||
                    !t.number(v[3 * k + 2]))
                    return asciiError(t, "a facet without three vertices");
            if (t.next() != "endloop" || t.next() != "endfacet")
                return asciiError(t, "a facet that is not closed");
            mesh.triangle(v);
            if ((++facets & 0xFFF) == 0) {
                progress.reach(0.9 * t.fraction(f.data()));
                if (progress.cancelled())
                    return cancelledResult();
            }
        } else {
            return asciiError(t, "unexpected \"" + std::string(w.substr(0, 40)) + "\"");
        }
    }
    if (inSolid)
        return asciiError(t, "the file ends inside a solid (truncated?)");
    out = mesh.finish(name);
    return {};
}

} // namespace

Result readStl(const std::filesystem::path& path, ProgressRelay& progress, RecordStore& store, ModelFile& model)
{
    FileBytes file(path);
    if (!file.data())
        return {Status::ReadFailed, file.error()};
    Mesh mesh;
    Result r;
    std::uint32_t announced = 0;
    if (file.size() >= kBinaryHeader)
        std::memcpy(&announced, file.data() + 80, 4);
    const bool binary =
        file.size() >= kBinaryHeader && file.size() == kBinaryHeader + kBinaryFacet * std::size_t(announced);
    std::size_t i = 0;
    while (i < file.size() && i < 256 && isSpace(file.data()[i]))
        ++i;
    const bool ascii = !binary && file.size() - i >= 5 && std::memcmp(file.data() + i, "solid", 5) == 0;
    if (binary)
        r = readBinary(file, progress, mesh);
    else if (ascii)
        r = readAscii(file, progress, mesh);
    else if (file.size() < kBinaryHeader)
        return {Status::BadInput,
                "The file is not an STL file: it is too short for a binary STL and is not ASCII STL."};
    else
        return {Status::ReadFailed,
                "The STL file is truncated or damaged: its header announces " + std::to_string(announced) +
                    " triangles (" + std::to_string(kBinaryHeader + kBinaryFacet * std::size_t(announced)) +
                    " bytes) but the file has " + std::to_string(file.size()) + " bytes."};
    // The file's bytes are freed on another thread while the mesh goes on to the document.
    bvxheutils::releaseAside(file.take());
    if (r.status != Status::Ok)
        return r;
    if (mesh.indices.empty())
        return {Status::ReadFailed, "The STL file holds no triangles."};

    model.modeller = Modeller::Stl;
    const std::string name = mesh.name.empty() ? utf8(path.stem()) : mesh.name;
    Occurrence& root = store.occurrence(name);
    PartDefinition& part = store.part(name);
    RepItem& item = store.item(ItemKind::PolyBrep, name);
    auto tess = std::make_shared<Tess3D>();
    TessFace face;
    face.kinds = 0x0002;
    face.sizes = {static_cast<std::uint32_t>(mesh.indices.size() / 6)};
    face.styles = {kNone};
    tess->faces.push_back(std::move(face));
    tess->coords = std::move(mesh.points);
    tess->indices = std::move(mesh.indices);
    tess->recomputeNormals = true;
    item.tess = std::move(tess);
    part.items.push_back(&item);
    root.part = &part;
    model.roots.push_back(&root);
    if (mesh.skipped)
        return {Status::Partial,
                std::to_string(mesh.skipped) +
                    " degenerated or invalid triangles of the STL file were left out."};
    return {};
}

} // namespace bvxcad::engine
