#pragma once
// What the application core asks of the main window. The main frame implements it and hands
// itself to BvxsApp::setMainWindow once it exists (and null before it goes); tests implement it
// without a window. Every call comes on the UI thread.
#include "framework/Handles.h"
#include "platform/MessageQueue.h"

class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // The queue the loader thread answers imports, exports and tasks to; the window's handler
    // passes every message to BvxsApp::handleMessage. 0: answer to the application thread.
    virtual bvxsys::TargetId messageTarget() const = 0;
    // The view's window handle (null without a view).
    virtual bvx::HWND viewWindow() const = 0;
    virtual void SetStatusText(const wchar_t* text) = 0;
    virtual void ShowProgress(bool show) = 0;
    virtual void SetProgress(int percent) = 0;
    // The status bar's button group (shown when the model has an unloaded reference).
    virtual void ShowStatusButtons(bool show) = 0;
    // Loads the GUI libraries added since start-up; true when any was added.
    virtual bool ReloadGuiPlugins() = 0;
    virtual void UpdateFrameTitleForDocument(const wchar_t* title) = 0;
    // Asks whether to save the modified document before another is opened; false: cancelled.
    virtual bool SaveModified() { return true; }
    // Closes the main window (the application then ends).
    virtual void Close() = 0;
    // A long step of the UI thread (the display of an opened model) begins (true) or ends
    // (false). Meanwhile passEvents() lets the window's input and drawing through, the answers
    // of the loader thread wait, and a close of the window waits for the step's end.
    virtual void stepRunning(bool) { }
    // True when the window was asked to close since the step began.
    virtual bool passEvents() { return false; }
    // An answer of the loader thread that the window cannot take yet (an import's answer before
    // its view has made its GL context): kept and handed to BvxsApp::handleMessage when it can;
    // true when kept.
    virtual bool holdAnswer(const bvxsys::Message&) { return false; }
};
