// The three dialogs of the datum and tolerance annotations in the shared GUI plug-in host,
// opened near the view's right edge and typed into with synthetic input. Saves gdt_datum_feature.png,
// gdt_datum_feature_cleared.png, gdt_datum_target.png, gdt_gtol_start.png, gdt_gtol_filled.png and
// gdt_symbols.png (every symbol the lists offer, as the lists draw them).
#include "../MarkupTestDoc.h"

#include "GdtDialogs.h"

#include "framework/HintCodes.h"
#include "testsupport/WxTest.h"
#include "testsupport/gui/GuiPluginHost.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

using namespace bvxmarkup;

namespace {

class GdtDialogsGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bvxtest::GuiPluginHost::hasDisplay())
            GTEST_SKIP() << "no display (run under xvfb-run)";
        host = std::make_unique<bvxtest::GuiPluginHost>();
        ASSERT_EQ(host->load("markuptool"), "");
        doc = markuptest::makeDoc();
        host->app->document = doc.doc;
        host->hint(bvx::HINT_DOCUMENT_DISPLAYED);
        host->pump();
        // Opened at a click near the view's right edge.
        wxWindow* view = host->viewArea();
        dialogPlaceInView(view, view->GetClientSize().x - 10, 20, point, limits);
    }

    // Runs body on the open dialog of type D once the modal loop runs.
    template <class D> void whenOpen(const std::function<void(D&)>& body)
    {
        wxTheApp->CallAfter([this, body] {
            D* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<D*>(w))
                    dialog = d;
            ASSERT_TRUE(dialog);
            opened = true;
            bvxtest::GuiPluginHost::pump();
            // Kept inside the view: its right edge at the view's right edge.
            const wxRect r = dialog->GetScreenRect();
            EXPECT_LE(r.GetRight() + 1, limits.right + 2);
            EXPECT_GE(r.GetRight() + 1, limits.right - 2);
            body(*dialog);
        });
    }

    void type(wxWindow* control, const char* text)
    {
        control->SetFocus();
        bvxtest::GuiPluginHost::pump();
        wxUIActionSimulator sim;
        sim.Text(text);
        bvxtest::GuiPluginHost::pump();
    }
    void backspace(wxWindow* control)
    {
        control->SetFocus();
        bvxtest::GuiPluginHost::pump();
        wxUIActionSimulator sim;
        sim.Char(WXK_BACK);
        bvxtest::GuiPluginHost::pump();
    }
    // Chooses entry i of a list as the user does (the list reports the change).
    static void choose(wxChoice* list, int i)
    {
        list->SetSelection(i);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(i);
        list->ProcessWindowEvent(event);
        bvxtest::GuiPluginHost::pump();
    }
    static void clickOk(wxDialog& dialog)
    {
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        ASSERT_TRUE(ok);
        wxUIActionSimulator sim;
        sim.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
        bvxtest::GuiPluginHost::pump();
        sim.MouseClick();
        bvxtest::GuiPluginHost::pump();
    }

    std::unique_ptr<bvxtest::GuiPluginHost> host;
    markuptest::Doc doc;
    DialogPoint point;
    DialogLimits limits;
    bool opened = false;
    WxGdtDialogs dialogs;
};

} // namespace

TEST_F(GdtDialogsGui, DatumFeatureNameFollowsTheLetter)
{
    whenOpen<DatumFeatureDlg>([this](DatumFeatureDlg& d) {
        EXPECT_EQ(d.GetTitle(), "Add Datum Feature");
        EXPECT_EQ(d.nameLabel()->GetLabel(), "Datum_Tag_");
        type(d.letterCtrl(), "B");
        EXPECT_EQ(d.nameLabel()->GetLabel(), "Datum_Tag_B");
        host->screenshot("gdt_datum_feature.png", &d);
        // Cleared again: the name keeps the letter; one character at most.
        backspace(d.letterCtrl());
        EXPECT_EQ(d.letterCtrl()->GetValue(), "");
        EXPECT_EQ(d.nameLabel()->GetLabel(), "Datum_Tag_B");
        host->screenshot("gdt_datum_feature_cleared.png", &d);
        type(d.letterCtrl(), "CD");
        EXPECT_EQ(d.letterCtrl()->GetValue(), "C");
        clickOk(d);
    });
    DatumFeatureAnswer answer;
    ASSERT_TRUE(dialogs.datumFeature(point, limits, answer));
    EXPECT_TRUE(opened);
    EXPECT_EQ(answer.letter, L"C");
    EXPECT_EQ(answer.name, L"Datum_Tag_C");
}

TEST_F(GdtDialogsGui, DatumTargetComposesItsText)
{
    whenOpen<DatumTargetDlg>([this](DatumTargetDlg& d) {
        EXPECT_EQ(d.GetTitle(), "Add Datum Target");
        EXPECT_EQ(d.toleranceCtrl()->GetValue(), "0.0");
        ASSERT_EQ(d.symbolCtrl()->GetCount(), 2u);
        EXPECT_EQ(d.symbolCtrl()->GetSelection(), 0);
        choose(d.symbolCtrl(), 1);
        d.toleranceCtrl()->SelectAll();
        type(d.toleranceCtrl(), "0.5");
        type(d.letterCtrl(), "A");
        EXPECT_EQ(d.nameLabel()->GetLabel(), "Datum_Tag_A");
        host->screenshot("gdt_datum_target.png", &d);
        clickOk(d);
    });
    DatumTargetAnswer answer;
    ASSERT_TRUE(dialogs.datumTarget(point, limits, answer));
    EXPECT_TRUE(opened);
    EXPECT_EQ(answer.text, L"\u23000.5\nA");
    EXPECT_EQ(answer.name, L"Datum_Tag_A");
}

TEST_F(GdtDialogsGui, GtolRowsOpenAsTheyAreFilled)
{
    whenOpen<GtolDlg>([this](GtolDlg& d) {
        EXPECT_EQ(d.GetTitle(), "Add Gtol");
        EXPECT_EQ(d.edit(GTOL_NAME)->GetValue(), "FeatureCF (0)");
        EXPECT_EQ(d.sizeCtrl()->GetValue(), "10");
        for (int id : GtolForm::rowControls())
            EXPECT_FALSE(d.control(id)->IsEnabled()) << id;
        host->screenshot("gdt_gtol_start.png", &d);
        choose(d.list(GTOL_SYMBOL), 12);   // position
        EXPECT_TRUE(d.edit(GTOL_TOLERANCE1)->IsEnabled());
        EXPECT_FALSE(d.edit(GTOL_DATUM1)->IsEnabled());
        choose(d.list(GTOL_ZONE1), 1);
        type(d.edit(GTOL_TOLERANCE1), "0.1");
        choose(d.list(GTOL_MODIFIER1), 1);
        EXPECT_TRUE(d.edit(GTOL_DATUM1)->IsEnabled());
        type(d.edit(GTOL_DATUM1), "A");
        choose(d.list(GTOL_DATUM_MODIFIER1), 3);
        type(d.edit(GTOL_DATUM2), "B");
        EXPECT_TRUE(d.edit(GTOL_DATUM3)->IsEnabled());
        host->screenshot("gdt_gtol_filled.png", &d);
        clickOk(d);
    });
    GtolAnswer answer;
    ASSERT_TRUE(dialogs.gtol(point, limits, L"FeatureCF (0)", answer));
    EXPECT_TRUE(opened);
    EXPECT_EQ(answer.text, L"\u2316\n\u23000.1\u24C2\n\nA\u24C8\nB\n\n");
    EXPECT_EQ(answer.fontSize, L"10");
}

TEST_F(GdtDialogsGui, EverySymbolDrawnByItsList)
{
    // Each list shown with each of its symbols chosen, side by side in one picture.
    GtolDlg d(host->frame(), L"FeatureCF (0)");
    d.Show();
    host->pump();
    for (int id : GtolForm::rowControls())
        d.control(id)->Enable(true);
    const int lists[] = {GTOL_SYMBOL, GTOL_ZONE1, GTOL_MODIFIER1};
    const wxSize cell = d.list(GTOL_SYMBOL)->GetSize() + wxSize(4, 4);
    wxBitmap picture(cell.x * 14, cell.y * 3);
    {
        wxMemoryDC out(picture);
        out.SetBackground(*wxWHITE_BRUSH);
        out.Clear();
        for (int row = 0; row < 3; ++row) {
            wxChoice* list = d.list(lists[row]);
            for (unsigned i = 1; i < list->GetCount(); ++i) {
                list->SetSelection(static_cast<int>(i));
                d.Update();
                bvxtest::GuiPluginHost::pump();
                const wxPoint at = d.ScreenToClient(list->GetScreenPosition());
                wxClientDC screen(&d);
                out.Blit(static_cast<int>(i - 1) * cell.x, row * cell.y, list->GetSize().x, list->GetSize().y, &screen,
                         at.x, at.y);
                EXPECT_FALSE(list->GetStringSelection().IsEmpty());
            }
        }
    }
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(std::string(BVX_TEST_BIN_DIR) + "/gdt_symbols.png"),
                                 wxBITMAP_TYPE_PNG));
    d.Hide();
}
