// The large model of the exporter benchmarks: parts in a 10-wide grid under one root, each a
// set of gently curved triangle strips of one material.
#pragma once

#include "testsupport/DocumentBuilder.h"

#include <vector>

namespace exportbench {

inline bvxtest::TestDocument gridModel(bvxtest::GeometryForm form, int parts, int stripsPerPart, int trianglesPerStrip)
{
    bvxtest::DocumentBuilder b(form);
    const int root = b.addNode(L"Root");
    b.setBox(root, {0.0f, 0.0f, 0.0f}, {11.0f, 1.1f * static_cast<float>((parts + 9) / 10), 0.01f});
    b.setTranslation(root, 0, 0, 0);
    const int material = b.addMaterial(0.6f, 0.6f, 0.7f);
    for (int p = 0; p < parts; ++p) {
        const int part = b.addNode(L"Part " + std::to_wstring(p), root);
        b.setTranslation(part, static_cast<float>(p % 10) * 1.1f, static_cast<float>(p / 10) * 1.1f, 0);
        for (int s = 0; s < stripsPerPart; ++s) {
            std::vector<bvxmath::Tuple<float, 3>> strip;
            const float y0 = static_cast<float>(s) / static_cast<float>(stripsPerPart);
            const float y1 = static_cast<float>(s + 1) / static_cast<float>(stripsPerPart);
            for (int i = 0; i <= trianglesPerStrip / 2; ++i) {
                const float x = static_cast<float>(i) / static_cast<float>(trianglesPerStrip / 2);
                strip.emplace_back(x, y0, 0.01f * x * y0);
                strip.emplace_back(x, y1, 0.01f * x * y1);
            }
            b.addTriangleStrip(part, strip, -1, material);
        }
    }
    return b.build();
}

} // namespace exportbench
