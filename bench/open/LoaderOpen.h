// Opening a model file as the program's window does, without a window: the program's loader
// thread (BackgroundThread: its importer plug-ins and its import job) reads the file, each pass
// is answered to this thread's queue and shown by the built-in import agent's displayer in a
// document of the headless view, whose display step takes the view's canvas factories.
#pragma once

#include "openroad/OpenAnswer.h"

#include "framework/imp/ImportCodes.h"

#include <chrono>
#include <filesystem>
#include <memory>

class BackgroundThread;
namespace bvx {
class IDocument;
}
namespace bvximp {
class ImportFactoryManager;
}
namespace bvxsg {
class IFactory;
}
namespace bvxsys {
class MessageQueue;
}

namespace bvxopen {

class ModelDisplay;

class LoaderOpen {
public:
    // binFolder: the program's folder (plugins/importer, plugins/exporter, plugins/etc). The
    // loader thread starts at once and loads its plug-ins as the program's does; an open waits
    // for it. The object belongs to the thread that makes it, which receives the answers.
    explicit LoaderOpen(const std::filesystem::path& binFolder);
    // Stops the loader thread: the importers, and the reader processes they started, end.
    ~LoaderOpen();
    LoaderOpen(const LoaderOpen&) = delete;
    LoaderOpen& operator=(const LoaderOpen&) = delete;

    // Reads the file and displays each pass into `view` (ModelDisplay::viewDocument) with the
    // canvas factories of `display`, waiting at most `timeout` for the loader. The answer's
    // document is `view` when the model is shown; its reason the importer's last status text,
    // or why nothing was shown.
    OpenAnswer open(const std::filesystem::path& path, const std::shared_ptr<bvx::IDocument>& view,
                    const ModelDisplay& display, int loadMode = bvximp::LOAD_MODE_OPEN,
                    std::chrono::seconds timeout = std::chrono::seconds(600));
    // The time the last open spent in the display steps of its passes (on this thread).
    std::chrono::duration<double> displayTime() const { return m_displayTime; }

private:
    std::shared_ptr<bvxsys::MessageQueue> m_answers;
    std::unique_ptr<BackgroundThread> m_loader;
    std::shared_ptr<bvximp::ImportFactoryManager> m_importFactories;
    std::shared_ptr<bvxsg::IFactory> m_schemas;
    std::chrono::duration<double> m_displayTime{0};
};

} // namespace bvxopen
