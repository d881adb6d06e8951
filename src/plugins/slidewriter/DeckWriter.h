// The save road of a slide deck: start the presentation application, refuse a target that is
// open elsewhere, make a presentation, fill it with the overview slide and the view slides,
// save it onto the target and close it.
#pragma once

#include "SlideCalls.h"

#include <functional>
#include <string>
#include <vector>

namespace bvxslides {

// The pictures of a deck, each drawn into a file.
class DeckPictures {
public:
    virtual ~DeckPictures() = default;
    // Readies pictures of that size and runs work with them (on the thread that draws); work
    // does not run when no picture can be made.
    virtual void run(unsigned int width, unsigned int height, const std::function<void()>& work) = 0;
    // The whole model, cleanly (no measurements, clipping, selection or hidden parts).
    virtual bool overview(const std::wstring& file) = 0;
    // The model views the deck shows (ascending keys) and their titles.
    virtual std::vector<int> modelViews() = 0;
    virtual std::wstring modelViewTitle(int key) = 0;
    // Readies the model-view pictures; false when there are none to make.
    virtual bool beginModelViews() = 0;
    virtual bool modelView(int key, const std::wstring& file) = 0;
    // Readies the standard-view pictures; answers the number of standard orientations.
    virtual int beginStandardViews() = 0;
    virtual bool standardView(int index, const std::wstring& file) = 0;
};

struct DeckTexts {
    std::wstring title;   // the overview's title
    std::wstring text;    // the overview's lines
    std::wstring footer;  // every slide's footer
};

struct DeckOutcome {
    int status = -1;         // 0 saved with at least one slide picture, else -1
    int pictures = 0;        // slide pictures written
    std::wstring message;    // why it failed (empty on success)
};

DeckOutcome writeDeck(const std::wstring& target, const ApplicationFactory& makeApplication, DeckPictures& pictures,
                      const DeckTexts& texts);

} // namespace bvxslides
