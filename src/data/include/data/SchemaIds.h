// Type ids of the schema tables of every layer. A document keeps one table per id.
#pragma once

namespace bvxsg {

enum SchemaId : short {
    SID_SCENE = 0,             // bvxsg::SCScene
    SID_SCENE_RT = 1,          // bvxsg::SCSceneRT
    SID_RENDERER = 2,          // bvxgl::SCRenderer (render data)
    SID_PMI = 3,               // bvxsg::SCPmi
    SID_EXT_FILE = 4,          // bvxsg::SCExtFile
    SID_ATTRIBUTES = 5,        // bvxsg::SCAttributes
    SID_LAYER = 6,             // bvxsg::SCLayer
    SID_TEMP_GRAPHICS = 7,     // bvxsg::SCTempGraphics
    SID_INFO = 8,              // bvxsg::SCInfo
    SID_MEASURE = 9,           // bvxgl::SCMeasure (render data)
    SID_VIEW = 10,             // bvxsg::SCView
    SID_ANIMATION = 11,        // bvxsg::SCAnimation
    SID_SCENE_TOPO = 12,       // bvxsg::SCSceneTopo
    SID_SCENE_RES = 13,        // bvxsg::SCSceneRes
    SID_STRIP_RENDERER = 14,   // bvxgl::SCStripRenderer (render data)
    SID_LIST_RENDERER = 15,    // bvxgl::SCListRenderer (render data)
    SID_FILE_DATA_CACHE = 16,  // bvx::SCFileDataCache (framework)
    SID_CLIPPING = 17,         // bvxgl::SCClipping (render data)
    SID_RENDER_INFRA = 18,     // bvxgl::SCRenderInfra (renderer)
    SID_APPLICATION = 19,      // bvx::SCApplication (framework)
    SID_DOC_FRAME = 20,        // bvx::SCDocFrame (framework)
    SID_TRIAD = 21,            // bvxgl::SCTriad (render data)
    SID_FEATURES = 22,         // bvxsg::SCFeatures (no factory: constructed directly)
    SID_MARKUP = 23,           // bvxgl::SCMarkup (render data)
    SID_ANALYTICS = 24,        // bvxsg::SCAnalytics
    SID_SCENE_2D = 25,         // bvx2d::SCScene2D (no factory: constructed directly)
    SID_RENDERER_2D = 26,      // bvxgl::SCRenderer2D (render data; no factory: constructed
                               // directly; 17676 is the move tool's table)
    SID_BOM = 17675            // bvxsg::SCBom; ids from 17675 up belong to other libraries
};

} // namespace bvxsg
