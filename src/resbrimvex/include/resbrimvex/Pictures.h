#pragma once
// Pictures of the resource module: PNG files "<id>.png" in the folder below the program folder
// named here (made from res/icons/ as res/images.txt lists them). Strips hold icons side by
// side, cut by the icon width.
namespace bvxres {

constexpr const char* kPictureFolder = "share/resbrimvex/";

constexpr int kWindowIcon = 128;        // 48 px
constexpr int kPanelImagesSmall = 110;  // Home and View categories, 16 px (panel icons too)
constexpr int kPanelImagesLarge = 111;  // the same, 32 px
constexpr int kAppButtonImage = 112;    // 26 px
constexpr int kFileImagesLarge = 114;   // File category, 32 px, 13 icons
constexpr int kFileImagesSmall = 115;   // File category, 16 px, 13 icons
constexpr int kTreeIcons = 321;         // scene tree and annotation list, 16 px
constexpr int kSplashImage = 323;       // 520 x 376
constexpr int kSettingsImageSmall = 352;
constexpr int kStopImage = 362;         // progress stop button, 16 px
constexpr int kAlertImage = 384;        // missing-part alert, 16 px
constexpr int kOutlookTabImages = 189;  // 24 px: Components, Annotations
constexpr int kOutlookToolbarImages = 191; // 16 px: Components, Annotations

} // namespace bvxres
