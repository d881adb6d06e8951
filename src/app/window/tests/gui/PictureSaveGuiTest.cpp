// Save Copy As to a picture: after the file dialog the picture's options are asked (the view's
// size first, a transparent background only where the format keeps alpha), the picture is
// written at the chosen size, read back here by libpng, and the choice is offered again next
// time.
#include "app/core/BvxsDoc.h"
#include "app/core/DocManager.h"
#include "app/core/FilterStrings.h"
#include "app/window/MainFrame.h"
#include "app/window/PictureOptionsDialog.h"
#include "app/window/tests/gui/FrameTestSupport.h"
#include "platform/TextCodec.h"
#include "testsupport/PngPicture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using bvxview::FileAnswer;
using bvxview::FileRequest;
using bvxview::PictureRequest;

const std::string kSample = std::string(BVX_BIN_DIR) + "/share/samples/sample-assembly.step";

class PictureSaveGuiTest : public guitest::ProgramTest {
protected:
    void SetUp() override
    {
        start({});
        if (!m_frame)
            return;
        ASSERT_TRUE(guitest::pumpUntil(
            [this] { return core().GetFilterRecord() != nullptr && core().OnUpdateFileCommand(); }));
        m_frame->dialogs().chooseFile = [this](wxWindow*, const FileRequest&) { return m_file; };
        m_frame->dialogs().choosePicture = [this](wxWindow*, PictureRequest& request) {
            m_offers.push_back(request);
            if (!m_choose)
                return false;
            request.choice = m_choice;
            return true;
        };
        ASSERT_TRUE(core().openDocument(bvxsys::fromUtf8(kSample).c_str()));
        ASSERT_TRUE(idle());
        ASSERT_EQ(*core().document().GetLoadState(), 2) << statusText();
    }
    bool idle()
    {
        return guitest::pumpUntil(
            [this] { return *core().document().GetLoadState() != 1 && core().OnUpdateFileCommand(); });
    }
    // Save Copy As to `target` with the filter of its extension.
    void saveAs(const fs::path& target)
    {
        const std::wstring filter = DocManager::toToolkitFilter(core().GetFilterRecord()->exportFilter);
        m_file.ok = true;
        m_file.paths = {bvxsys::fromUtf8(target.string())};
        m_file.filterIndex =
            guitest::filterOf(filter, bvxsys::fromUtf8(target.extension().string().substr(1)));
        ASSERT_GE(m_file.filterIndex, 0);
        wxCommandEvent event(wxEVT_MENU, 57611);
        m_frame->GetEventHandler()->ProcessEvent(event);
        ASSERT_TRUE(idle());
    }

    FileAnswer m_file;
    std::vector<PictureRequest> m_offers;
    bool m_choose = true;
    bvxapp::PictureChoice m_choice;
};

TEST_F(PictureSaveGuiTest, APictureOfTheChosenSizeWithATransparentBackground)
{
    const fs::path target = fs::path(::testing::TempDir()) / "picture.png";
    fs::remove(target);
    m_choice.width = 1920;
    m_choice.height = 1080;
    m_choice.keepAspect = false;
    m_choice.transparent = true;
    saveAs(target);
    // The first offer is the view's size, in its proportions, with alpha for a PNG.
    ASSERT_EQ(m_offers.size(), 1u);
    EXPECT_GT(m_offers[0].viewWidth, 0);
    EXPECT_EQ(m_offers[0].choice.width, m_offers[0].viewWidth);
    EXPECT_EQ(m_offers[0].choice.height, m_offers[0].viewHeight);
    EXPECT_TRUE(m_offers[0].alpha);

    const bvxtest::PngPicture p = bvxtest::readPng(target.string());
    ASSERT_EQ(p.width, 1920u) << statusText();
    ASSERT_EQ(p.height, 1080u);
    // Nothing of the model at the corners; the model itself opaque in the middle.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {1919u, 0u}, {0u, 1079u}, {1919u, 1079u}})
        EXPECT_EQ(p.at(x, y)[3], 0) << x << "," << y;
    std::size_t clear = 0, opaque = 0;
    for (unsigned int y = 0; y < p.height; y += 4)
        for (unsigned int x = 0; x < p.width; x += 4) {
            clear += p.at(x, y)[3] == 0;
            opaque += p.at(x, y)[3] == 255;
        }
    EXPECT_GT(clear, 1000u);
    EXPECT_GT(opaque, 1000u);

    // The next picture is offered what was chosen; a JPEG has no transparent background to
    // offer, and a cancelled question saves nothing.
    const fs::path photo = fs::path(::testing::TempDir()) / "picture.jpg";
    fs::remove(photo);
    m_choose = false;
    saveAs(photo);
    ASSERT_EQ(m_offers.size(), 2u);
    EXPECT_EQ(m_offers[1].choice.width, 1920);
    EXPECT_EQ(m_offers[1].choice.height, 1080);
    EXPECT_TRUE(m_offers[1].choice.transparent);
    EXPECT_FALSE(m_offers[1].alpha);
    EXPECT_FALSE(fs::exists(photo));

    // Any other target asks nothing.
    const fs::path mesh = fs::path(::testing::TempDir()) / "picture.stl";
    saveAs(mesh);
    EXPECT_EQ(m_offers.size(), 2u);
    EXPECT_TRUE(fs::exists(mesh)) << statusText();
}

// The dialog itself: the height follows the width in the view's proportions until they are let
// go, and a format without alpha offers no transparent background but keeps the one chosen.
TEST_F(PictureSaveGuiTest, TheDialogKeepsTheProportionsAndOffersAlphaOnlyWhereItIs)
{
    PictureRequest request;
    request.viewWidth = 1600;
    request.viewHeight = 900;
    request.alpha = false;
    request.choice = {1920, 1080, true, true};
    bvxview::PictureOptionsDialog dialog(m_frame, request);
    EXPECT_FALSE(dialog.transparentEnabled());
    EXPECT_FALSE(dialog.heightEnabled());
    dialog.setWidth(800);
    EXPECT_EQ(dialog.choice().height, 450);
    EXPECT_TRUE(dialog.choice().transparent);
    dialog.setKeepAspect(false);
    EXPECT_TRUE(dialog.heightEnabled());
    dialog.setHeight(100);
    dialog.setWidth(1000);
    const bvxapp::PictureChoice c = dialog.choice();
    EXPECT_EQ(c.width, 1000);
    EXPECT_EQ(c.height, 100);
    EXPECT_FALSE(c.keepAspect);

    request.alpha = true;
    request.choice.transparent = false;
    bvxview::PictureOptionsDialog png(m_frame, request);
    EXPECT_TRUE(png.transparentEnabled());
    EXPECT_FALSE(png.choice().transparent);
}

} // namespace
