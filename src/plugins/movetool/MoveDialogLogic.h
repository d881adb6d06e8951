// What the move pane's three dialogs do, without their windows: the number rules of their
// edits and arrows, the unit conversion, and the typed motions (absolute position, translate,
// rotate) handed to a scene updater; and the pane's choice of the hints that concern them.
#pragma once

#include "MoveCommon.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace bvx {
class IHint;
class IUpdater;
}
namespace bvxsg {
class SCInfo;
}

namespace bvxmc {

class ISceneUpdator;

// Units of the unit lists: 0 mm, 1 cm, 2 m, 3 in, 4 ft.
enum UnitIndex : int { UNIT_MM = 0, UNIT_CM = 1, UNIT_M = 2, UNIT_IN = 3, UNIT_FT = 4 };
constexpr int kUnitCount = 5;
// Text ids of the units, in index order.
constexpr unsigned int kUnitTexts[kUnitCount] = {56, 57, 58, 59, 60};

// v from one unit index to another; an index outside the list counts as metres.
double convertLength(int from, int to, double v);
// The unit index of the model's length unit; -1 for other units and without a table.
int unitIndexOf(const bvxsg::SCInfo* info);
// Digits, at most one '.', and (when allowed) one '-' as the first character; "" passes.
bool isNumericText(const std::wstring& text, bool minusAllowed);
// v written locale-free with at least minDecimals decimals and four significant digits, so that
// a small amount in a large unit does not read as zero ("1500.000", "0.005000").
std::wstring valueText(double v, int minDecimals);
// The number at the start of text, read locale-free; 0 when there is none.
double numberOf(const std::wstring& text);

// The dialogs as the pane drives them.
class IMoveComponentUI
{
public:
    virtual ~IMoveComponentUI();
    // updater: where the dialog announces its motions (hint 17807); may be null.
    virtual void setDocument(const DocumentPtr& document, bvx::IUpdater* updater) = 0;
    virtual void refresh(const DocumentPtr& document) = 0;
    virtual void releaseUpdater() = 0;
};

// State shared by the three dialogs: the document, the updater of motions, whether the
// controls are enabled, and the window that shows the state (refreshed after each change).
class DialogLogic : public IMoveComponentUI
{
public:
    void releaseUpdater() override { m_updater.reset(); }

    bool enabled = false;
    // Shows the fields in the controls (set by the window).
    std::function<void()> show;
    const std::shared_ptr<ISceneUpdator>& updater() const { return m_updater; }

    // An edit's new text: taken when numeric and not empty; false when refused (the window
    // then shows the fields again and keeps the caret where it was).
    bool edit(std::wstring& field, const std::wstring& typed, bool minusAllowed);

protected:
    // The move table's usable state for typed motions: a selection, a component other than
    // the root carrying the triad, moves allowed and the move mode on. False, and usable
    // untouched, when a table is missing.
    bool readUsable(const DocumentPtr& document, bool& usable) const;
    void announce() const;
    void doShow() const
    {
        if (show)
            show();
    }

    DocumentPtr m_document;
    bvx::IUpdater* m_announce = nullptr;
    std::shared_ptr<ISceneUpdator> m_updater;
};

class PositionLogic : public DialogLogic
{
public:
    void setDocument(const DocumentPtr& document, bvx::IUpdater* updater) override;
    void refresh(const DocumentPtr& document) override;
    void unitChanged(int unit);
    void apply();
    // delta < 0: the up arrow (the value grows by 0.1), else down.
    void spin(int axis, int delta);
    void typed(int axis, const std::wstring& text) { edit(texts[size_t(axis)], text, true); }

    std::array<std::wstring, 3> texts{{L"0.000", L"0.000", L"0.000"}};
    Vec3 shownPosition;
    int unitIndex = 0;  // the unit of the texts and the list's selection (-1 none)

private:
    void showPosition(const Vec3& p);
};

class TranslateLogic : public DialogLogic
{
public:
    explicit TranslateLogic(PositionLogic* position) : m_position(position) {}
    void setDocument(const DocumentPtr& document, bvx::IUpdater* updater) override;
    void refresh(const DocumentPtr& document) override;
    void unitChanged(int unit);
    // Moves by the axis's amount, negated for minus.
    void translate(int axis, bool minus);
    void spin(int axis, int delta);
    void typed(int axis, const std::wstring& text);

    std::array<std::wstring, 3> texts{{L"5.0", L"5.0", L"5.0"}};
    std::array<double, 3> amounts{{5.0, 5.0, 5.0}};
    int unitIndex = 0;

private:
    void amountsFromTexts();
    PositionLogic* m_position;
};

class RotateLogic : public DialogLogic
{
public:
    void setDocument(const DocumentPtr& document, bvx::IUpdater* updater) override;
    void refresh(const DocumentPtr& document) override;
    // Turns by the axis's angle: the minus button by -angle degrees, the plus button by +angle.
    void rotate(int axis, bool plus);
    void spin(int axis, int delta);
    void typed(int axis, const std::wstring& text);
    static std::wstring angleText(float angle);

    std::array<float, 3> angles{{45.0f, 45.0f, 45.0f}};
    std::array<std::wstring, 3> texts{{L"45", L"45", L"45"}};
};

// The pane's part: which hints reach the dialogs and what they do there. collapse folds the
// translate and rotate groups (set by the window).
class MovePaneLogic
{
public:
    MovePaneLogic();
    void OnUpdate(bvx::IHint* hint);
    void refreshAll(const DocumentPtr& document);

    PositionLogic position;
    TranslateLogic translate;
    RotateLogic rotate;
    std::function<void()> collapse;
    DocumentPtr document;
};

} // namespace bvxmc
