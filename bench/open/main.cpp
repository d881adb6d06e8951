// bvx-open-bench FILE [--png OUT] [--size WxH] [--load-mode N] [--no-pss]
// Opens FILE as the program's window does (its loader thread reads the file, each pass is shown
// by the program's displayer into a headless view), draws one frame off screen and prints the
// time of each phase, the triangles drawn, and the peak memory of this process and of its whole process
// tree (the reader and its workers included): the sum of their proportional set sizes (PSS, the
// figure that counts the pages forked workers share with the reader once) and of their resident
// sets. Taking the PSS walks every page table of the tree, which costs the reader measured some
// 2-10% of its time: --no-pss leaves it out when only the times matter. It waits for its reader
// before it ends.
#include "LoaderOpen.h"
#include "ModelDisplay.h"
#include "ProcessTree.h"

#include "data/PrimitiveInfo.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "framework/IDocument.h"
#include "framework/SchemaOf.h"
#include "platform/Module.h"
#include "platform/TextCodec.h"
#include "renderer/RenderContexts.h"

#include <GL/glew.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    std::string file;
    std::string png;
    unsigned int width = 800;
    unsigned int height = 600;
    int loadMode = bvximp::LOAD_MODE_OPEN;
    bool pss = true;
};

int usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "bvx-open-bench: %s\n", message);
    std::fprintf(stderr, "usage: bvx-open-bench FILE [--png OUT] [--size WxH] [--load-mode N] [--no-pss]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o, const char*& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--png" && hasValue) {
            o.png = argv[++i];
        } else if (a == "--size" && hasValue) {
            unsigned int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(argv[++i], "%ux%u%c", &w, &h, &tail) != 2 || w == 0 || h == 0 || w > 16384 || h > 16384) {
                error = "--size wants WxH, each 1 to 16384";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--load-mode" && hasValue) {
            char* end = nullptr;
            const long mode = std::strtol(argv[++i], &end, 0);
            if (!end || *end) {
                error = "--load-mode wants a number";
                return false;
            }
            o.loadMode = static_cast<int>(mode);
        } else if (a == "--no-pss") {
            o.pss = false;
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            error = "unknown or incomplete argument";
            return false;
        }
    }
    if (o.file.empty()) {
        error = "no file";
        return false;
    }
    return true;
}

double residentMegabytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Phases
{
public:
    Phases() : m_start(Clock::now()), m_last(m_start) {}
    void mark(const char* name)
    {
        const Clock::time_point now = Clock::now();
        std::printf("%-22s %9.3f s %9.1f MB resident\n", name, seconds(m_last, now), residentMegabytes());
        m_last = now;
    }
    double total() const { return seconds(m_start, Clock::now()); }

private:
    static double seconds(Clock::time_point a, Clock::time_point b)
    {
        return std::chrono::duration<double>(b - a).count();
    }
    Clock::time_point m_start;
    Clock::time_point m_last;
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;   // kilobytes on Linux
}

// The triangles of the mesh rows the frame draws (the rows of visible nodes).
long long trianglesDrawn(const bvx::IDocument& document)
{
    auto res = bvx::schema<bvxsg::SCSceneRes>(document);
    auto runtime = bvx::schema<bvxsg::SCSceneRT>(document);
    if (!res || !runtime)
        return 0;
    const std::vector<bool>& visible = runtime->visibility.nodeVisible;
    long long triangles = 0;
    const auto& rows = runtime->mesh;
    for (int i = 0; i < rows.rows.size(); ++i) {
        const int node = i < rows.rowKeys1.size() ? rows.rowKeys1.getValue(i) : -1;
        if (node >= 0 && static_cast<std::size_t>(node) < visible.size() && !visible[node])
            continue;
        const int key = rows.rows.getValue(i).second;
        if (key < 0 || key >= res->meshPrimitives.size())
            continue;
        const bvxsg::PrimitiveInfo& p = res->meshPrimitives.getValue(key);
        if (p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLES)
            triangles += p.count / 3;
        else if ((p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_STRIP ||
                  p.mode == bvxsg::PrimitiveInfo::MODE_TRIANGLE_FAN) &&
                 p.count > 2)
            triangles += p.count - 2;
    }
    return triangles;
}

// The program's folder: the one of the framework library this program runs with.
std::filesystem::path binFolder() { return bvxsys::Module::findLoaded("libframework.so").folder(); }

} // namespace

int main(int argc, char** argv)
{
    Phases phases;
    Options options;
    const char* error = nullptr;
    if (!parse(argc, argv, options, error))
        return usage(error);
    // The PSS is taken at every other sample, 20 ms apart.
    bvxopen::TreeMemory tree(options.pss ? 2 : 0);
    const std::filesystem::path path = std::filesystem::absolute(options.file);

    const std::filesystem::path bin = binFolder();
    // The loader thread loads the importer plug-ins meanwhile, as the program's does.
    auto loader = std::make_unique<bvxopen::LoaderOpen>(bin);
    phases.mark("loader thread");
    bvxopen::ModelDisplay display(bvxsys::fromUtf8((bin / "plugins" / "canvas").native()));
    phases.mark("canvas plug-ins");

    auto context = std::make_shared<bvxgl::RCBuffer>(options.width, options.height, false, nullptr);
    if (!context->create()) {
        std::fprintf(stderr, "bvx-open-bench: no off-screen OpenGL context\n");
        return 1;
    }
    context->activate();
    std::shared_ptr<bvx::IDocument> view = display.viewDocument(context, options.width, options.height);
    phases.mark("headless context");

    bvxopen::OpenAnswer opened = loader->open(path, view, display, options.loadMode);
    if (!opened.opened()) {
        std::fprintf(stderr, "bvx-open-bench: %s cannot be read: %s\n", options.file.c_str(),
                     bvxsys::toUtf8(opened.reason).c_str());
        return 1;
    }
    phases.mark("read and display");
    std::string message;
    if (!display.fitView(opened.document, message)) {
        std::fprintf(stderr, "bvx-open-bench: %s\n", message.c_str());
        return 1;
    }
    display.drawFrame(opened.document);
    context->activate();
    glFinish();
    phases.mark("first frame");
    const double firstFrame = phases.total();
    const double displaySeconds = loader->displayTime().count();
    const bool builtIn = display.builtInChosen(view);

    if (!options.png.empty()) {
        const std::vector<unsigned char> pixels = bvxopen::readPixels(options.width, options.height);
        if (!bvxopen::writePng(pixels, options.width, options.height, options.png, message)) {
            std::fprintf(stderr, "bvx-open-bench: %s: %s\n", options.png.c_str(), message.c_str());
            return 1;
        }
        phases.mark("png");
    }
    const long long triangles = trianglesDrawn(*opened.document);
    const std::wstring importer = opened.importer;
    // The model and the importers let go of: the reader (and whatever it started) ends, and is
    // waited for, so that the tree's figures and any taken from outside hold all of it.
    context->destroy();
    opened = {};
    view.reset();
    loader.reset();
    const std::vector<pid_t> left = bvxopen::waitForChildren(std::chrono::seconds(30));
    phases.mark("reader ended");
    tree.stop();
    std::printf("importer               %s\n", bvxsys::toUtf8(importer).c_str());
    std::printf("canvas                 %s (%d plug-in factories)\n", builtIn ? "built-in" : "plug-in",
                display.pluginCount());
    std::printf("display steps          %9.3f s (of reading and display)\n", displaySeconds);
    std::printf("triangles drawn        %9lld\n", triangles);
    std::printf("start to first frame   %9.3f s\n", firstFrame);
    // The kernel's peak lags behind the current figure by up to a page-table scan.
    std::printf("peak resident          %9.1f MB (this process)\n",
                std::max(peakMegabytes(), residentMegabytes()));
    if (options.pss)
        std::printf("peak of process tree   %9.1f MB PSS\n", tree.peakPssMegabytes());
    // Forked workers count the pages they share with the reader once each here.
    std::printf("peak of process tree   %9.1f MB RSS summed (%d processes at most)\n",
                tree.peakRssMegabytes(), tree.peakProcesses());
    if (!left.empty())
        std::printf("still running          %zu child processes after 30 s\n", left.size());
    std::fflush(stdout);
    return 0;
}
