#include "DeckWriter.h"

#include "SlideModel.h"
#include "SlideStrings.h"
#include "SlideTexts.h"

#include "platform/TempFiles.h"
#include "platform/TextCodec.h"

#include <cmath>

namespace bvxslides {

namespace {

constexpr int kOpenXmlPresentation = 24;
constexpr int kEmbedFontsMixed = -2;

HRESULT get(const DispatchPtr& object, const std::wstring& name, Variant& result)
{
    return invokeAutomation(PROPERTY_GET, &result, object, name);
}

DispatchPtr getObject(const DispatchPtr& object, const std::wstring& name)
{
    Variant result;
    return objectOf(get(object, name, result), result);
}

// A picture side from a slide side: the slide less the margin, whole points; the default
// slide's when the side cannot be read.
unsigned int pictureSide(const DispatchPtr& pageSetup, const std::wstring& name, double fallback, double margin)
{
    Variant side;
    double value = fallback;
    if (!failed(get(pageSetup, name, side)) && side.isNumber())
        value = side.number();
    const double picture = std::trunc(value - margin);
    return picture >= 1 && picture <= 16384 ? static_cast<unsigned int>(picture)
                                            : static_cast<unsigned int>(fallback - margin);
}

void fillDeck(const DispatchPtr& slides, DeckPictures& pictures, const DeckTexts& texts, const std::wstring& file,
              unsigned int width, unsigned int height, DeckOutcome& outcome)
{
    if (pictures.overview(file)) {
        ++outcome.pictures;
        addOverviewSlide(slides, file, width, height, texts.title, LAYOUT_TITLE_PICTURE_TEXT, texts.text, texts.footer);
    }
    // Every view slide goes in behind the overview, so the last view is added first.
    const std::vector<int> views = pictures.modelViews();
    if (!views.empty()) {
        if (!pictures.beginModelViews())
            return;
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (pictures.modelView(*it, file)) {
                ++outcome.pictures;
                addViewSlide(slides, file, width, height, pictures.modelViewTitle(*it), LAYOUT_TITLE_ONLY, texts.footer);
            }
        return;
    }
    for (int i = pictures.beginStandardViews() - 1; i >= 0; --i)
        if (pictures.standardView(i, file)) {
            ++outcome.pictures;
            addViewSlide(slides, file, width, height, standardViewTitle(i), LAYOUT_TITLE_ONLY, texts.footer);
        }
}

} // namespace

DeckOutcome writeDeck(const std::wstring& target, const ApplicationFactory& makeApplication, DeckPictures& pictures,
                      const DeckTexts& texts)
{
    DeckOutcome outcome;
    outcome.message = slideString(143);
    DispatchPtr application;
    if (!makeApplication || failed(makeApplication(slideString(103), application)) || !application)
        return outcome;
    const DispatchPtr presentations = getObject(application, slideString(104));
    if (!presentations)
        return outcome;
    if (checkOpenPresentation(presentations, target) == -1 || lockedByOfficeProgram(target)) {
        outcome.message = slideString(142);
        return outcome;
    }

    Variant added;
    const DispatchPtr presentation =
        objectOf(invokeAutomation(METHOD, &added, presentations, slideString(105), {Variant::integer(0)}), added);
    if (!presentation)
        return outcome;
    const DispatchPtr pageSetup = getObject(presentation, slideString(106));
    const unsigned int width = pictureSide(pageSetup, slideString(107), 960, 50);
    const unsigned int height = pictureSide(pageSetup, slideString(108), 540, 140);
    const DispatchPtr slides = getObject(presentation, slideString(109));
    if (slides) {
        const std::string file = bvxsys::createTempFile(bvxsys::toUtf8(slideString(110)));
        if (!file.empty()) {
            const std::wstring wide = bvxsys::fromUtf8(file);
            pictures.run(width, height, [&] { fillDeck(slides, pictures, texts, wide, width, height, outcome); });
            bvxsys::removeTempFile(file);
        }
    }
    // A deck without a single picture is not saved: the target (a file the user may have) is
    // left as it was. The application writes the Office Open XML format for either extension.
    const HRESULT saved = outcome.pictures == 0
                              ? E_FAIL
                              : invokeAutomation(METHOD, nullptr, presentation, slideString(111),
                                                 {Variant::integer(kEmbedFontsMixed),
                                                  Variant::integer(kOpenXmlPresentation), Variant::string(target)});
    const HRESULT closed = invokeAutomation(METHOD, nullptr, presentation, slideString(112));
    if (outcome.pictures == 0) {
        outcome.message = slideString(144);
    } else if (failed(saved) || failed(closed)) {
        outcome.message = slideString(143);
    } else {
        outcome.status = 0;
        outcome.message.clear();
    }
    return outcome;
}

} // namespace bvxslides
