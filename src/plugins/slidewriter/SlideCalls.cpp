#include "SlideCalls.h"

#include "SlideStrings.h"

#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <filesystem>

namespace bvxslides {

namespace {

HRESULT get(const DispatchPtr& object, const std::wstring& name, DispatchPtr& out)
{
    Variant result;
    const HRESULT hr = invokeAutomation(PROPERTY_GET, &result, object, name);
    out = objectOf(hr, result);
    return hr;
}

HRESULT put(const DispatchPtr& object, const std::wstring& name, const Variant& value)
{
    return invokeAutomation(PROPERTY_PUT, nullptr, object, name, {value});
}

// The footer of a new slide: visible (written as 1), with the text.
HRESULT setFooter(const DispatchPtr& slide, const std::wstring& footer)
{
    DispatchPtr headersFooters, footerObject;
    get(slide, L"HeadersFooters", headersFooters);
    get(headersFooters, L"Footer", footerObject);
    put(footerObject, L"Visible", Variant::boolRaw(1));
    return put(footerObject, L"Text", Variant::string(footer));
}

// The title of shape 1, centred; answers the last call's result.
HRESULT setTitle(const DispatchPtr& shape, const std::wstring& title)
{
    DispatchPtr frame, range, paragraph;
    get(shape, L"TextFrame", frame);
    const HRESULT hr = get(frame, L"TextRange", range);
    if (!range)
        return failed(hr) ? hr : E_INVALIDARG;
    get(range, L"ParagraphFormat", paragraph);
    put(paragraph, L"Alignment", Variant::integer(2));
    return put(range, L"Text", Variant::string(title));
}

HRESULT item(const DispatchPtr& shapes, int index, DispatchPtr& out)
{
    Variant result;
    const HRESULT hr = invokeAutomation(METHOD, &result, shapes, L"Item", {Variant::index(index)});
    out = objectOf(hr, result);
    return hr;
}

// Adds a slide at position with the layout and gives it the footer and its shape collection.
HRESULT newSlide(const DispatchPtr& slides, int position, int layout, const std::wstring& footer, DispatchPtr& shapes)
{
    Variant result;
    HRESULT hr = invokeAutomation(METHOD, &result, slides, slideString(105),
                                  {Variant::integer(layout), Variant::integer(position)});
    const DispatchPtr slide = objectOf(hr, result);
    if (!slide)
        return failed(hr) ? hr : E_INVALIDARG;
    setFooter(slide, footer);
    hr = get(slide, slideString(115), shapes);
    return shapes ? hr : (failed(hr) ? hr : E_INVALIDARG);
}

HRESULT addPicture(const DispatchPtr& shapes, const std::wstring& picture, unsigned int width, unsigned int height,
                   DispatchPtr& shape)
{
    Variant result;
    const HRESULT hr = invokeAutomation(METHOD, &result, shapes, slideString(114),
                                        {Variant::size(height), Variant::size(width), Variant::integer(90),
                                         Variant::integer(25), Variant::integer(1), Variant::integer(0),
                                         Variant::string(picture)});
    shape = objectOf(hr, result);
    return hr;
}

} // namespace

int checkOpenPresentation(const DispatchPtr& presentations, const std::wstring& target)
{
    Variant count;
    if (failed(invokeAutomation(PROPERTY_GET, &count, presentations, L"Count")))
        return 0;
    const int n = count.isInteger() ? static_cast<int>(count.number()) : 0;
    for (int i = 1; i <= n; ++i) {
        DispatchPtr presentation;
        if (failed(item(presentations, i, presentation)) || !presentation)
            continue;
        Variant name;
        if (!failed(invokeAutomation(PROPERTY_GET, &name, presentation, L"FullName")) && name.vt == VT_BSTR &&
            bvxsys::equalNoCase(name.text, target))
            return -1;
    }
    return 0;
}

bool lockedByOfficeProgram(const std::wstring& target)
{
    namespace fs = std::filesystem;
    const fs::path path(bvxsys::toUtf8(target));
    const fs::path lock = path.parent_path() / (".~lock." + path.filename().string() + "#");
    std::error_code ec;
    return fs::exists(fs::symlink_status(lock, ec));
}

HRESULT addOverviewSlide(const DispatchPtr& slides, const std::wstring& picture, unsigned int width, unsigned int height,
                         const std::wstring& title, int layout, const std::wstring& text, const std::wstring& footer)
{
    DispatchPtr shapes;
    HRESULT hr = newSlide(slides, 1, layout, footer, shapes);
    if (!shapes)
        return hr;
    DispatchPtr unused;
    addPicture(shapes, picture, width, height + 100, unused);

    DispatchPtr titleShape;
    hr = item(shapes, 1, titleShape);
    if (!titleShape)
        return hr;
    setTitle(titleShape, title);

    DispatchPtr pictureShape;
    hr = item(shapes, 2, pictureShape);
    if (pictureShape) {
        put(pictureShape, L"LockAspectRatio", Variant::boolean(true));
        const std::initializer_list<Variant> scale = {Variant::real8(0.59), Variant::integer(100), Variant::integer(1)};
        invokeAutomation(METHOD, nullptr, pictureShape, L"ScaleWidth", scale);
        invokeAutomation(METHOD, nullptr, pictureShape, L"ScaleHeight", scale);
        put(pictureShape, L"Left", Variant::integer(25));
        hr = put(pictureShape, L"Top", Variant::size(130));
    }

    DispatchPtr textShape;
    hr = item(shapes, 3, textShape);
    if (!textShape)
        return hr;
    put(textShape, L"LockAspectRatio", Variant::boolean(true));
    put(textShape, L"Top", Variant::size(130));
    Variant pictureWidth;
    const HRESULT widthHr = invokeAutomation(PROPERTY_GET, &pictureWidth, pictureShape, L"Width");
    const float left = 25.0f + (failed(widthHr) || !pictureWidth.isNumber() ? 0.0f : static_cast<float>(pictureWidth.number()));
    put(textShape, L"Left", Variant::real4(left));
    put(textShape, L"Width", Variant::integer(150));
    DispatchPtr frame;
    hr = get(textShape, L"TextFrame", frame);
    if (!frame)
        return hr;
    put(frame, L"AutoSize", Variant::integer(1));
    DispatchPtr range, paragraph, bullet, font;
    hr = get(frame, L"TextRange", range);
    get(range, L"ParagraphFormat", paragraph);
    get(paragraph, L"Bullet", bullet);
    put(bullet, L"Visible", Variant::boolean(false));
    get(range, L"Font", font);
    put(font, L"Size", Variant::integer(12));
    hr = put(font, L"Bold", Variant::boolean(false));
    if (failed(hr) || !range)
        return failed(hr) ? hr : E_INVALIDARG;
    return put(range, L"Text", Variant::string(text));
}

HRESULT addViewSlide(const DispatchPtr& slides, const std::wstring& picture, unsigned int width, unsigned int height,
                     const std::wstring& title, int layout, const std::wstring& footer)
{
    DispatchPtr shapes;
    HRESULT hr = newSlide(slides, 2, layout, footer, shapes);
    if (!shapes)
        return hr;
    DispatchPtr pictureShape;
    addPicture(shapes, picture, width, height, pictureShape);
    DispatchPtr titleShape;
    hr = item(shapes, 1, titleShape);
    if (!titleShape || !pictureShape)
        return failed(hr) ? hr : E_INVALIDARG;
    put(pictureShape, L"LockAspectRatio", Variant::boolean(true));
    put(pictureShape, L"Top", Variant::size(110));
    return setTitle(titleShape, title);
}

} // namespace bvxslides
