// Test doubles of the slide writer: a recording wrapper around the object model's objects,
// with calls that can be made to fail, and pictures written without drawing.
#pragma once

#include "DeckWriter.h"
#include "SlideModel.h"

#include <set>
#include <string>
#include <vector>

namespace slidetest {

// Every call made through any object reached from the wrapped one: "Type.Member kind(args)",
// arguments first parameter first. A call listed in failures ("Type.Member" or the whole
// recorded line) answers E_FAIL without reaching the model.
struct CallLog {
    std::vector<std::wstring> calls;
    std::set<std::wstring> failures;
};

std::shared_ptr<bvxslides::IDispatch> recording(std::shared_ptr<bvxslides::IDispatch> inner,
                                                std::shared_ptr<CallLog> log);

// An application factory whose application records into log.
bvxslides::ApplicationFactory recordingApplication(std::shared_ptr<CallLog> log);

// Pictures of one flat colour, of the size asked; model views and orientations as given.
class FlatPictures : public bvxslides::DeckPictures {
public:
    std::vector<int> views;                    // model view keys, ascending
    int orientations = 7;
    std::set<int> refusedViews;                // keys whose picture is not made
    std::wstring file;                         // the picture file the deck uses
    unsigned int width = 0, height = 0;

    void run(unsigned int w, unsigned int h, const std::function<void()>& work) override;
    bool overview(const std::wstring& f) override { return write(f); }
    std::vector<int> modelViews() override { return views; }
    std::wstring modelViewTitle(int key) override { return L"View " + std::to_wstring(key); }
    bool beginModelViews() override { return true; }
    bool modelView(int key, const std::wstring& f) override { return !refusedViews.count(key) && write(f); }
    int beginStandardViews() override { return orientations; }
    bool standardView(int, const std::wstring& f) override { return write(f); }

private:
    bool write(const std::wstring& f);
};

} // namespace slidetest
