// Recording stand-ins for the render interfaces: contexts, renderers, overlay renderers and an
// in-process canvas factory, all writing what happens into one shared log.
#pragma once

#include "renderer/Canvas.h"
#include "renderer/CanvasFactory.h"
#include "rendermodel/IOverlayRenderers.h"
#include "rendermodel/IPickCanvas.h"
#include "rendermodel/IRenderContext.h"
#include "rendermodel/IRenderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rdoubles {

typedef std::vector<std::string> Log;
typedef std::shared_ptr<Log> LogPtr;

inline LogPtr makeLog() { return std::make_shared<Log>(); }

class RecordingContext : public bvxgl::IRenderContext
{
public:
    explicit RecordingContext(LogPtr log, bool creates = true) : m_log(std::move(log)), m_creates(creates) {}
    bool create() override { m_log->push_back("create"); return m_creates; }
    void destroy() override { m_log->push_back("destroy"); }
    void activate() override { m_log->push_back("activate"); }
    void deactivate() override { m_log->push_back("deactivate"); }
    bvxgl::DCHandle currentDC() const override { return nullptr; }
    bvxgl::GLRCHandle currentGLRC() const override { return nullptr; }

private:
    LogPtr m_log;
    bool m_creates;
};

// Logs its name, followed by ":" and the probe's answer when a probe is given.
class RecordingRenderer : public bvxgl::IRenderer
{
public:
    RecordingRenderer(LogPtr log, std::string name, std::function<std::string()> probe = {})
        : m_log(std::move(log)), m_name(std::move(name)), m_probe(std::move(probe))
    {
    }
    void render() const override { m_log->push_back(m_probe ? m_name + ":" + m_probe() : m_name); }

private:
    LogPtr m_log;
    std::string m_name;
    std::function<std::string()> m_probe;
};

template <typename Base>
class RecordingOverlay : public Base
{
public:
    RecordingOverlay(LogPtr log, std::string name, short order) : m_log(std::move(log)), m_name(std::move(name)), m_order(order) {}
    void render() const override { m_log->push_back(m_name); }
    void pick(std::shared_ptr<bvxgl::NamesInitializer>, std::shared_ptr<bvxsg::IPairVisitor>) override {}
    void choose(const bvxgl::FilterResult&) const override {}
    short order() override { return m_order; }

private:
    LogPtr m_log;
    std::string m_name;
    short m_order;
};

typedef RecordingOverlay<bvxgl::IPreRenderer> RecordingPre;
typedef RecordingOverlay<bvxgl::IPostRenderer> RecordingPost;

// Makes standard canvases; canRender as given.
class FakeCanvasFactory : public bvxgl::ICanvasFactory
{
public:
    explicit FakeCanvasFactory(bool renders = true) : m_renders(renders) {}
    bool canRender(std::shared_ptr<bvx::IDocument>) const override { return m_renders; }
    std::shared_ptr<bvxgl::ICanvas> createCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                 std::shared_ptr<bvx::IDocument> document) override
    {
        ++canvases;
        return std::make_shared<bvxgl::Canvas>(context, document);
    }
    std::shared_ptr<bvxgl::IPickCanvas> createPickCanvas(std::shared_ptr<bvxgl::IRenderContext>,
                                                         std::shared_ptr<bvx::IDocument>) override
    {
        return nullptr;
    }
    std::shared_ptr<bvxsg::IActionFunctor> createOptimizer(std::shared_ptr<bvxsg::IFactory>,
                                                          std::shared_ptr<bvx::IDocument>) override
    {
        return nullptr;
    }
    // A standard canvas as well, unless printCanvases was cleared.
    std::shared_ptr<bvxgl::ICanvas> createPrintCanvas(std::shared_ptr<bvxgl::IRenderContext> context,
                                                      std::shared_ptr<bvx::IDocument> document) override
    {
        ++printCanvasesAsked;
        return printCanvases ? std::make_shared<bvxgl::Canvas>(context, document) : nullptr;
    }

    int canvases = 0;
    int printCanvasesAsked = 0;
    bool printCanvases = true;

private:
    bool m_renders;
};

} // namespace rdoubles
