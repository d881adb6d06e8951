// Shared set-up of the kit tests: a kit of its own, a scratch folder and helpers that walk the
// records the way the import back end does.
#pragma once

#include "cadkit/engine/Engine.h"
#include "cadkit/engine/Fixtures.h"
#include "cadkit/engine/Wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bvxcad::test {

class CadkitTest : public ::testing::Test {
protected:
    std::unique_ptr<Kit> kit = engine::makeKit();
    std::filesystem::path dir = std::filesystem::temp_directory_path();

    std::filesystem::path file(const std::string& name) const { return dir / name; }
    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }
    Result load(const std::filesystem::path& p, std::shared_ptr<const ModelFile>& m,
                Progress* progress = nullptr, LoadOptions opts = {})
    {
        return kit->load(p, opts, progress, m);
    }
    std::shared_ptr<const ModelFile> mustLoad(const std::filesystem::path& p)
    {
        std::shared_ptr<const ModelFile> m;
        const Result r = load(p, m);
        EXPECT_TRUE(r.status == Status::Ok || r.status == Status::Partial) << r.message;
        return m;
    }
};

// Every occurrence reachable from the roots, depth first.
inline void collect(const Occurrence* o, std::vector<const Occurrence*>& out)
{
    out.push_back(o);
    for (const Occurrence* s : o->sons)
        collect(s, out);
}
inline std::vector<const Occurrence*> occurrences(const ModelFile& m)
{
    std::vector<const Occurrence*> out;
    for (const Occurrence* r : m.roots)
        collect(r, out);
    return out;
}
inline const Occurrence* named(const ModelFile& m, const std::string& name)
{
    for (const Occurrence* o : occurrences(m))
        if (o->name == name)
            return o;
    return nullptr;
}
inline std::vector<const RepItem*> items(const ModelFile& m, ItemKind kind)
{
    std::set<const RepItem*> seen;
    std::vector<const RepItem*> out;
    for (const Occurrence* o : occurrences(m))
        if (o->part)
            for (const RepItem* r : o->part->items)
                if (r->kind == kind && seen.insert(r).second)
                    out.push_back(r);
    return out;
}

// The markups of the model's occurrences and part definitions, each once.
inline std::vector<const Markup*> markupsOf(const ModelFile& m)
{
    std::vector<const Markup*> out;
    for (const Occurrence* o : occurrences(m)) {
        std::vector<const Annotation*> all(o->annotations.begin(), o->annotations.end());
        if (o->part)
            all.insert(all.end(), o->part->annotations.begin(), o->part->annotations.end());
        for (const Annotation* a : all)
            if (a && a->markup && std::find(out.begin(), out.end(), a->markup) == out.end())
                out.push_back(a->markup);
    }
    return out;
}

// Two readings of one item give the same B-rep records (faces, loops, co-edges and their
// edges, in order) and the same tessellation to the bit.
inline void expectSameRecords(const RepItem& a, const RepItem& b)
{
    ASSERT_TRUE(a.brep && b.brep && a.tess && b.tess);
    const Brep &ba = *a.brep, &bb = *b.brep;
    ASSERT_EQ(ba.faces.size(), bb.faces.size());
    ASSERT_EQ(ba.edges.size(), bb.edges.size());
    auto edgeIndex = [](const Brep& br, const Edge* e) {
        for (std::size_t k = 0; k < br.edges.size(); ++k)
            if (&br.edges[k] == e)
                return k;
        return br.edges.size();
    };
    for (std::size_t f = 0; f < ba.faces.size(); ++f) {
        const Face &fa = ba.faces[f], &fb = bb.faces[f];
        EXPECT_EQ(fa.surface, fb.surface);
        EXPECT_EQ(fa.style, fb.style);
        ASSERT_EQ(fa.loops.size(), fb.loops.size());
        for (std::size_t l = 0; l < fa.loops.size(); ++l) {
            ASSERT_EQ(fa.loops[l].coedges.size(), fb.loops[l].coedges.size());
            for (std::size_t c = 0; c < fa.loops[l].coedges.size(); ++c) {
                EXPECT_EQ(edgeIndex(ba, fa.loops[l].coedges[c].edge), edgeIndex(bb, fb.loops[l].coedges[c].edge));
                EXPECT_EQ(fa.loops[l].coedges[c].reversed, fb.loops[l].coedges[c].reversed);
            }
        }
    }
    const Tess3D &ta = *a.tess, &tb = *b.tess;
    EXPECT_EQ(ta.coords, tb.coords);
    EXPECT_EQ(ta.indices, tb.indices);
    EXPECT_EQ(ta.wireIndices, tb.wireIndices);
    ASSERT_EQ(ta.faces.size(), tb.faces.size());
    for (std::size_t f = 0; f < ta.faces.size(); ++f) {
        EXPECT_EQ(ta.faces[f].sizes, tb.faces[f].sizes);
        EXPECT_EQ(ta.faces[f].wireSizes, tb.faces[f].wireSizes);
        EXPECT_EQ(ta.faces[f].styles, tb.faces[f].styles);
    }
}

// Checks the ordering contract between an item's B-rep and its tessellation: one face record
// per B-rep face in walk order, and per face one wire for each edge first met at that face.
inline void expectOrderingContract(const RepItem& item)
{
    ASSERT_TRUE(item.brep);
    ASSERT_TRUE(item.tess);
    std::vector<const Face*> walk;
    for (const Connex& c : item.brep->connexes)
        for (const Shell& s : c.shells)
            for (const Face* f : s.faces)
                walk.push_back(f);
    ASSERT_EQ(walk.size(), item.tess->faces.size());
    ASSERT_EQ(walk.size(), item.brep->faces.size());
    std::set<const Edge*> seen;
    std::size_t wires = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i], &item.brep->faces[i]) << "face " << i;
        std::size_t fresh = 0;
        for (const Loop& l : walk[i]->loops)
            for (const CoEdge& ce : l.coedges) {
                ASSERT_NE(ce.edge, nullptr);
                if (seen.insert(ce.edge).second)
                    ++fresh;
            }
        EXPECT_EQ(item.tess->faces[i].wireSizes.size(), fresh) << "face " << i;
        for (std::uint32_t size : item.tess->faces[i].wireSizes)
            EXPECT_GE(size, 2u) << "face " << i;
        wires += item.tess->faces[i].wireSizes.size();
    }
    EXPECT_EQ(wires, item.brep->edges.size());
    // Wire and triangle indices stay inside the point array.
    const std::size_t points = item.tess->coords.size() / 3;
    for (std::uint32_t v : item.tess->indices)
        ASSERT_LT(v, points);
    for (std::uint32_t v : item.tess->wireIndices)
        ASSERT_LT(v, points);
}

// A progress that counts steps and asks to cancel once it has seen `cancelAfter` of them.
class CountingProgress : public Progress {
public:
    explicit CountingProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) { }
    void title(std::string_view t) override { titles.emplace_back(t); }
    void size(std::int64_t n) override { sizes.push_back(n); }
    void step() override { ++steps; }
    void end() override { ++ends; }
    bool cancelled() const override { return m_cancelAfter >= 0 && steps >= m_cancelAfter; }
    std::vector<std::string> titles;
    std::vector<std::int64_t> sizes;
    std::atomic<int> steps{0};
    int ends = 0;

private:
    int m_cancelAfter;
};

// A model as the reader hands it to the viewer: every record, style and layer in bytes.
inline std::vector<std::uint8_t> bytesOf(const ModelFile& m)
{
    engine::wire::ModelWriter w(m);
    std::vector<std::uint8_t> b(w.size());
    w.write(b.data());
    return b;
}

// What cadkit-dump prints of a file with the given flags, without the lines that tell times,
// the healing used and the transfer's workers.
inline std::string dumpOf(const std::filesystem::path& path, const std::string& flags = {})
{
    const std::string command =
        std::string("'") + BVX_BIN_DIR + "/cadkit-dump' " + flags + " '" + path.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run " + command;
    std::string out, line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line = buffer;
        if (line.rfind("load:", 0) != 0 && line.rfind("progress:", 0) != 0 &&
            line.rfind("healing:", 0) != 0 && line.rfind("transfer:", 0) != 0)
            out += line;
    }
    ::pclose(pipe);
    return out;
}

// The processes whose parent is `parent`, each with its state ('Z' for one ended, not reaped).
inline std::vector<std::pair<pid_t, char>> childProcesses(pid_t parent)
{
    std::vector<std::pair<pid_t, char>> out;
    const std::string want = std::to_string(parent);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(e.path() / "stat");
        std::string line;
        if (!std::getline(in, line))
            continue;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == want && !state.empty())
            out.emplace_back(pid_t(std::stol(e.path().filename().string())), state[0]);
    }
    return out;
}

} // namespace bvxcad::test
