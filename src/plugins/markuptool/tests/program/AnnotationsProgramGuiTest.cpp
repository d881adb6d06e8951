// The GD&T annotations and sketches of the Tools category's Markup panel in the running program
// on the sample assembly, made with the pointer and the keys as a user makes them: Balloon,
// Datum Feature, Datum Target and Gtol each a click on the model, a click where the annotation
// goes and its dialog answered; Circle and Rectangle each a press, a drag and the release. Each is then
// dragged by its label or line with the button held and edited by a double click (the
// annotations' dialogs again), the document saved as JT and the written file opened again, with
// the six annotations in the model view they were filed in. Saves annotations_program_*.png
// after each step. With the touch tool loaded, a finger makes a balloon and a circle the same
// way while the view neither pans nor turns under it.
#include "app/window/tests/gui/FrameTestSupport.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "app/core/BvxsDoc.h"
#include "app/core/DocManager.h"
#include "app/core/FilterStrings.h"
#include "app/window/BvxsView.h"
#include "app/window/MainFrame.h"
#include "app/window/ViewInput.h"
#include "data/PMIRecords.h"
#include "data/Polyline.h"
#include "data/SCPmi.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "datatools/BBoxUtils.h"
#include "math/MatrixUtils.h"
#include "platform/TextCodec.h"
#include "renderer/manip/InputFlags.h"
#include "rendermodel/Camera.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCRenderer.h"
#include "testsupport/gui/Clicks.h"
#include "testsupport/gui/Hand.h"
#include "testsupport/gui/Pointing.h"
#include "testsupport/gui/Ribbon.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using guitest::pumpFor;
using guitest::pumpUntil;
using Vec3 = bvxmath::Tuple<float, 3>;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";
constexpr size_t kTools = 3;

// The Tools category's Markup panel: Add View, Add Section, Text With Leader, Note, Dimension,
// then the annotations.
enum Element { BALLOON = 5, DATUM_FEATURE, DATUM_TARGET, GTOL, CIRCLE, RECTANGLE };

// The annotation kinds of the markup records.
constexpr int kBalloon = 4096 + 2, kDatumFeature = 4096 + 4, kDatumTarget = 4096 + 5, kFrame = 4096 + 8,
              kCircle = 4096 + 16, kRectangle = 4096 + 17;

class AnnotationsProgramGui : public guitest::ProgramTest {
protected:
    BvxsDoc& doc() { return m_app->core().document(); }
    wxWindow* view() { return m_frame->view(); }
    std::shared_ptr<bvxgl::SCMarkup> markup() { return bvx::schema<bvxgl::SCMarkup>(doc()); }
    void step(const std::string& name) { shot("annotations_program_" + name); }
    wxPoint at(double fx, double fy)
    {
        const wxSize size = view()->GetClientSize();
        return wxPoint(int(fx * size.x), int(fy * size.y));
    }
    // A point of the view whose hover finds a face of the model, near the given fractions.
    wxPoint facePoint(double fx, double fy)
    {
        const auto table = markup();
        for (int dy = 0; dy <= 40; dy += 8)
            for (int dx = 0; dx <= 40; dx += 8) {
                const wxPoint p = at(fx, fy) + wxPoint(dx, dy);
                m_hand.hover(view(), p);
                if (table->secondSelection.size() == 1 && int(table->secondSelection.getValue(0).first) == 4)
                    return p;
            }
        return wxPoint(-1, -1);
    }
    // Presses the panel's element until the status bar tells its first step.
    void press(int element, const wxString& name)
    {
        ASSERT_EQ(bvxtest::pressElementUntil(m_hand, m_frame->ribbon(), kTools, "Markup", element,
                                             [&] { return statusText().StartsWith(name + ":"); }),
                  "")
            << statusText();
    }
    // A click with the pointer where `at` is, the dialog titled `title` answered by `answer`
    // (which clicks OK) when it opens.
    void clickAnswering(const wxPoint& where, const wxString& title,
                        const std::function<void(wxDialog*)>& answer)
    {
        bvxtest::WhenDialogShown driver([title] { return bvxtest::openDialog(title); }, answer);
        m_hand.hover(view(), where);
        m_hand.click();
        ASSERT_TRUE(pumpUntil([&] { return driver.done; }, 10000)) << "no dialog " << title;
        pumpFor(300);
    }
    void ok(wxDialog* dialog)
    {
        auto* button = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        ASSERT_TRUE(button);
        m_hand.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }
    // Clicks into the text control and types text over what it holds.
    void typeInto(wxTextCtrl* field, const std::string& text)
    {
        ASSERT_TRUE(field);
        m_hand.click(field, wxPoint(field->GetSize().x / 2, field->GetSize().y / 2));
        m_hand.key('A', wxMOD_CONTROL);
        m_hand.type(text);
    }
    wxTextCtrl* multiLine(wxDialog* dialog)
    {
        for (wxTextCtrl* t : bvxtest::windowsBelow<wxTextCtrl>(dialog))
            if (t->IsMultiLine())
                return t;
        return nullptr;
    }
    // The tolerance dialog's list of that id set to the entry, as a choice of the user's.
    void choose(wxDialog* dialog, int id, int entry)
    {
        auto* list = dynamic_cast<wxChoice*>(dialog->FindWindow(id));
        ASSERT_TRUE(list);
        list->SetSelection(entry);
        wxCommandEvent chosen(wxEVT_CHOICE, id);
        chosen.SetEventObject(list);
        chosen.SetInt(entry);
        list->GetEventHandler()->ProcessEvent(chosen);
    }
    // The newest markup record, once the count grew past before.
    std::shared_ptr<bvxgl::MeasureRT> filedAfter(size_t before)
    {
        const auto table = markup();
        if (!pumpUntil([&] { return table->markups.size() > before; }, 3000))
            return nullptr;
        return table->markups.back();
    }
    // Where the pointer takes a stored annotation: the middle of its first text, else its
    // first line point; in the view's client pixels.
    wxPoint handleOf(const bvxgl::MeasureRT& record)
    {
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(doc());
        Vec3 p;
        if (!record.m_texts.empty()) {
            const bvxsg::Text& t = record.m_texts.front();
            p = bvxmath::MatrixUtils::transformPoint(t.placement, Vec3(t.width / 2, t.height / 2, 0));
        } else if (record.m_polyline && !record.m_polyline->points.empty()) {
            p = record.m_polyline->points.front();
        }
        return bvxtest::pixelOf(renderer->camera, p);
    }
    // A double click with the pointer where it is: the four events sent together, so that a
    // busy machine does not take them apart past the double-click time.
    void doubleClick()
    {
        wxUIActionSimulator input;
        input.MouseDown();
        input.MouseUp();
        input.MouseDown();
        input.MouseUp();
        pumpFor(300);
    }

    bvxtest::Hand m_hand;
};

// The program with the touch tool loaded. A finger reaches the view as the window system gives
// it: mouse events marked as made from touch, walked through the view's manipulators as the
// view walks them, and the toolkit's pan and zoom gestures sent to the view window.
class FingerProgramGui : public AnnotationsProgramGui, private bvxview::IInputTarget {
protected:
    void SetUp() override { setenv("BRIMVEX_TOUCH", "1", 1); }
    void TearDown() override
    {
        unsetenv("BRIMVEX_TOUCH");
        AnnotationsProgramGui::TearDown();
    }
    void press(const wxPoint& p) { finger(bvxview::ViewInput::Button::Down, p); }
    void lift(const wxPoint& p) { finger(bvxview::ViewInput::Button::Up, p); }
    void tap(const wxPoint& p)
    {
        press(p);
        lift(p);
    }
    // The finger moved to p: the motion, then the pan gesture the toolkit makes of it.
    void slide(const wxPoint& from, const wxPoint& to)
    {
        m_frame->view()->activateContext();
        m_input.motion(bvxgl::KEYFLAG_TOUCH | bvxgl::KEYFLAG_LBUTTON, to.x, to.y);
        wxPanGestureEvent pan(view()->GetId());
        pan.SetPosition(to);
        pan.SetDelta(to - from);
        pan.SetGestureStart(false);
        send(pan);
    }
    void pinch(const wxPoint& at, double factor)
    {
        wxZoomGestureEvent zoom(view()->GetId());
        zoom.SetPosition(at);
        zoom.SetGestureStart(true);
        zoom.SetZoomFactor(1.0);
        send(zoom);
        zoom.SetGestureStart(false);
        zoom.SetZoomFactor(factor);
        send(zoom);
    }
    std::vector<float> camera()
    {
        const auto renderer = bvx::schema<bvxgl::SCRenderer>(doc());
        std::vector<float> m;
        for (const auto* matrix : {&renderer->camera->projection(), &renderer->camera->modelView()})
            for (int i = 0; i < 16; ++i)
                m.push_back((*matrix)[i]);
        return m;
    }
    static bool same(const std::vector<float>& a, const std::vector<float>& b)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (std::abs(a[i] - b[i]) > 1e-4f * (1.0f + std::abs(a[i])))
                return false;
        return a.size() == b.size();
    }

private:
    void finger(bvxview::ViewInput::Button kind, const wxPoint& p)
    {
        m_frame->view()->activateContext();
        const unsigned int held = kind == bvxview::ViewInput::Button::Down ? bvxgl::KEYFLAG_LBUTTON : 0u;
        m_input.button(kind, bvxgl::KEYFLAG_TOUCH | held, bvxgl::BUTTON_LEFT, p.x, p.y);
        pumpFor(100);
    }
    void send(wxEvent& e)
    {
        e.SetEventObject(view());
        view()->GetEventHandler()->ProcessEvent(e);
        pumpFor(50);
    }
    std::shared_ptr<bvxgl::SCRenderer> renderer() const override
    {
        return bvx::schema<bvxgl::SCRenderer>(m_app->core().document());
    }
    bool hasDocument() const override { return true; }
    bool busy() const override { return false; }
    void invalidateCanvases() override { m_frame->view()->requestRedraw(); }
    void repaintView() override { m_frame->view()->Refresh(); }
    void repaintMainWindow() override { }
    void showWaitCursor() override { }

    bvxview::ViewInput m_input{*this};
};

// The face a PMI refers to: its node's name and its box in the node's frame; empty name for
// none.
struct FaceOf {
    int face = -1;
    std::wstring node;
    bvxsg::BBox box;
};
FaceOf faceOf(BvxsDoc& doc, int pmiKey)
{
    const auto pmi = bvx::schema<bvxsg::SCPmi>(doc);
    auto topo = bvx::schema<bvxsg::SCSceneTopo>(doc);
    auto res = bvx::schema<bvxsg::SCSceneRes>(doc);
    FaceOf out;
    if (!pmi || !topo || !res || pmiKey >= pmi->pmiFaces.size() || pmi->pmiFaces.getValue(pmiKey).size() != 1)
        return out;
    const int face = pmi->pmiFaces.getValue(pmiKey).front();
    if (face < 0 || face >= topo->faceNodes.size() || topo->faceNodes.getValue(face).empty())
        return out;
    out.face = face;
    out.node = topo->nodes.getValue(topo->faceNodes.getValue(face).front()).name();
    out.box = bvxsgutils::BBoxUtils::getFaceBoundingBox(res, topo, face);
    return out;
}

std::wstring textsOf(const bvxgl::MeasureRT& record)
{
    std::wstring all;
    for (const bvxsg::Text& t : record.m_texts)
        all += std::wstring(t.get()) + L"|";
    return all;
}

} // namespace

TEST_F(AnnotationsProgramGui, SixAnnotationsMadeDraggedEditedAndSavedAsJt)
{
    ASSERT_NO_FATAL_FAILURE(startWide(kSample));
    m_frame->Raise();
    const auto table = markup();
    const auto pmi = bvx::schema<bvxsg::SCPmi>(doc());
    ASSERT_TRUE(table && pmi);

    struct Made {
        int kind;
        std::shared_ptr<bvxgl::MeasureRT> record;
    };
    std::vector<Made> made;
    wxPoint plate;
    {
        SCOPED_TRACE("Balloon");
        ASSERT_NO_FATAL_FAILURE(press(BALLOON, "Balloon"));
        // The top of the base plate, as the dimension of the review test picks it.
        plate = facePoint(0.34, 0.64);
        ASSERT_NE(plate, wxPoint(-1, -1)) << "no face under the pointer";
        m_hand.hover(view(), plate);
        m_hand.click();
        EXPECT_EQ(table->firstSelection.size(), 1) << "the face was not picked";
        EXPECT_TRUE(statusText().Contains("where it goes")) << statusText();
        const size_t before = table->markups.size();
        ASSERT_NO_FATAL_FAILURE(clickAnswering(at(0.18, 0.3), "Add Markup", [&](wxDialog* d) {
            typeInto(multiLine(d), "1");
            ok(d);
        }));
        made.push_back({kBalloon, filedAfter(before)});
        step("balloon");
    }
    {
        SCOPED_TRACE("Datum Feature");
        ASSERT_NO_FATAL_FAILURE(press(DATUM_FEATURE, "Datum Feature"));
        m_hand.hover(view(), plate);
        m_hand.click();
        const size_t before = table->markups.size();
        ASSERT_NO_FATAL_FAILURE(clickAnswering(at(0.42, 0.25), "Add Datum Feature", [&](wxDialog* d) {
            typeInto(dynamic_cast<wxTextCtrl*>(d->FindWindow(1010)), "A");
            ok(d);
        }));
        made.push_back({kDatumFeature, filedAfter(before)});
        step("datum_feature");
    }
    {
        SCOPED_TRACE("Datum Target");
        ASSERT_NO_FATAL_FAILURE(press(DATUM_TARGET, "Datum Target"));
        m_hand.hover(view(), plate);
        m_hand.click();
        const size_t before = table->markups.size();
        ASSERT_NO_FATAL_FAILURE(clickAnswering(at(0.7, 0.25), "Add Datum Target", [&](wxDialog* d) {
            typeInto(dynamic_cast<wxTextCtrl*>(d->FindWindow(1010)), "B");
            ok(d);
        }));
        made.push_back({kDatumTarget, filedAfter(before)});
        step("datum_target");
    }
    {
        SCOPED_TRACE("Gtol");
        ASSERT_NO_FATAL_FAILURE(press(GTOL, "Gtol"));
        m_hand.hover(view(), plate);
        m_hand.click();
        const size_t before = table->markups.size();
        ASSERT_NO_FATAL_FAILURE(clickAnswering(at(0.72, 0.5), "Add Gtol", [&](wxDialog* d) {
            choose(d, 1013, 12); // position
            typeInto(dynamic_cast<wxTextCtrl*>(d->FindWindow(1016)), "0.1");
            ok(d);
        }));
        made.push_back({kFrame, filedAfter(before)});
        step("feature_control_frame");
    }
    {
        SCOPED_TRACE("Circle");
        ASSERT_NO_FATAL_FAILURE(press(CIRCLE, "Circle"));
        const size_t before = table->markups.size();
        m_hand.drag(view(), at(0.15, 0.75), at(0.2, 0.75));
        made.push_back({kCircle, filedAfter(before)});
        step("circle");
    }
    {
        SCOPED_TRACE("Rectangle");
        ASSERT_NO_FATAL_FAILURE(press(RECTANGLE, "Rectangle"));
        const size_t before = table->markups.size();
        m_hand.drag(view(), at(0.6, 0.74), at(0.7, 0.86));
        made.push_back({kRectangle, filedAfter(before)});
        step("rectangle");
    }
    m_hand.key(WXK_ESCAPE);
    EXPECT_TRUE(statusText().empty() || !statusText().Contains(":")) << statusText();
    for (const Made& m : made) {
        ASSERT_TRUE(m.record) << "annotation of kind " << m.kind << " not filed";
        EXPECT_EQ(int(m.record->type), m.kind);
    }
    ASSERT_EQ(table->markupsByPmi.size(), 6u);
    const auto views = bvx::schema<bvxsg::SCView>(doc());
    ASSERT_TRUE(views && views->viewValue2 >= 0) << "no model view was made";
    const int filedIn = views->viewValue2;
    for (const auto& entry : table->markupsByPmi) {
        const std::vector<int>& listed = pmi->viewPmis.getValue(filedIn);
        EXPECT_NE(std::find(listed.begin(), listed.end(), entry.first), listed.end())
            << "PMI " << entry.first << " is not in the model view";
    }
    const int pmis = pmi->pmis.size();

    for (const Made& m : made) {
        SCOPED_TRACE("drag of kind " + std::to_string(m.kind));
        const wxPoint from = handleOf(*m.record);
        const wxPoint by(36, 24);
        pumpFor(600); // past the double-click time of the click before
        m_hand.drag(view(), from, from + by, 8);
        const wxPoint moved = handleOf(*m.record) - from;
        EXPECT_LT(std::abs(moved.x - by.x) + std::abs(moved.y - by.y), 16)
            << "went by " << moved.x << ", " << moved.y;
        EXPECT_FALSE(m.record->preview) << "still being moved";
        EXPECT_TRUE(table->firstSelection.empty()) << "the release did not drop it";
    }
    EXPECT_EQ(pmi->pmis.size(), pmis) << "a drag filed the annotation again";
    step("dragged");

    struct Edit {
        size_t index;
        const char* title;
        std::function<void(wxDialog*)> answer;
        const wchar_t* shows;
    };
    // The dialogs open with what was answered before; the field changed, OK pressed.
    auto setText = [](wxDialog* d, int id, const char* text) {
        wxTextCtrl* field = id == -1 ? nullptr : dynamic_cast<wxTextCtrl*>(d->FindWindow(id));
        if (id == -1)
            for (wxTextCtrl* t : bvxtest::windowsBelow<wxTextCtrl>(d))
                if (t->IsMultiLine())
                    field = t;
        ASSERT_TRUE(field);
        field->SetValue(text);
    };
    const std::vector<Edit> edits = {
        {0, "Edit Markup",
         [&](wxDialog* d) {
             setText(d, -1, "7");
             ok(d);
         },
         L"7|"},
        {1, "Add Datum Feature",
         [&](wxDialog* d) {
             setText(d, 1010, "C");
             ok(d);
         },
         L"C|"},
        {2, "Add Datum Target",
         [&](wxDialog* d) {
             setText(d, 1010, "D");
             ok(d);
         },
         L"0.0|D|"},
        {3, "Add Gtol",
         [&](wxDialog* d) {
             choose(d, 1013, 2);
             ok(d);
         },
         L"\u23E5|0.1|"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.title);
        const auto& record = made[e.index].record;
        pumpFor(600);
        bvxtest::WhenDialogShown driver([&] { return bvxtest::openDialog(e.title); }, e.answer);
        m_hand.hover(view(), handleOf(*record));
        doubleClick();
        if (!pumpUntil([&] { return driver.done; }, 10000)) {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* other = dynamic_cast<wxDialog*>(w))
                    if (other->IsShown() && other->IsModal()) {
                        ADD_FAILURE() << "the dialog " << other->GetTitle() << " opened instead";
                        other->EndModal(wxID_CANCEL);
                    }
            FAIL() << "no dialog";
        }
        pumpFor(300);
        EXPECT_EQ(textsOf(*record), e.shows);
    }
    // A sketch's double click lets its size follow the pointer until a click.
    for (size_t i : {size_t(4), size_t(5)}) {
        SCOPED_TRACE("re-shaping kind " + std::to_string(made[i].kind));
        const auto& record = made[i].record;
        const std::vector<Vec3> before = record->m_polyline->points;
        const wxPoint handle = handleOf(*record);
        pumpFor(600);
        m_hand.hover(view(), handle);
        doubleClick();
        m_hand.hover(view(), handle + wxPoint(30, 20));
        m_hand.click();
        float change = 0.0f;
        for (size_t k = 0; k < before.size() && k < record->m_polyline->points.size(); ++k)
            for (int c = 0; c < 3; ++c)
                change += std::abs(record->m_polyline->points[k][c] - before[k][c]);
        EXPECT_TRUE(change > 0.0f || before.size() != record->m_polyline->points.size())
            << "the sketch kept its shape";
        EXPECT_TRUE(table->firstSelection.empty());
    }
    EXPECT_EQ(pmi->pmis.size(), pmis) << "an edit filed the annotation again";
    step("edited");

    // Saved as JT, the written file opened again; the four annotations that picked the plate
    // are tied to its face.
    std::map<std::wstring, int> names;
    std::map<std::wstring, FaceOf> faces;
    for (const auto& entry : table->markupsByPmi) {
        const std::wstring name = pmi->pmis.getValue(entry.first)->name();
        names[name] = 0;
        const FaceOf face = faceOf(doc(), entry.first);
        if (!face.node.empty())
            faces[name] = face;
    }
    EXPECT_EQ(faces.size(), 4u) << "not every annotation that picked the plate refers to its face";
    const std::wstring viewName = pmi->views.getValue(filedIn)->name();
    const fs::path copy = fs::path(::testing::TempDir()) / "annotations.jt";
    std::error_code gone;
    fs::remove(copy, gone);
    const int jt =
        guitest::filterOf(DocManager::toToolkitFilter(m_app->core().GetFilterRecord()->exportFilter), L"jt");
    ASSERT_GE(jt, 0) << "no JT exporter";
    m_frame->dialogs().chooseFile = [&](wxWindow*, const bvxview::FileRequest& request) {
        bvxview::FileAnswer answer;
        answer.ok = true;
        answer.paths = {bvxsys::fromUtf8(copy.string())};
        answer.filterIndex = request.kind == bvxview::FileRequest::Save ? jt : 0;
        return answer;
    };
    ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 1), ""); // Save Copy As
    ASSERT_TRUE(
        pumpUntil([&] { return fs::exists(copy) && !loading() && statusText().Contains("saved"); }, 30000))
        << statusText();
    ASSERT_FALSE(doc().IsModified());
    ASSERT_EQ(bvxtest::pressElement(m_hand, m_frame->ribbon(), 0, "File", 0), ""); // Open
    ASSERT_TRUE(pumpUntil([&] { return !loading() && statusText().Contains("annotations.jt"); }, 60000))
        << statusText();
    pumpFor(500);
    step("reopened");

    const auto read = bvx::schema<bvxsg::SCPmi>(doc());
    const auto rt = bvx::schema<bvxsg::SCSceneRT>(doc());
    ASSERT_TRUE(read && rt);
    int view = -1;
    for (int v = 0; v < read->views.size(); ++v)
        if (read->views.getValue(v) && std::wstring(read->views.getValue(v)->name()) == viewName)
            view = v;
    ASSERT_GE(view, 0) << "the model view is not in the file read back";
    // The model view switched on by its box in the Model Views pane.
    {
        wxWindow* pane = guitest::showTab(m_hand, *m_frame, "Model Views");
        ASSERT_TRUE(pane) << "the Model Views tab did not come forward";
        auto* tree = dynamic_cast<wxTreeCtrl*>(pane);
        const std::vector<wxTreeCtrl*> trees = bvxtest::windowsBelow<wxTreeCtrl>(pane);
        if (!tree && !trees.empty())
            tree = trees.front();
        ASSERT_TRUE(tree);
        const wxTreeItemId item = bvxtest::findTreeItem(tree, tree->GetRootItem(), wxString(viewName));
        ASSERT_TRUE(item.IsOk()) << "no row for the view";
        tree->EnsureVisible(item);
        pumpFor(100);
        const wxPoint box = bvxtest::stateImagePoint(tree, item);
        ASSERT_GE(box.x, 0) << "no check box on the view's row";
        const auto views = bvx::schema<bvxsg::SCView>(doc());
        ASSERT_TRUE(views);
        m_hand.click(tree, box);
        ASSERT_TRUE(pumpUntil([&] { return views->viewValue2 == view; }, 3000))
            << "the view was not switched on";
        pumpFor(500);
        step("view_on");
    }
    for (int k = 0; k < read->pmis.size(); ++k) {
        const auto& record = read->pmis.getValue(k);
        if (!record || !names.count(record->name()))
            continue;
        ++names[record->name()];

        const std::vector<int>& listed = read->viewPmis.getValue(view);
        EXPECT_NE(std::find(listed.begin(), listed.end(), k), listed.end())
            << "not in its view: " << record->name();
        EXPECT_TRUE(k < int(rt->visibility.pmiVisible.size()) && rt->visibility.pmiVisible[size_t(k)])
            << "not shown: " << record->name();
        EXPECT_TRUE(k < read->pmiPolylines.size() && !read->pmiPolylines.getValue(k).empty())
            << "no lines: " << record->name();
        const auto picked = faces.find(record->name());
        if (picked == faces.end())
            continue;
        // The same face: of the node of that name, where it was.
        const FaceOf back = faceOf(doc(), k);
        EXPECT_EQ(back.node, picked->second.node) << "not tied to the face it picked: " << record->name();
        if (back.node == picked->second.node) {
            ASSERT_TRUE(back.box.valid && picked->second.box.valid);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(back.box.min[c], picked->second.box.min[c], 1e-5f) << record->name();
                EXPECT_NEAR(back.box.max[c], picked->second.box.max[c], 1e-5f) << record->name();
            }
            // The view's rows know the face: picking and selecting the annotation show it.
            const auto& rows = rt->mesh.rowKeys3;
            EXPECT_NE(std::find(rows.begin(), rows.end(), back.face), rows.end())
                << "no row of the view draws the face of " << record->name();
        }
    }
    for (const auto& n : names)
        EXPECT_GE(n.second, 1) << "not read back: " << std::string(n.first.begin(), n.first.end());
}

// Balloon: a tap on a face picks it, a finger's drag to where the balloon goes (the toolkit
// makes a pan gesture of it) and its lift place it; Circle: a press, a drag and the lift. The
// view stays as it was through both; a pinch still zooms in the circle mode, and with the mode
// ended the finger's pan pans again.
TEST_F(FingerProgramGui, AFingerMakesABalloonAndACircleWithoutMovingTheView)
{
    ASSERT_NO_FATAL_FAILURE(startWide(kSample));
    m_frame->Raise();
    const auto table = markup();
    ASSERT_TRUE(table);
    pumpFor(300);

    ASSERT_NO_FATAL_FAILURE(AnnotationsProgramGui::press(BALLOON, "Balloon"));
    const std::vector<float> home = camera();
    wxPoint picked(-1, -1);
    for (int dy = 0; dy <= 40 && picked.x < 0; dy += 8)
        for (int dx = 0; dx <= 40 && picked.x < 0; dx += 8) {
            const wxPoint p = at(0.34, 0.64) + wxPoint(dx, dy);
            tap(p);
            if (table->firstSelection.size() == 1)
                picked = p;
        }
    ASSERT_NE(picked, wxPoint(-1, -1)) << "no tap picked a face";
    EXPECT_TRUE(statusText().Contains("where it goes")) << statusText();
    {
        const size_t before = table->markups.size();
        bvxtest::WhenDialogShown driver([] { return bvxtest::openDialog("Add Markup"); },
                                        [&](wxDialog* d) {
                                            typeInto(multiLine(d), "5");
                                            ok(d);
                                        });
        wxPoint p = at(0.25, 0.35);
        press(p);
        for (int i = 0; i < 4; ++i) {
            slide(p, p + wxPoint(-10, -8));
            p += wxPoint(-10, -8);
        }
        lift(p);
        ASSERT_TRUE(pumpUntil([&] { return driver.done; }, 10000)) << "no dialog";
        pumpFor(300);
        const auto balloon = filedAfter(before);
        ASSERT_TRUE(balloon) << "the balloon was not filed";
        EXPECT_EQ(int(balloon->type), kBalloon);
        EXPECT_EQ(textsOf(*balloon), L"5|");
    }
    EXPECT_TRUE(same(camera(), home)) << "the view moved under the finger placing the balloon";
    step("finger_balloon");

    ASSERT_NO_FATAL_FAILURE(AnnotationsProgramGui::press(CIRCLE, "Circle"));
    {
        const size_t before = table->markups.size();
        wxPoint p = at(0.15, 0.75);
        press(p);
        for (int i = 0; i < 4; ++i) {
            slide(p, p + wxPoint(12, 0));
            p += wxPoint(12, 0);
        }
        lift(p);
        const auto circle = filedAfter(before);
        ASSERT_TRUE(circle) << "the circle was not filed";
        EXPECT_EQ(int(circle->type), kCircle);
        ASSERT_TRUE(circle->m_polyline && circle->m_polyline->points.size() > 8);
    }
    EXPECT_TRUE(same(camera(), home)) << "the view moved under the finger drawing the circle";
    step("finger_circle");

    pinch(at(0.5, 0.5), 1.5);
    const std::vector<float> zoomed = camera();
    EXPECT_FALSE(same(zoomed, home)) << "the pinch did not zoom in the circle mode";
    // A finger gives the view no focus: Escape goes to it as the key of a user who touched it.
    view()->SetFocus();
    pumpFor(100);
    m_hand.key(WXK_ESCAPE);
    ASSERT_FALSE(statusText().StartsWith("Circle:")) << "Escape did not end the mode";
    slide(at(0.5, 0.5), at(0.5, 0.5) + wxPoint(40, 25));
    EXPECT_FALSE(same(camera(), zoomed)) << "with no mode on the finger's pan did not pan";
}
