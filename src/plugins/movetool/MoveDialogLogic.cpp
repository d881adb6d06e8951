/*
 * Turns typed numbers, arrow clicks and unit changes into translation and rotation matrices for a
 * scene updater. The pane receives hints and hands a displayed document to its three dialogs,
 * which build their updaters and stay disabled until a refresh finds the scene usable. Texts are
 * kept in the selected unit, while positions read from the scene and translations sent to it are
 * in metres. After a motion the dialog announces a moved hint, and the pane answers such a hint by
 * refreshing the dialogs. Setting a document must come first: without an updater the motion
 * methods return early.
 */
#include "MoveDialogLogic.h"

#include "datatools/QuantityText.h"
#include "datatools/TypedNumber.h"

#include "SCMoveComp.h"
#include "SceneUpdators.h"

#include "data/SCInfo.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "framework/HintCodes.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "framework/ui/Hint.h"
#include "math/MatrixUtils.h"
#include "rendermodel/Triad.h"
#include "triadtools/TriadUtility.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace bvxmc {

namespace {

typedef bvxmath::MatrixUtils MU;

// Indexed by the same axis number as the texts, amounts and angles, so the order x, y, z has to
// match theirs.
const Vec3 kAxes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};

// The factors are rounded and not exact inverses of those in toMetres: 1 in gives 0.0254 m and
// comes back as about 1.0000005 in.
double fromMetres(int to, double v)
{
    switch (to) {
    case UNIT_MM: return v * 1000.0;
    case UNIT_CM: return v * 100.0;
    case UNIT_IN: return v * 39.3701;
    case UNIT_FT: return v * 3.28084;
    default: return v;
    }
}

double toMetres(int from, double v)
{
    switch (from) {
    case UNIT_MM: return v * 0.001;
    case UNIT_CM: return v * 0.01;
    case UNIT_IN: return v * 0.0254;
    case UNIT_FT: return v * 0.3048;
    default: return v;
    }
}

bool validAxis(int axis) { return axis >= 0 && axis < 3; }

} // namespace

double convertLength(int from, int to, double v)
{
    // Equal units skip the trip through metres, so the value comes back bit for bit. Otherwise
    // 25.4 mm to inches goes 25.4 * 0.001 = 0.0254 m, then * 39.3701, about 1.0.
    if (from == to)
        return v;
    return fromMetres(to, from == UNIT_M ? v : toMetres(from, v));
}

int unitIndexOf(const bvxsg::SCInfo* info)
{
    // The -1 results are usable as a unit: convertLength takes any index outside the list as
    // metres.
    if (!info)
        return -1;
    switch (info->units) {
    case bvxsg::SCInfo::UNIT_METER: return UNIT_M;
    case bvxsg::SCInfo::UNIT_MILLIMETER: return UNIT_MM;
    case bvxsg::SCInfo::UNIT_CENTIMETER: return UNIT_CM;
    case bvxsg::SCInfo::UNIT_INCH: return UNIT_IN;
    case bvxsg::SCInfo::UNIT_FOOT: return UNIT_FT;
    default: return -1;
    }
}

// Accepts unfinished entries too, since it also judges text that is still being typed: "-" (when
// allowed) and "1e" both pass. numberOf has to cope with those.
bool isNumericText(const std::wstring& text, bool minusAllowed)
{
    // Digits, one decimal mark (the point or the user's own), an exponent after a digit.
    const wchar_t mark = bvxsgutils::userNumberMarks().decimal;
    bool dot = false, digit = false, exponent = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9') {
            digit = true;
            continue;
        }
        if ((c == L'.' || c == mark) && !dot && !exponent) {
            dot = true;
            continue;
        }
        if ((c == L'e' || c == L'E') && digit && !exponent) {
            exponent = true;
            continue;
        }
        // A sign counts here only directly after the exponent letter: "1e-3" passes, "1-3" does
        // not. This holds even when minusAllowed is false. An exponent needs an earlier digit, so
        // text[i - 1] always exists.
        if ((c == L'-' || c == L'+') && exponent && (text[i - 1] == L'e' || text[i - 1] == L'E'))
            continue;
        if (c == L'-' && minusAllowed && i == 0)
            continue;
        return false;
    }
    return true;
}

std::wstring valueText(double v, int minDecimals) { return bvxsgutils::quantity::number(v, minDecimals); }

double numberOf(const std::wstring& text)
{
    // A whole number in the user's locale or the "C" locale; else as the C library reads it in
    // the "C" locale: the longest number at the start.
    if (const auto typed = bvxsgutils::readTypedNumber(text).value)
        return *typed;
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    // Empty text or a lone "-" holds no number, so extraction fails and the result is 0.
    if (!(in >> v))
        return 0.0;
    return v;
}

IMoveComponentUI::~IMoveComponentUI() = default;

// --- DialogLogic -------------------------------------------------------------------------------

bool DialogLogic::edit(std::wstring& field, const std::wstring& typed, bool minusAllowed)
{
    if (!isNumericText(typed, minusAllowed))
        return false;
    // Empty text is accepted but not stored: clearing an edit that held "5.0" leaves 5.0 in force
    // for the next motion.
    if (!typed.empty())
        field = typed;
    return true;
}

bool DialogLogic::readUsable(const DocumentPtr& document, bool& usable) const
{
    const auto rt = schema<bvxsg::SCSceneRT>(document);
    const auto info = schema<bvxsg::SCInfo>(document);
    const auto move = schema<SCMoveComp>(document);
    if (!rt || !info || !move)
        return false;
    // Kept apart from the return value: false from the function means a table is missing and the
    // callers leave their controls as they are, while usable false makes them disable the
    // controls. A true value also guarantees that the selection has a first node.
    usable = !rt->selection.nodes.empty() && info->rootNode != move->current && isMoveAllowed(document) &&
             move->active;
    return true;
}

void DialogLogic::announce() const
{
    // The announcer is a plain pointer that this class does not own, and null just means nobody is
    // told. Callers announce after the motion has been handed over, so listeners refresh from the
    // scene as it is then.
    if (!m_announce)
        return;
    bvxui::Hint hint(kComponentMoved, m_document);
    m_announce->update(&hint);
}

// --- PositionLogic ----------------------------------------------------------------------------

void PositionLogic::setDocument(const DocumentPtr& document, bvx::IUpdater* updater)
{
    m_document = document;
    m_announce = updater;
    m_updater = std::make_shared<SceneUIUpdator>(document, true);
    unitIndex = unitIndexOf(schema<bvxsg::SCInfo>(document).get());
    enabled = false;
    doShow();
}

void PositionLogic::showPosition(const Vec3& p)
{
    // The baseline is read back from the rounded text: 1.23456 shows as "1.235" and the baseline
    // becomes 1.235, so an untouched field yields a difference of exactly 0.
    for (unsigned char a = 0; a < 3; ++a) {
        texts[a] = valueText(p[a], 3);
        // What the texts say, so that Apply with unchanged texts moves nothing.
        shownPosition[a] = float(numberOf(texts[a]));
    }
    doShow();
}

void PositionLogic::refresh(const DocumentPtr& document)
{
    bool usable = false;
    if (!schema<bvxgl::SCTriad>(document) || !readUsable(document, usable))
        return;
    Vec3 p(0, 0, 0);
    if (usable) {
        const auto triads = schema<bvxgl::SCTriad>(document);
        // The triad's own position wins; without a triad the location comes from the first
        // selected node, and the origin stands in if that lookup fails.
        if (triads->triad) {
            p = triads->triad->position;
        } else {
            const auto rt = schema<bvxsg::SCSceneRT>(document);
            if (!bvxglutils::TriadUtility::getTriadLocation(document, rt->selection.nodes.getValue(0), p))
                p = Vec3(0, 0, 0);
        }
        for (unsigned char a = 0; a < 3; ++a) {
            // Rounding noise reads as zero; a part half a millimetre off the axis does not.
            if (std::fabs(p[a]) <= 1e-7f)
                p[a] = 0.0f;
            // Converted only after the noise test, so the threshold is in metres whatever unit is
            // shown. An unusable scene skips this block and shows zeros, which read the same in
            // every unit.
            p[a] = float(convertLength(UNIT_M, unitIndex, p[a]));
        }
    }
    enabled = usable;
    showPosition(p);
}

void PositionLogic::unitChanged(int unit)
{
    Vec3 p;
    for (unsigned char a = 0; a < 3; ++a)
        p[a] = float(convertLength(unitIndex, unit, float(numberOf(texts[a]))));
    unitIndex = unit;
    showPosition(p);
}

void PositionLogic::apply()
{
    if (!m_updater)
        return;
    Vec3 d;
    for (unsigned char a = 0; a < 3; ++a) {
        const float p = float(numberOf(texts[a]));
        // Only the change since the shown position is sent: shown 10 and typed 12.5 in mm gives
        // 2.5, a move of 0.0025 m. Storing the new baseline on the next line keeps a second Apply
        // from repeating the move.
        d[a] = float(convertLength(unitIndex, UNIT_M, p - shownPosition[a]));
        shownPosition[a] = p;
    }
    m_updater->update(MU::createTranslation(d));
    announce();
}

void PositionLogic::spin(int axis, int delta)
{
    if (!validAxis(axis))
        return;
    // Changes the text alone. The baseline stays, so the step moves the component only when apply
    // runs.
    float v = float(numberOf(texts[size_t(axis)]));
    v = delta < 0 ? v + 0.1f : v - 0.1f;
    texts[size_t(axis)] = valueText(v, 3);
    doShow();
}

// --- TranslateLogic ---------------------------------------------------------------------------

void TranslateLogic::amountsFromTexts()
{
    // The texts are the source and the amounts follow them, at single precision: "5.1" becomes
    // about 5.0999999.
    for (size_t a = 0; a < 3; ++a)
        amounts[a] = double(float(numberOf(texts[a])));
}

void TranslateLogic::setDocument(const DocumentPtr& document, bvx::IUpdater* updater)
{
    m_document = document;
    m_announce = updater;
    m_updater = std::make_shared<SceneUIUpdator>(document, true);
    unitIndex = unitIndexOf(schema<bvxsg::SCInfo>(document).get());
    texts = {{L"5.0", L"5.0", L"5.0"}};
    amountsFromTexts();
    enabled = false;
    doShow();
}

void TranslateLogic::refresh(const DocumentPtr& document)
{
    bool usable = false;
    if (!readUsable(document, usable))
        return;
    enabled = usable;
    doShow();
}

void TranslateLogic::unitChanged(int unit)
{
    amountsFromTexts();
    for (size_t a = 0; a < 3; ++a)
        texts[a] = valueText(convertLength(unitIndex, unit, amounts[a]), 1);
    unitIndex = unit;
    // Reads the rounded texts back, so that the next motion uses the number on show and not the
    // unrounded conversion.
    amountsFromTexts();
    doShow();
}

void TranslateLogic::typed(int axis, const std::wstring& text)
{
    // Minus is refused because the direction comes from the button pressed, not from the text.
    if (validAxis(axis) && edit(texts[size_t(axis)], text, false))
        amountsFromTexts();
}

void TranslateLogic::translate(int axis, bool minus)
{
    amountsFromTexts();
    if (!m_updater || !m_position || !validAxis(axis))
        return;
    // With 5.0 mm on axis 0 and minus set, a is -0.005 and the translation is (-0.005, 0, 0).
    const double a = convertLength(unitIndex, UNIT_M, minus ? -amounts[size_t(axis)] : amounts[size_t(axis)]);
    const Vec3& u = kAxes[axis];
    m_updater->update(MU::createTranslation(Vec3(u[0] * float(a), u[1] * float(a), u[2] * float(a))));
    // Refreshed directly, so the position fields are updated even when there is no announcer; it
    // comes after the motion because it reads the location from the scene.
    m_position->refresh(m_document);
    announce();
}

void TranslateLogic::spin(int axis, int delta)
{
    if (!validAxis(axis))
        return;
    amountsFromTexts();
    double& v = amounts[size_t(axis)];
    if (delta < 0)
        v += 1.0;
    else if (v >= 1.0)
        v -= 1.0;
    texts[size_t(axis)] = valueText(v, 1);
    amountsFromTexts();
    doShow();
}

// --- RotateLogic ------------------------------------------------------------------------------

std::wstring RotateLogic::angleText(float angle)
{
    // The classic locale keeps the user's decimal mark and digit grouping out of the text; 45.0f
    // is written as "45".
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << angle;
    return out.str();
}

void RotateLogic::setDocument(const DocumentPtr& document, bvx::IUpdater* updater)
{
    m_document = document;
    m_announce = updater;
    m_updater = std::make_shared<SceneUIUpdator>(document, false);
    for (size_t a = 0; a < 3; ++a) {
        angles[a] = 45.0f;
        texts[a] = angleText(angles[a]);
    }
    enabled = false;
    doShow();
}

void RotateLogic::refresh(const DocumentPtr& document)
{
    bool usable = false;
    if (!readUsable(document, usable))
        return;
    enabled = usable;
    doShow();
}

void RotateLogic::typed(int axis, const std::wstring& text)
{
    // rotate reads the angles and never the texts, so each accepted edit has to update the angle
    // here.
    if (validAxis(axis) && edit(texts[size_t(axis)], text, false))
        angles[size_t(axis)] = float(numberOf(texts[size_t(axis)]));
}

void RotateLogic::rotate(int axis, bool plus)
{
    if (!m_updater || !validAxis(axis))
        return;
    // The two negations cancel for plus: 45 gives -45 * pi / -180, about +0.785 rad; minus gives
    // about -0.785. Changing one sign alone would swap the buttons.
    const float angle = plus ? -angles[size_t(axis)] : angles[size_t(axis)];
    m_updater->update(MU::createRotation(angle * 3.1415927f / -180.0f, kAxes[axis]));
    announce();
}

void RotateLogic::spin(int axis, int delta)
{
    if (!validAxis(axis))
        return;
    float& v = angles[size_t(axis)];
    if (delta < 0)
        v += 1.0f;
    else if (v >= 1.0f)
        v -= 1.0f;
    texts[size_t(axis)] = angleText(v);
    doShow();
}

// --- MovePaneLogic ----------------------------------------------------------------------------

MovePaneLogic::MovePaneLogic() : translate(&position) {}

namespace {

bool hasScene(const DocumentPtr& d)
{
    return schema<bvxsg::SCScene>(d) || schema<bvxsg::SCSceneRes>(d);
}

// Where the dialogs announce their motions: the updater of the hint's frame, else the
// document itself when it is one (the program's document is).
bvx::IUpdater* announcerOf(bvx::IHint* hint, const DocumentPtr& d)
{
    // The raw pointer outlives the local shared one, so the frame has to keep its updater alive
    // for as long as the dialogs announce through it.
    if (const auto frame = hint->getFrame())
        if (const auto updater = frame->getUpdater())
            return updater.get();
    // Null when the document is no updater; the dialogs then move things without announcing.
    return dynamic_cast<bvx::IUpdater*>(d.get());
}

} // namespace

void MovePaneLogic::OnUpdate(bvx::IHint* hint)
{
    if (!hint)
        return;
    IMoveComponentUI* const dialogs[3] = {&position, &translate, &rotate};
    switch (hint->getType()) {
    case bvx::HINT_DOCUMENT_DISPLAYED:
    case bvx::HINT_NEW_DOCUMENT:
    case bvx::HINT_DISPLAY_FIT: {
        const DocumentPtr d = hint->getDocument();
        // A document without a scene is ignored, and the pane keeps the one it had.
        if (!hasScene(d))
            return;
        document = d;
        // New-document and fit hints only record the document. The dialogs are set up, and their
        // amounts and angles reset, when it is displayed.
        if (hint->getType() != bvx::HINT_DOCUMENT_DISPLAYED)
            return;
        if (collapse)
            collapse();
        bvx::IUpdater* updater = announcerOf(hint, d);
        for (IMoveComponentUI* dialog : dialogs)
            dialog->setDocument(d, updater);
        break;
    }
    // Uses the hint's document rather than the stored one.
    case bvx::HINT_VISIBILITY_CHANGED:
    case kComponentMoved:
        for (IMoveComponentUI* dialog : dialogs)
            dialog->refresh(hint->getDocument());
        break;
    case bvx::HINT_BEFORE_OPEN:
        // Passed on here, so that the dialogs let go of the document before it is replaced.
        for (IMoveComponentUI* dialog : dialogs)
            dialog->releaseUpdater();
        break;
    default: break;
    }
}

// Each dialog checks the tables it needs itself: without a triad table the position stays as it
// was while the other two can still refresh.
void MovePaneLogic::refreshAll(const DocumentPtr& d)
{
    position.refresh(d);
    translate.refresh(d);
    rotate.refresh(d);
}

} // namespace bvxmc
