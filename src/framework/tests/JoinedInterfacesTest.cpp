// The joined interfaces over a stand-in toolkit, instantiated here as the program does, and
// reached from a GUI plug-in loaded like every plug-in (RTLD_LOCAL) by run-time casts.
#include "FixturePaths.h"
#include "data/NULLDeleter.h"
#include "data/Schema.h"
#include "framework/DLLFuncPtrHelper.h"
#include "framework/IHint.h"
#include "framework/SCFactory.h"
#include "framework/ui/Hint.h"
#include "framework/ui/IGUIPlugin.h"
#include "toolkit/JoinedTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class HostDocument : public fwjoined::Document {
};

// The outlook bar: a view that hands every hint to the panes among its child windows.
class HostOutlookBar : public fwjoined::View {
public:
    std::vector<short> hints;
    void OnUpdate(bvx::IHint* hint) override
    {
        hints.push_back(hint->getType());
        for (fwkit::Window* child : children())
            if (auto* pane = dynamic_cast<bvx::IOutlookPane*>(child))
                pane->OnUpdate(hint);
    }
};

class HostApplication : public fwjoined::Application {
public:
    explicit HostApplication(HostDocument& doc) : m_doc(bvxsg::borrowed<bvx::IDocument>(doc)) { }
    std::shared_ptr<bvx::IDocument> getDocument() override { return m_doc; }
    std::shared_ptr<bvx::IUpdater> getUpdater() override
    {
        return std::shared_ptr<bvx::IUpdater>(m_doc, dynamic_cast<bvx::IUpdater*>(m_doc.get()));
    }
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t*) override { return {}; }
    std::shared_ptr<bvx::IDocument> openDocument(const wchar_t*, LoadDoneCallback) override { return {}; }
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t*) override { return {}; }
    std::shared_ptr<bvx::IDocument> newDocument(const wchar_t*, NewDocumentCallback) override { return {}; }
    int reloadDocument() override { return 0; }
    int reloadDocument(LoadDoneCallback) override { return 0; }
    int exportDocument(const wchar_t*, ExportDoneCallback) override { return 0; }
    void closeAllDocuments() override {}
    void setStatusText(const wchar_t*) override {}
    void showOptions(bvx::HINSTANCE) override {}
    void showOptions() override {}
    std::shared_ptr<bvx::IFrame> getFrame() override { return {}; }
    bvx::HWND getView() override { return nullptr; }
    void postBackgroundTask(bvx::IBackgroundTask*, TaskDoneCallback) override {}
    void setOverlayIcon(bvx::HICON, const wchar_t*) override {}
    bvx::IStatusManager* getStatusManager() override { return nullptr; }

private:
    std::shared_ptr<bvx::IDocument> m_doc;
};

// A view that records hints and may take another view out of the updater while it is called.
struct RecordingView : bvx::IView {
    std::vector<short>* log = nullptr;
    short tag = 0;
    fwjoined::Document* doc = nullptr;
    bvx::IView* removes = nullptr;
    void OnUpdate(bvx::IHint*) override
    {
        log->push_back(tag);
        if (removes)
            doc->removeView(removes);
    }
};

} // namespace

TEST(JoinedInterfaces, DocumentBroadcastsToItsViewsInRegistrationOrder)
{
    HostDocument doc;
    std::vector<short> log;
    RecordingView a, b, c;
    a.log = b.log = c.log = &log;
    a.tag = 1;
    b.tag = 2;
    c.tag = 3;
    doc.addView(&a);
    doc.addView(&b);
    doc.addView(&a); // registered once only
    doc.addView(&c);
    doc.addView(nullptr);
    ASSERT_EQ(doc.views().size(), 3u);
    bvxui::Hint hint(5, std::shared_ptr<bvx::IDocument>());
    doc.update(&hint);
    EXPECT_EQ(log, (std::vector<short>{1, 2, 3}));

    // A view taken out by an earlier one during the same update is not called.
    log.clear();
    a.doc = &doc;
    a.removes = &b;
    doc.update(&hint);
    EXPECT_EQ(log, (std::vector<short>{1, 3}));

    // The document part is the schema set; the toolkit part stays reachable.
    auto schema = bvx::createFactory(nullptr)->create(fwjoined::kFixtureSchema);
    ASSERT_TRUE(schema);
    doc.setSchema(fwjoined::kFixtureSchema, schema);
    EXPECT_EQ(doc.getSchema(fwjoined::kFixtureSchema), schema);
    fwkit::DocumentBase* base = &doc;
    EXPECT_EQ(dynamic_cast<bvx::IUpdater*>(base), static_cast<bvx::IUpdater*>(&doc));
}

TEST(JoinedInterfaces, PluginReachesTheProgramsObjectsByRunTimeCasts)
{
    bvx::DLLFuncPtrHelper<bvx::IPlugin> binding(fwtest::pluginFile(L"gui", L"fw_gui_joined.so"), "createPlugin",
                                                "destroyPlugin");
    ASSERT_TRUE(binding.isValid()) << binding.error();
    bvx::IPlugin* plugin = nullptr;
    ASSERT_EQ(binding.create(plugin), 0);
    auto* gui = dynamic_cast<bvxui::IGUIPlugin*>(plugin);
    ASSERT_NE(gui, nullptr);

    {
        HostDocument doc;
        HostApplication app(doc);
        app.setFactory(bvx::createFactory(nullptr));
        HostOutlookBar bar;
        doc.addView(&bar);
        ASSERT_EQ(fwkit::theApp(), &app);

        // The command finds the joined application, its factory and the document's updater.
        const std::shared_ptr<bvx::IApplication> shared = bvxsg::borrowed(app);
        gui->OnCommand(nullptr, 1, shared);
        EXPECT_TRUE(doc.getSchema(fwjoined::kFixtureSchema));
        EXPECT_EQ(bar.hints, (std::vector<short>{fwjoined::kFixtureHint}));

        // From the bar's window handle: a pane of the plug-in below the bar, with our document.
        gui->AddToOutlookBar(static_cast<fwkit::Window*>(&bar), nullptr);
        ASSERT_EQ(bar.children().size(), 1u);
        fwkit::Window* child = bar.children().front();
        EXPECT_EQ(child->id, 101u);
        auto* pane = dynamic_cast<fwjoined::TreePane*>(child);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->getDocument(), &doc);
        EXPECT_NE(dynamic_cast<fwkit::TreeCtrl*>(child), nullptr);
        EXPECT_EQ(dynamic_cast<bvx::IOutlookPane*>(child), static_cast<bvx::IOutlookPane*>(pane));

        // Hints reach the pane through the bar.
        bvxui::Hint hint(9, std::shared_ptr<bvx::IDocument>());
        doc.update(&hint);
        EXPECT_EQ(child->text, "hints 1 last 9");

        // A handle of a window that is not the host's view gets nothing.
        fwkit::Window plain;
        gui->AddToOutlookBar(&plain, nullptr);
        EXPECT_TRUE(plain.children().empty());
        // Without the joined application the command does nothing.
        HostDocument other;
        const std::shared_ptr<bvx::IApplication> none;
        gui->OnCommand(nullptr, 1, none);
        EXPECT_FALSE(other.getSchema(fwjoined::kFixtureSchema));
    } // the bar deletes the plug-in's pane with its children, while the plug-in is loaded
    EXPECT_EQ(fwkit::theApp(), nullptr);
    EXPECT_EQ(binding.destroy(plugin), 0);
}
