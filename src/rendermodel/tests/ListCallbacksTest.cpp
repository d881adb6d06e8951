// The draw callbacks that the list renderer table keeps read the table's renderers: the table
// must go when the document lets it go (another model opened), callbacks and all.
#include "data/SCSceneRes.h"
#include "rendermodel/IndexedRenderers.h"
#include "rendermodel/SCRenderLists.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bvxgl;

namespace {

template <class Callback>
std::shared_ptr<IRenderCallback> make(std::shared_ptr<bvxsg::SCSceneRes> res,
                                      std::shared_ptr<SCListRenderer> list)
{
    return std::make_shared<Callback>(std::move(res), std::move(list));
}

} // namespace

TEST(ListCallbacks, KeptInTheListTableGoWithIt)
{
    typedef std::function<std::shared_ptr<IRenderCallback>(std::shared_ptr<bvxsg::SCSceneRes>,
                                                           std::shared_ptr<SCListRenderer>)>
        Maker;
    const Maker makers[] = {make<TLCLRenderCallback>,  make<LLCLRenderCallback>,  make<PTCLRenderCallback>,
                            make<TLVBORenderCallback>, make<LLVBORenderCallback>, make<PTVBORenderCallback>};
    for (std::size_t i = 0; i < std::size(makers); ++i) {
        const auto res = std::make_shared<bvxsg::SCSceneRes>();
        auto list = std::make_shared<SCListRenderer>();
        list->triangleCallback = makers[i](res, list);
        const std::weak_ptr<SCListRenderer> table = list;
        const std::weak_ptr<IRenderCallback> callback = list->triangleCallback;
        list.reset();
        EXPECT_TRUE(table.expired()) << "callback " << i << " keeps its list renderer table";
        EXPECT_TRUE(callback.expired()) << i;
    }
}
