#pragma once
// How the wx application gets its main window: a new top-level frame that registers itself
// with BvxsApp::setMainWindow and is shown (null when none could be made).
class IAppCore;
class IMainWindow;

IMainWindow* createMainWindow(IAppCore& app);
