#include "WindowTestSupport.h"

#include "data/SCInfo.h"
#include "testsupport/DocumentBuilder.h"

namespace wintest {

bvxtest::TestDocument bigAssembly(int count)
{
    bvxtest::DocumentBuilder b(bvxtest::GeometryForm::Records);
    const int root = b.addNode(L"Root");
    int made = 1;
    int group = -1;
    for (int g = 0; made < count; ++g) {
        const int parent = (g % 10 == 9 && group >= 0) ? group : root;
        group = b.addNode(L"Group" + std::to_wstring(g), parent);
        ++made;
        for (int p = 0; p < 10 && made < count; ++p, ++made) {
            const int n = made;
            const int part = b.addNode((n % 2 ? L"nut_" : L"bolt_") + std::to_wstring(n), group);
            b.addTriangleStrip(part, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        }
    }
    return b.build();
}

} // namespace wintest
