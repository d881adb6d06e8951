#include "rendermodel/GLRelease.h"

#include <GL/glew.h>

#include <mutex>
#include <thread>
#include <vector>

namespace bvxgl {

namespace {

enum class Kind { Buffer, Texture, Lists };

struct Release
{
    Kind kind;
    unsigned int name;
    int range;
};

const std::thread::id g_drawingThread = std::this_thread::get_id();

std::mutex& queueMutex()
{
    static std::mutex m;
    return m;
}

std::vector<Release>& queue()
{
    static std::vector<Release> q;
    return q;
}

void deleteNow(const Release& r)
{
    switch (r.kind) {
    case Kind::Buffer:
        if (glDeleteBuffers)
            glDeleteBuffers(1, &r.name);
        break;
    case Kind::Texture:
        glDeleteTextures(1, &r.name);
        break;
    case Kind::Lists:
        glDeleteLists(r.name, r.range);
        break;
    }
}

void release(const Release& r)
{
    if (std::this_thread::get_id() == g_drawingThread) {
        deleteNow(r);
        return;
    }
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(r);
}

} // namespace

void releaseBuffer(unsigned int name)
{
    release({Kind::Buffer, name, 0});
}

void releaseTexture(unsigned int name)
{
    release({Kind::Texture, name, 0});
}

void releaseLists(unsigned int first, int range)
{
    release({Kind::Lists, first, range});
}

void drainReleases()
{
    std::vector<Release> due;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        due.swap(queue());
    }
    for (const Release& r : due)
        deleteNow(r);
}

std::size_t pendingReleases()
{
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

} // namespace bvxgl
