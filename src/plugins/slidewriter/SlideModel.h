// The presentation object model behind the automation road: an application with its
// presentation collection, presentations with their page set-up and slides, slides with their
// footer and shapes, and the text frames, text ranges, paragraph formats, bullets and fonts of
// the shapes. A presentation is saved as an Office Open XML package (see PptxPackage.h).
//
// Units are points (a slide is 960 x 540); a picture's own size counts one pixel as one point.
#pragma once

#include "Automation.h"

#include <optional>
#include <string>
#include <vector>

namespace bvxslides {

// The layouts a slide can be made with.
enum SlideLayout : int { LAYOUT_TITLE_PICTURE_TEXT = 10, LAYOUT_TITLE_ONLY = 11 };

enum class ShapeKind { TITLE, BODY, PICTURE, PICTURE_PLACEHOLDER };

// A placeholder of a layout: its kind, its index (as the package links slide placeholders to
// the layout's) and its frame.
struct Placeholder {
    ShapeKind kind;
    int index;
    double left, top, width, height;
};

// The placeholders a new slide of the layout starts with, in shape order (empty for a layout
// that does not exist).
const std::vector<Placeholder>& layoutPlaceholders(int layout);

struct TextBody {
    std::wstring text;                // "\n" starts a new paragraph
    int alignment = 0;                // 0 the placeholder's, 1 left, 2 centred, 3 right, 4 justified
    int autoSize = 0;                 // 0 none, 1 the shape grows to fit its text
    std::optional<bool> bullet;       // unset: the placeholder's
    std::optional<double> fontSize;   // points
    std::optional<bool> bold;
};

struct ShapeData {
    ShapeKind kind = ShapeKind::TITLE;
    int placeholder = -1;             // index of the layout placeholder it fills, -1 none
    double left = 0, top = 0, width = 0, height = 0;
    bool positioned = false;          // the frame was set (else the layout's applies)
    bool lockAspect = false;
    int media = -1;                   // pictures: index into PresentationData::media
    double ownWidth = 0, ownHeight = 0;
    TextBody text;
};

struct FooterData {
    bool visible = false;
    std::wstring text;
};

struct SlideData {
    int layout = LAYOUT_TITLE_ONLY;
    int id = 0;                       // slide id of the package, from 256
    FooterData footer;
    std::vector<std::shared_ptr<ShapeData>> shapes;
};

struct PresentationData {
    double slideWidth = 960, slideHeight = 540;
    std::vector<std::shared_ptr<SlideData>> slides;
    std::vector<std::string> media;   // PNG bytes, copied when a picture is added
    std::wstring fullName;            // the path it was last saved to
    bool open = true;
    int nextSlideId = 256;
};

// The programmatic identifier the application answers to.
extern const wchar_t* const kApplicationId;

// Makes the application object for a programmatic identifier: CLASS_E_NOTREGISTERED (and no
// object) for any other identifier.
HRESULT createApplication(const std::wstring& programId, std::shared_ptr<IDispatch>& application);

// The base of the model's objects: members by name, each a property (get, put) or a method.
class AutomationObject : public IDispatch {
public:
    HRESULT getIDsOfNames(const std::wstring& name, std::int32_t& id) override;
    HRESULT invoke(std::int32_t id, int kind, const CallArguments& arguments, Variant* result) override;
    const std::wstring& typeName() const { return m_typeName; }
    const std::wstring& memberName(std::int32_t id) const;

protected:
    AutomationObject(std::wstring typeName, std::vector<std::wstring> members);
    // member: the index in the member list; arguments first parameter first.
    virtual HRESULT call(int member, int kind, const std::vector<Variant>& arguments, Variant* result) = 0;

private:
    std::wstring m_typeName;
    std::vector<std::wstring> m_members;
};

} // namespace bvxslides
