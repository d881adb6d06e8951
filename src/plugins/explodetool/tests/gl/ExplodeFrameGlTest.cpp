// The sample assembly opened the way the program opens it, displayed through the canvas choice
// on a headless context and exploded by the tool: the frame after the explode shows the parts
// apart (the model stands taller in its fitted view), the restore brings the loaded places
// back. Frames are saved under gl-frames/.
#include "ExplodeTool.h"
#include "SCExplodeComp.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"

#include "LoaderOpen.h"
#include "ModelDisplay.h"

#include "data/SCSceneRes.h"
#include "framework/HintCodes.h"
#include "framework/IDocument.h"
#include "framework/ui/Hint.h"
#include "platform/TextCodec.h"
#include "renderer/RenderContexts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const unsigned int kWidth = 320;
const unsigned int kHeight = 240;

// Rows of the frame holding a pixel other than the 0.9 grey background.
int modelRows(const std::vector<unsigned char>& rgba)
{
    int rows = 0;
    for (unsigned int y = 0; y < kHeight; ++y)
        for (unsigned int x = 0; x < kWidth; ++x) {
            const unsigned char* p = &rgba[(size_t(y) * kWidth + x) * 4];
            if (std::abs(p[0] - 230) > 2 || std::abs(p[1] - 230) > 2 || std::abs(p[2] - 230) > 2) {
                ++rows;
                break;
            }
        }
    return rows;
}

TEST(ExplodeFrame, TheSampleAssemblyExplodesInItsFrame)
{
    auto context = std::make_shared<bvxgl::RCBuffer>(kWidth, kHeight, false, nullptr);
    if (!context->create())
        GTEST_SKIP() << "no headless OpenGL context here";
    context->activate();
    bvxopen::LoaderOpen opener(BVX_BIN_DIR);
    bvxopen::ModelDisplay display(bvxsys::fromUtf8(std::string(BVX_BIN_DIR) + "/plugins/canvas"));
    const bvxopen::OpenAnswer opened =
        opener.open(std::filesystem::path(BVX_BIN_DIR) / "share" / "samples" / "sample-assembly.step",
                    display.viewDocument(context, kWidth, kHeight), display);
    ASSERT_TRUE(opened.opened()) << bvxsys::toUtf8(opened.reason);
    std::string message;
    ASSERT_TRUE(display.fitView(opened.document, message)) << message;
    std::filesystem::create_directories("gl-frames");
    auto frame = [&](const std::string& name) {
        EXPECT_TRUE(display.drawFrame(opened.document));
        context->activate();
        std::vector<unsigned char> rgba = bvxopen::readPixels(kWidth, kHeight);
        std::string error;
        EXPECT_TRUE(bvxopen::writePng(rgba, kWidth, kHeight, "gl-frames/explode-" + name + ".png", error)) << error;
        return rgba;
    };
    const std::vector<unsigned char> loaded = frame("loaded");
    auto res = bvx::schema<bvxsg::SCSceneRes>(opened.document);
    ASSERT_TRUE(res);
    const auto transforms = res->transforms;

    bvxex::ExplodeTool tool;
    bvxui::Hint shown(bvx::HINT_DOCUMENT_DISPLAYED, opened.document);
    tool.OnUpdate(&shown);
    ASSERT_TRUE(bvxex::SCExplodeComp::isExplodeAvailable(opened.document));
    tool.explode(opened.document);
    tool.exploded = true;
    const std::vector<unsigned char> exploded = frame("exploded");
    EXPECT_NE(exploded, loaded);
    // Parts leave along the assembly's height, and the view is fitted to the taller model:
    // it fills more of the frame's rows than the flat assembly did.
    EXPECT_GT(modelRows(exploded), modelRows(loaded));

    tool.restore(opened.document);
    for (int t = 0; t < transforms.size(); ++t)
        for (unsigned char i = 0; i < 16; ++i)
            ASSERT_EQ(res->transforms.getValue(t).matrix[i], transforms.getValue(t).matrix[i]) << t;
    const std::vector<unsigned char> restored = frame("restored");
    EXPECT_NE(restored, exploded);
}

} // namespace
