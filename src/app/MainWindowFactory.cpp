// The main window the wx application makes at start-up.
#include "app/MainWindowFactory.h"

#include "app/BvxsView.h"
#include "app/IAppCore.h"
#include "app/MainFrame.h"
#include "app/BvxsDoc.h"
#include "app/OptionsSheet.h"
#include "app/ViewToolsFactory.h"
#include "app/ViewHints.h"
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
