#include "SlideModel.h"

#include "PptxPackage.h"

#include "platform/TextCase.h"
#include "platform/TextCodec.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace bvxslides {

const wchar_t* const kApplicationId = L"PowerPoint.Application";

namespace {

using Args = std::vector<Variant>;
using Check = bool (*)(const Variant&);

bool anyNumber(const Variant& v) { return v.isNumber(); }
bool anyInteger(const Variant& v) { return v.isInteger(); }
bool anyFlag(const Variant& v) { return v.isFlag(); }
bool anyText(const Variant& v) { return v.vt == VT_BSTR; }

HRESULT answer(Variant* result, Variant value)
{
    if (result)
        *result = std::move(value);
    return S_OK;
}

// A read-only property.
HRESULT getOnly(int kind, const Args& a, Variant* result, const std::function<Variant()>& value)
{
    if (!(kind & PROPERTY_GET))
        return DISP_E_MEMBERNOTFOUND;
    if (!a.empty())
        return DISP_E_BADPARAMCOUNT;
    return answer(result, value());
}

// A property read as get() and written through set() with a value that check accepts.
HRESULT property(int kind, const Args& a, Variant* result, const std::function<Variant()>& get, Check check,
                 const std::function<HRESULT(const Variant&)>& set)
{
    if (kind & PROPERTY_PUT) {
        if (a.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        if (!check(a[0]))
            return DISP_E_TYPEMISMATCH;
        return set(a[0]);
    }
    return getOnly(kind, a, result, get);
}

HRESULT numberProperty(int kind, const Args& a, Variant* result, double& value, bool* touched = nullptr)
{
    return property(kind, a, result, [&] { return Variant::real4(static_cast<float>(value)); }, anyNumber,
                    [&](const Variant& v) {
                        value = v.number();
                        if (touched)
                            *touched = true;
                        return S_OK;
                    });
}

HRESULT flagProperty(int kind, const Args& a, Variant* result, bool current, const std::function<void(bool)>& set)
{
    return property(kind, a, result, [&] { return Variant::boolean(current); }, anyFlag, [&](const Variant& v) {
        set(v.flag());
        return S_OK;
    });
}

HRESULT textProperty(int kind, const Args& a, Variant* result, std::wstring& value)
{
    return property(kind, a, result, [&] { return Variant::string(value); }, anyText, [&](const Variant& v) {
        value = v.text;
        return S_OK;
    });
}

HRESULT integerProperty(int kind, const Args& a, Variant* result, int& value, int low, int high)
{
    return property(kind, a, result, [&] { return Variant::integer(value); }, anyInteger, [&](const Variant& v) {
        const double n = v.number();
        if (n < low || n > high)
            return E_INVALIDARG;
        value = static_cast<int>(n);
        return S_OK;
    });
}

// A method's arguments: count within [low, high], each checked by the matching check.
HRESULT methodArguments(int kind, const Args& a, std::size_t low, std::size_t high, std::initializer_list<Check> checks)
{
    if (!(kind & METHOD))
        return DISP_E_MEMBERNOTFOUND;
    if (a.size() < low || a.size() > high)
        return DISP_E_BADPARAMCOUNT;
    std::size_t i = 0;
    for (Check check : checks) {
        if (i < a.size() && !check(a[i]))
            return DISP_E_TYPEMISMATCH;
        ++i;
    }
    return S_OK;
}

// The 1-based index argument of an Item call into a collection of count entries.
HRESULT itemIndex(int kind, const Args& a, std::size_t count, std::size_t& index)
{
    const HRESULT hr = methodArguments(kind, a, 1, 1, {anyInteger});
    if (failed(hr))
        return hr;
    const double n = a[0].number();
    if (n < 1 || n > static_cast<double>(count))
        return DISP_E_BADINDEX;
    index = static_cast<std::size_t>(n) - 1;
    return S_OK;
}

// Count (member 0) and Item (member 1) of a collection of size entries.
HRESULT countOrItem(int member, int kind, const Args& a, Variant* result, std::size_t size,
                    const std::function<Variant(std::size_t)>& item)
{
    if (member == 0)
        return getOnly(kind, a, result, [&] { return Variant::index(static_cast<std::int32_t>(size)); });
    std::size_t i = 0;
    const HRESULT hr = itemIndex(kind, a, size, i);
    return failed(hr) ? hr : answer(result, item(i));
}

// The size of a PNG picture from its header; false for anything else.
bool pngSize(const std::string& bytes, double& width, double& height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || bytes.compare(0, 8, reinterpret_cast<const char*>(kSignature), 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

using PresentationPtr = std::shared_ptr<PresentationData>;
using SlidePtr = std::shared_ptr<SlideData>;
using ShapePtr = std::shared_ptr<ShapeData>;
using PresentationList = std::shared_ptr<std::vector<PresentationPtr>>;

template <class T, class... A>
Variant object(A&&... a)
{
    return Variant::dispatch(std::make_shared<T>(std::forward<A>(a)...));
}

class Font : public AutomationObject {
public:
    explicit Font(ShapePtr shape) : AutomationObject(L"Font", {L"Size", L"Bold"}), m_shape(std::move(shape)) {}

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        TextBody& t = m_shape->text;
        if (member == 0)
            return property(kind, a, result, [&] { return Variant::real4(static_cast<float>(t.fontSize.value_or(18))); },
                            anyNumber, [&](const Variant& v) {
                                if (v.number() < 1 || v.number() > 4000)
                                    return E_INVALIDARG;
                                t.fontSize = v.number();
                                return S_OK;
                            });
        return flagProperty(kind, a, result, t.bold.value_or(false), [&](bool on) { t.bold = on; });
    }

private:
    ShapePtr m_shape;
};

class BulletFormat : public AutomationObject {
public:
    explicit BulletFormat(ShapePtr shape) : AutomationObject(L"BulletFormat", {L"Visible"}), m_shape(std::move(shape)) {}

protected:
    HRESULT call(int, int kind, const Args& a, Variant* result) override
    {
        TextBody& t = m_shape->text;
        return flagProperty(kind, a, result, t.bullet.value_or(m_shape->kind == ShapeKind::BODY),
                            [&](bool on) { t.bullet = on; });
    }

private:
    ShapePtr m_shape;
};

class ParagraphFormat : public AutomationObject {
public:
    explicit ParagraphFormat(ShapePtr shape)
        : AutomationObject(L"ParagraphFormat", {L"Alignment", L"Bullet"}), m_shape(std::move(shape))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        if (member == 0)
            return integerProperty(kind, a, result, m_shape->text.alignment, 1, 4);
        return getOnly(kind, a, result, [&] { return object<BulletFormat>(m_shape); });
    }

private:
    ShapePtr m_shape;
};

class TextRange : public AutomationObject {
public:
    explicit TextRange(ShapePtr shape)
        : AutomationObject(L"TextRange", {L"Text", L"ParagraphFormat", L"Font"}), m_shape(std::move(shape))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        switch (member) {
        case 0:
            return textProperty(kind, a, result, m_shape->text.text);
        case 1:
            return getOnly(kind, a, result, [&] { return object<ParagraphFormat>(m_shape); });
        default:
            return getOnly(kind, a, result, [&] { return object<Font>(m_shape); });
        }
    }

private:
    ShapePtr m_shape;
};

class TextFrame : public AutomationObject {
public:
    explicit TextFrame(ShapePtr shape)
        : AutomationObject(L"TextFrame", {L"TextRange", L"AutoSize"}), m_shape(std::move(shape))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        if (member == 0)
            return getOnly(kind, a, result, [&] { return object<TextRange>(m_shape); });
        return integerProperty(kind, a, result, m_shape->text.autoSize, 0, 1);
    }

private:
    ShapePtr m_shape;
};

class Shape : public AutomationObject {
public:
    enum { TEXT_FRAME, LOCK_ASPECT, SCALE_WIDTH, SCALE_HEIGHT, LEFT, TOP, WIDTH, HEIGHT };
    explicit Shape(ShapePtr shape)
        : AutomationObject(L"Shape", {L"TextFrame", L"LockAspectRatio", L"ScaleWidth", L"ScaleHeight", L"Left", L"Top",
                                      L"Width", L"Height"}),
          m_shape(std::move(shape))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        ShapeData& s = *m_shape;
        switch (member) {
        case TEXT_FRAME:
            if (s.kind == ShapeKind::PICTURE || s.kind == ShapeKind::PICTURE_PLACEHOLDER)
                return E_FAIL; // a picture has no text
            return getOnly(kind, a, result, [&] { return object<TextFrame>(m_shape); });
        case LOCK_ASPECT:
            return flagProperty(kind, a, result, s.lockAspect, [&](bool on) { s.lockAspect = on; });
        case SCALE_WIDTH:
        case SCALE_HEIGHT:
            return scale(member == SCALE_WIDTH, kind, a);
        case LEFT:
            return numberProperty(kind, a, result, s.left, &s.positioned);
        case TOP:
            return numberProperty(kind, a, result, s.top, &s.positioned);
        case WIDTH:
            return numberProperty(kind, a, result, s.width, &s.positioned);
        default:
            return numberProperty(kind, a, result, s.height, &s.positioned);
        }
    }

private:
    // Arguments: from the own size (non-zero) or the current one, the percentage the factor
    // is taken of, the factor. With the aspect locked the other side follows in proportion.
    HRESULT scale(bool width, int kind, const Args& a)
    {
        const HRESULT hr = methodArguments(kind, a, 3, 3, {anyFlag, anyInteger, anyNumber});
        if (failed(hr))
            return hr;
        ShapeData& s = *m_shape;
        const bool own = a[0].flag() && s.kind == ShapeKind::PICTURE;
        const double ratio = a[2].number() * a[1].number() / 100.0;
        if (ratio <= 0)
            return E_INVALIDARG;
        const double baseWidth = own ? s.ownWidth : s.width, baseHeight = own ? s.ownHeight : s.height;
        if (width || s.lockAspect)
            s.width = baseWidth * ratio;
        if (!width || s.lockAspect)
            s.height = baseHeight * ratio;
        s.positioned = true;
        return S_OK;
    }

    ShapePtr m_shape;
};

class Shapes : public AutomationObject {
public:
    Shapes(PresentationPtr presentation, SlidePtr slide)
        : AutomationObject(L"Shapes", {L"Count", L"Item", L"AddPicture"}), m_presentation(std::move(presentation)),
          m_slide(std::move(slide))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        auto& shapes = m_slide->shapes;
        if (member < 2)
            return countOrItem(member, kind, a, result, shapes.size(), [&](std::size_t i) { return object<Shape>(shapes[i]); });
        return addPicture(kind, a, result);
    }

private:
    // File, linked, saved with the document, left, top[, width, height]: the picture's bytes
    // are copied now, so the file may change afterwards.
    HRESULT addPicture(int kind, const Args& a, Variant* result)
    {
        HRESULT hr = methodArguments(kind, a, 5, 7, {anyText, anyFlag, anyFlag, anyNumber, anyNumber, anyNumber, anyNumber});
        if (failed(hr))
            return hr;
        if (a[1].flag() || !a[2].flag())
            return E_INVALIDARG; // only pictures kept in the presentation
        std::ifstream in(bvxsys::toUtf8(a[0].text), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double w = 0, h = 0;
        if (!in.good() && !in.eof())
            return E_FAIL;
        if (!pngSize(bytes, w, h))
            return E_FAIL;
        auto& shapes = m_slide->shapes;
        ShapePtr shape;
        for (const ShapePtr& s : shapes)
            if (s->kind == ShapeKind::PICTURE_PLACEHOLDER) {
                shape = s;
                break;
            }
        if (!shape) {
            shape = std::make_shared<ShapeData>();
            shapes.push_back(shape);
        }
        shape->kind = ShapeKind::PICTURE;
        shape->media = static_cast<int>(m_presentation->media.size());
        m_presentation->media.push_back(std::move(bytes));
        shape->ownWidth = w;
        shape->ownHeight = h;
        shape->left = a[3].number();
        shape->top = a[4].number();
        shape->width = a.size() > 5 ? a[5].number() : w;
        shape->height = a.size() > 6 ? a[6].number() : h;
        shape->positioned = true;
        return answer(result, object<Shape>(shape));
    }

    PresentationPtr m_presentation;
    SlidePtr m_slide;
};

class HeaderFooter : public AutomationObject {
public:
    explicit HeaderFooter(SlidePtr slide) : AutomationObject(L"HeaderFooter", {L"Visible", L"Text"}), m_slide(std::move(slide)) {}

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        FooterData& f = m_slide->footer;
        if (member == 0)
            return flagProperty(kind, a, result, f.visible, [&](bool on) { f.visible = on; });
        return textProperty(kind, a, result, f.text);
    }

private:
    SlidePtr m_slide;
};

class HeadersFooters : public AutomationObject {
public:
    explicit HeadersFooters(SlidePtr slide) : AutomationObject(L"HeadersFooters", {L"Footer"}), m_slide(std::move(slide)) {}

protected:
    HRESULT call(int, int kind, const Args& a, Variant* result) override
    {
        return getOnly(kind, a, result, [&] { return object<HeaderFooter>(m_slide); });
    }

private:
    SlidePtr m_slide;
};

class Slide : public AutomationObject {
public:
    Slide(PresentationPtr presentation, SlidePtr slide)
        : AutomationObject(L"Slide", {L"HeadersFooters", L"Shapes", L"SlideID"}), m_presentation(std::move(presentation)),
          m_slide(std::move(slide))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        if (member == 0)
            return getOnly(kind, a, result, [&] { return object<HeadersFooters>(m_slide); });
        if (member == 1)
            return getOnly(kind, a, result, [&] { return object<Shapes>(m_presentation, m_slide); });
        return getOnly(kind, a, result, [&] { return Variant::index(m_slide->id); });
    }

private:
    PresentationPtr m_presentation;
    SlidePtr m_slide;
};

class Slides : public AutomationObject {
public:
    explicit Slides(PresentationPtr presentation)
        : AutomationObject(L"Slides", {L"Count", L"Item", L"Add"}), m_presentation(std::move(presentation))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        auto& slides = m_presentation->slides;
        if (member < 2)
            return countOrItem(member, kind, a, result, slides.size(),
                               [&](std::size_t i) { return object<Slide>(m_presentation, slides[i]); });
        // Add(position, layout): the new slide goes before the slide at that position.
        HRESULT hr = methodArguments(kind, a, 2, 2, {anyInteger, anyInteger});
        if (failed(hr))
            return hr;
        const double position = a[0].number();
        if (position < 1 || position > static_cast<double>(slides.size()) + 1)
            return DISP_E_BADINDEX;
        const std::vector<Placeholder>& placeholders = layoutPlaceholders(static_cast<int>(a[1].number()));
        if (placeholders.empty())
            return E_INVALIDARG;
        auto slide = std::make_shared<SlideData>();
        slide->layout = static_cast<int>(a[1].number());
        slide->id = m_presentation->nextSlideId++;
        for (const Placeholder& p : placeholders) {
            auto shape = std::make_shared<ShapeData>();
            shape->kind = p.kind;
            shape->placeholder = p.index;
            shape->left = p.left;
            shape->top = p.top;
            shape->width = p.width;
            shape->height = p.height;
            slide->shapes.push_back(shape);
        }
        slides.insert(slides.begin() + static_cast<std::ptrdiff_t>(position - 1), slide);
        return answer(result, object<Slide>(m_presentation, slide));
    }

private:
    PresentationPtr m_presentation;
};

class PageSetup : public AutomationObject {
public:
    explicit PageSetup(PresentationPtr presentation)
        : AutomationObject(L"PageSetup", {L"SlideWidth", L"SlideHeight"}), m_presentation(std::move(presentation))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        // Sizes between 1 and 56 inches, as the package format allows.
        double& side = member == 0 ? m_presentation->slideWidth : m_presentation->slideHeight;
        return property(kind, a, result, [&] { return Variant::real4(static_cast<float>(side)); }, anyNumber,
                        [&](const Variant& v) {
                            if (v.number() < 72 || v.number() > 4032)
                                return E_INVALIDARG;
                            side = v.number();
                            return S_OK;
                        });
    }

private:
    PresentationPtr m_presentation;
};

// The file format of SaveAs that writes an Office Open XML presentation (also under another
// extension).
constexpr int kOpenXmlPresentation = 24;

class Presentation : public AutomationObject {
public:
    Presentation(PresentationPtr presentation, PresentationList list)
        : AutomationObject(L"Presentation", {L"PageSetup", L"Slides", L"SaveAs", L"Close", L"FullName"}),
          m_presentation(std::move(presentation)), m_list(std::move(list))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        PresentationData& p = *m_presentation;
        if (!p.open)
            return E_FAIL;
        switch (member) {
        case 0:
            return getOnly(kind, a, result, [&] { return object<PageSetup>(m_presentation); });
        case 1:
            return getOnly(kind, a, result, [&] { return object<Slides>(m_presentation); });
        case 2: {
            // SaveAs(path[, format[, embed fonts]]).
            HRESULT hr = methodArguments(kind, a, 1, 3, {anyText, anyInteger, anyInteger});
            if (failed(hr))
                return hr;
            if (a[0].text.empty() || (a.size() > 1 && a[1].number() != kOpenXmlPresentation))
                return E_INVALIDARG;
            std::string error;
            if (!writePptx(p, bvxsys::toUtf8(a[0].text), error))
                return E_FAIL;
            p.fullName = a[0].text;
            return S_OK;
        }
        case 3: {
            HRESULT hr = methodArguments(kind, a, 0, 0, {});
            if (failed(hr))
                return hr;
            p.open = false;
            auto& list = *m_list;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == &p) {
                    list.erase(it);
                    break;
                }
            return S_OK;
        }
        default:
            return getOnly(kind, a, result, [&] { return Variant::string(p.fullName); });
        }
    }

private:
    PresentationPtr m_presentation;
    PresentationList m_list;
};

class Presentations : public AutomationObject {
public:
    explicit Presentations(PresentationList list)
        : AutomationObject(L"Presentations", {L"Count", L"Item", L"Add"}), m_list(std::move(list))
    {
    }

protected:
    HRESULT call(int member, int kind, const Args& a, Variant* result) override
    {
        auto& list = *m_list;
        if (member < 2)
            return countOrItem(member, kind, a, result, list.size(),
                               [&](std::size_t i) { return object<Presentation>(list[i], m_list); });
        // Add([with window]): there are no windows here, so the flag changes nothing.
        HRESULT hr = methodArguments(kind, a, 0, 1, {anyFlag});
        if (failed(hr))
            return hr;
        list.push_back(std::make_shared<PresentationData>());
        return answer(result, object<Presentation>(list.back(), m_list));
    }

private:
    PresentationList m_list;
};

class Application : public AutomationObject {
public:
    Application() : AutomationObject(L"Application", {L"Presentations"}), m_list(std::make_shared<std::vector<PresentationPtr>>()) {}

protected:
    HRESULT call(int, int kind, const Args& a, Variant* result) override
    {
        return getOnly(kind, a, result, [&] { return object<Presentations>(m_list); });
    }

private:
    PresentationList m_list;
};

} // namespace

const std::vector<Placeholder>& layoutPlaceholders(int layout)
{
    static const std::vector<Placeholder> titlePictureText = {
        {ShapeKind::TITLE, 0, 25, 20, 910, 60},
        {ShapeKind::PICTURE_PLACEHOLDER, 1, 25, 130, 537, 236},
        {ShapeKind::BODY, 2, 580, 130, 355, 360},
    };
    static const std::vector<Placeholder> titleOnly = {{ShapeKind::TITLE, 0, 25, 20, 910, 60}};
    static const std::vector<Placeholder> none;
    return layout == LAYOUT_TITLE_PICTURE_TEXT ? titlePictureText : layout == LAYOUT_TITLE_ONLY ? titleOnly : none;
}

AutomationObject::AutomationObject(std::wstring typeName, std::vector<std::wstring> members)
    : m_typeName(std::move(typeName)), m_members(std::move(members))
{
}

HRESULT AutomationObject::getIDsOfNames(const std::wstring& name, std::int32_t& id)
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (bvxsys::equalNoCase(name, m_members[i])) {
            id = static_cast<std::int32_t>(i + 1);
            return S_OK;
        }
    return DISP_E_UNKNOWNNAME;
}

const std::wstring& AutomationObject::memberName(std::int32_t id) const
{
    static const std::wstring none;
    return id >= 1 && static_cast<std::size_t>(id) <= m_members.size() ? m_members[static_cast<std::size_t>(id) - 1] : none;
}

HRESULT AutomationObject::invoke(std::int32_t id, int kind, const CallArguments& arguments, Variant* result)
{
    if (id < 1 || static_cast<std::size_t>(id) > m_members.size())
        return DISP_E_MEMBERNOTFOUND;
    const bool put = (kind & PROPERTY_PUT) != 0;
    if (put && (arguments.named.size() != 1 || arguments.named[0] != DISPID_PROPERTYPUT))
        return DISP_E_BADPARAMCOUNT;
    if (kind != METHOD && kind != PROPERTY_GET && kind != PROPERTY_PUT)
        return E_INVALIDARG;
    const std::vector<Variant> firstFirst(arguments.lastFirst.rbegin(), arguments.lastFirst.rend());
    return call(id - 1, kind, firstFirst, result);
}

HRESULT createApplication(const std::wstring& programId, std::shared_ptr<IDispatch>& application)
{
    application.reset();
    if (!bvxsys::equalNoCase(programId, kApplicationId))
        return CLASS_E_NOTREGISTERED;
    application = std::make_shared<Application>();
    return S_OK;
}

} // namespace bvxslides
