// The main window the wx application makes at start-up.
#include "app/window/MainWindowFactory.h"

#include "app/core/BvxsDoc.h"
#include "app/core/IAppCore.h"
#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"
#include "app/window/OptionsSheet.h"
#include "app/window/ViewHints.h"
#include "app/window/ViewToolsFactory.h"
#include "framework/FileUtils.h"

IMainWindow* createMainWindow(IAppCore& app)
{
    bvxview::FrameOptions options;
    options.showSplash = bvxview::editionParameter(L"show_splashscreen");
    options.twoDViewer = bvx::FileUtils::is2DViewer();
    BvxsDoc& doc = app.document();
    auto* frame = new bvxview::CMainFrame(app, options, bvxview::makeViewTools(&doc, &doc));
    const bool twoD = options.twoDViewer;
    app.setOptionsSheet([frame, &app, twoD](OptionsRecord& record, bvx::HINSTANCE module) {
        return bvxview::runOptionsSheet(frame, record, app.GetPreferenceManager(), twoD,
                                        [frame, module](wxWindow* book) { frame->addSettingsPages(book, module); });
    });
    frame->Show();
    return frame;
}
