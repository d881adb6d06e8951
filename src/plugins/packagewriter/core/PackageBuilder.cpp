/*
 * Exports an open document as a package, either one archive or loose files in a target folder, and
 * draws pictures for the entries of its bill of materials. Everything is first made in a private
 * work folder: writeFiles gathers the input, builds the export document, writes the sections,
 * copies textures and draws previews. The archive and folder writers then bring the result to the
 * target through replace objects committed at the very end. Whether a target folder is set decides
 * which of the public writers will run, and the files the builder has recorded are deleted with
 * it.
 */
#include "plugins/packagewriter/core/PackageBuilder.h"
#include "data/SchemaIds.h"
#include "framework/SchemaOf.h"
#include "plugins/packagewriter/core/MarkupConversion.h"

#include "bommodel/BOMUtils.h"
#include "bommodel/SCBom.h"
#include "data/IValue.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "data/SCSceneTopo.h"
#include "data/SCView.h"
#include "data/Texture.h"
#include "data/Value.h"
#include "datatools/BBoxUtils.h"
#include "datatools/SelectionUtils.h"
#include "framework/IApplication.h"
#include "framework/IPreferenceUI.h"
#include "framework/SCApplication.h"
#include "framework/IStatusManager.h"
#include "framework/Preferences.h"
#include "framework/ZipCompressor.h"
#include "platform/SafeReplace.h"
#include "math/MatrixUtils.h"
#include "platform/TempFiles.h"
#include "platform/TextCase.h"
#include "platform/TextCodec.h"
#include "plugins/meshformats/TextureCopy.h"
#include "plugins/packagewriter/core/ExportDocument.h"
#include "plugins/packagewriter/core/PackageSections.h"
#include "plugins/packagewriter/core/PictureSetup.h"
#include "renderer/ImageRenderer.h"
#include "renderer/SCRenderInfra.h"
#include "rendermodel/CameraHelper.h"
#include "rendermodel/SCClipping.h"
#include "rendermodel/SCMarkup.h"
#include "rendermodel/SCMeasure.h"
#include "rendermodel/SCRenderer.h"
#include "rendermodel/Settings.h"
#include "rendertools/ImageWriter.h"
#include "rendertools/ViewActivator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <system_error>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxpkg {

namespace {

namespace fs = std::filesystem;

const std::uint32_t kColourKey = 0xFF00FF;
// A texture file larger than this is not put into a package (it may be mailed).
const std::uintmax_t kTextureLimit = 256u * 1024u * 1024u;

fs::path pathOf(const std::wstring& path)
{
    return fs::path(bvxsys::toUtf8(path));
}

// The bytes of a file the builder made, written to out; false (out marked failed) when they
// could not all be read or written.
bool copyInto(const std::string& source, bvxsys::SafeReplace& out)
{
    // O_NOFOLLOW makes the open fail if the name itself has become a symbolic link, so only a file
    // that really lies in the work folder is copied.
    const int fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        out.fail(errno);
        return false;
    }
    std::vector<char> buffer(1u << 20);
    bool ok = true;
    for (;;) {
        // A read may return fewer bytes than asked for, so the loop runs until it returns 0 at the
        // end of the file. An interrupted read is repeated; another error marks the output as
        // failed and leaves through the n <= 0 test.
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.fail(errno);
            ok = false;
        }
        if (n <= 0)
            break;
        if (!out.write(buffer.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

std::wstring wideOf(const fs::path& path)
{
    return bvxsys::fromUtf8(path.string());
}

// The shadow of the shared render settings off while the pictures are drawn.
class ShadowOff
{
public:
    // The settings belong to the open document's renderer, so the old value is kept and put back
    // when the scope ends, also on an exception. Without a renderer or settings nothing is done.
    explicit ShadowOff(const std::shared_ptr<bvxgl::SCRenderer>& renderer)
        : m_settings(renderer ? renderer->settings : nullptr)
    {
        if (m_settings) {
            m_shadow = m_settings->shadow;
            m_settings->shadow = false;
        }
    }
    ~ShadowOff()
    {
        if (m_settings)
            m_settings->shadow = m_shadow;
    }

private:
    std::shared_ptr<bvxgl::Settings> m_settings;
    bool m_shadow = false;
};

// The bill of materials of a document, built for this use only when it has none.
std::shared_ptr<bvxsg::SCBom> billOfMaterials(const bvx::IDocument& document)
{
    // The document's own table is returned as it is, shared with the document. A new one is handed
    // to the caller and not stored in the document; without a topology the result is null.
    if (auto bom = bvx::schema<bvxsg::SCBom>(document))
        return bom;
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(document);
    const auto info = bvx::schema<bvxsg::SCInfo>(document);
    if (!topo)
        return nullptr;
    auto bom = std::make_shared<bvxsg::SCBom>(topo);
    bvxsgutils::BOMUtils::createBOM(topo, bom, info ? info->rootNode : 0);
    return bom;
}

// The image renderer's tables that every kind of picture reads; the selection is emptied so
// that nothing is drawn highlighted.
struct PictureTables {
    std::shared_ptr<bvxsg::SCSceneRT> runtime;
    std::shared_ptr<bvxsg::SCScene> scene;
    std::shared_ptr<bvxsg::SCSceneRes> res;
    std::shared_ptr<bvxsg::SCSceneTopo> topo;
    std::shared_ptr<bvxsg::SCInfo> info;
    std::shared_ptr<bvxsg::SCView> view;
    std::shared_ptr<bvxsg::SCPmi> pmi;
    std::shared_ptr<bvxgl::SCRenderer> renderer;

    explicit PictureTables(const bvx::IDocument& image)
        : runtime(bvx::schema<bvxsg::SCSceneRT>(image)),
          scene(bvx::schema<bvxsg::SCScene>(image)),
          res(bvx::schema<bvxsg::SCSceneRes>(image)),
          topo(bvx::schema<bvxsg::SCSceneTopo>(image)),
          info(bvx::schema<bvxsg::SCInfo>(image)), view(bvx::schema<bvxsg::SCView>(image)),
          pmi(bvx::schema<bvxsg::SCPmi>(image)),
          renderer(bvx::schema<bvxgl::SCRenderer>(image))
    {
        if (runtime) {
            runtime->selection.clear();
            bvxsgutils::SelectionUtils::merge(runtime);
        }
    }
};

} // namespace

// mkdtemp fills in the X characters of the pattern in place, so the folder's name is read back
// from the same string. If no folder can be made, construction still succeeds, and the writers
// then refuse to run because m_folderCreated is false.
PackageBuilder::PackageBuilder(const std::shared_ptr<bvx::Preferences>& preferences, bvx::IStatusManager* status)
    : m_status(status)
{
    const std::string base = bvxsys::privateTempDir();
    if (!base.empty()) {
        std::string pattern = base + "/package.XXXXXX";
        if (::mkdtemp(pattern.data())) {
            m_workFolder = bvxsys::fromUtf8(pattern);
            m_folderCreated = true;
        }
    }
    readOptions(preferences);
}

// Makes a builder for writeFolder: the target folder being set is what the writers test. A bare
// file name has no parent path and means the current folder. As the other constructor has finished
// by then, the destructor still clears the work folder if this body throws.
PackageBuilder::PackageBuilder(const std::wstring& target, const std::shared_ptr<bvx::Preferences>& preferences,
                               bvx::IStatusManager* status)
    : PackageBuilder(preferences, status)
{
    const fs::path folder = pathOf(target).parent_path();
    m_targetFolder = folder.empty() ? L"." : wideOf(folder);
}

// Paths handed out by the builder are valid only during its lifetime. Errors go to ec, so nothing
// is thrown from here, and the empty names kept for entries without a picture remove nothing.
PackageBuilder::~PackageBuilder()
{
    std::error_code ec;
    for (const std::wstring& file : m_written)
        fs::remove(pathOf(file), ec);
    if (m_folderCreated && !m_workFolder.empty())
        fs::remove_all(pathOf(m_workFolder), ec);
}

void PackageBuilder::readOptions(const std::shared_ptr<bvx::Preferences>& preferences)
{
    if (!preferences)
        return;
    // Keys are compared without regard to case, and a later preference of the same key wins. The
    // type is tested before each static_cast, since a cast to the wrong Value type would be
    // undefined behaviour.
    for (unsigned int i = 0; i < preferences->count(); ++i) {
        const auto value = preferences->getValue(i);
        if (!value)
            continue;
        const auto ui = preferences->getUI(i);
        const std::wstring key = value->key() ? value->key() : L"";
        // Checkboxes are handled completely in this branch, so the mesh size and mobile format
        // below are taken only from preferences shown in another way or without any UI.
        if (ui && ui->getType() == bvx::IPreferenceUI::CHECKBOX) {
            if (value->type() != bvxsg::IValue::VT_BOOL)
                continue;
            const bool on = static_cast<const bvxsg::Value<bool, 0>&>(*value).get();
            if (bvxsys::equalNoCase(key, L"Export Hidden Component"))
                m_options.exportHidden = on;
            else if (bvxsys::equalNoCase(key, L"Export PMI"))
                m_options.exportPmi = on;
            else if (bvxsys::equalNoCase(key, L"Export Model Views"))
                m_options.exportModelViews = on;
            else if (bvxsys::equalNoCase(key, L"Export Attribute"))
                m_options.exportAttributes = on;
        } else if (value->type() == bvxsg::IValue::VT_FLOAT && bvxsys::equalNoCase(key, L"BVX_MESH_SIZE")) {
            const float size = static_cast<const bvxsg::Value<float, 4>&>(*value).get();
            // Zero, negative and NaN sizes fail this test and leave the former size in place.
            if (size > 0.0f)
                m_options.meshSize = size;
        } else if (value->type() == bvxsg::IValue::VT_BOOL && bvxsys::equalNoCase(key, L"BRIMVEX2_MOBILE_FORMAT")) {
            m_options.mobile2Format = static_cast<const bvxsg::Value<bool, 0>&>(*value).get();
        }
    }
}

// Leaves an empty file under the name, cutting off any former content, and returns its path. An
// empty string means that it could not be made, which the callers test before drawing into it.
std::wstring PackageBuilder::createFile(const std::wstring& name)
{
    const std::wstring path = m_workFolder + L"/" + name;
    std::FILE* file = std::fopen(bvxsys::toUtf8(path).c_str(), "wb");
    if (!file)
        return std::wstring();
    return std::fclose(file) == 0 ? path : std::wstring();
}

std::vector<std::wstring> PackageBuilder::copyTextures(const bvxsg::SCScene& scene, bool& ok)
{
    std::vector<std::wstring> copies;
    ok = true;
    for (int i = 0; i < scene.textures.size(); ++i) {
        const auto& texture = scene.textures.getValue(i);
        if (!texture)
            continue;
        const std::string source = bvxsys::toUtf8(texture->path);
        std::error_code ec;
        const auto size = fs::file_size(source, ec);
        // A file of exactly the limit, 268435456 bytes, is still taken. An unreadable size counts
        // as unusable, and the export goes on without that texture.
        if (!bvxmesh::isImageFile(source) || ec || size > kTextureLimit) {
            std::cerr << "brimvex: package export: texture " << i << " (" << source
                      << ") is not an image file of a usable size: left out\n";
            continue;
        }
        // The copy is named by the texture's index, not by a running count: if texture 1 is left
        // out, 0 and 2 still become "0.png" and "2.png".
        const fs::path target = pathOf(m_workFolder) / (std::to_string(i) + fs::path(source).extension().string());
        if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec) {
            // The copies made so far are still returned, so that the caller can record them for
            // removal.
            m_writeError = ec.value();
            ok = false;
            return copies;
        }
        copies.push_back(wideOf(target));
    }
    return copies;
}

std::wstring PackageBuilder::writePreview(const std::wstring& name, bvxgl::ImageRenderer& image,
                                          bvxglutils::ImageWriter& writer)
{
    const std::wstring path = createFile(name);
    if (!path.empty())
        frameTo(image, writer, path);
    return path;
}

// Returns one path for each view of the picture's PMI table, in view order, so the position in the
// list is the view's index. A view that cannot be activated keeps its place with the empty file
// made for it.
std::vector<std::wstring> PackageBuilder::writeModelViewImages(const std::wstring& prefix, bvxgl::ImageRenderer& image,
                                                               bvxglutils::ImageWriter& writer)
{
    std::vector<std::wstring> paths;
    PictureTables t(image);
    auto& [runtime, scene, res, topo, info, view, pmi, renderer] = t;
    if (!pmi)
        return paths;
    const std::unique_ptr<bvxglutils::ViewActivator> activator = makeViewActivator(image);
    if (!activator)
        return paths;
    for (int v = 0; v < pmi->views.size(); ++v) {
        const std::wstring path = createFile(prefix + L"-" + std::to_wstring(v) + L".png");
        if (activator->execute(v)) {
            // This has to follow the activation, which may set the PMI visibility for the view;
            // clearing the flags earlier could be undone by it.
            if (!m_options.exportPmi && runtime)
                std::fill(runtime->visibility.pmiVisible.begin(), runtime->visibility.pmiVisible.end(), false);
            if (!path.empty())
                frameTo(image, writer, path);
        }
        paths.push_back(path);
    }
    activator->execute(-1);
    return paths;
}

bool PackageBuilder::writeItemPictures(const std::shared_ptr<bvx::IDocument>& document,
                                       std::vector<std::wstring>& paths, unsigned int width, unsigned int height)
{
    paths.clear();
    // A builder made for a target folder is refused here, just as writeArchive refuses it.
    if (!m_folderCreated || !m_targetFolder.empty() || !document)
        return false;
    // The entries are read from a table of the picture's own (the open document's may be
    // rebuilt meanwhile, and one that has none does not get one).
    const auto bom = billOfMaterials(*document);
    drawOnUiThread(*document, [&] {
        // Locals are destroyed in reverse order: the shadow setting is put back first, then the
        // image renderer goes, and the lent view context is the last to end. Declaring the
        // renderer before the context would break that.
        LendViewContext lend(*document);
        bvxglutils::ImageWriter writer(kColourKey);
        bvxgl::ImageRenderer image(document, width, height, true);
        dressImageRenderer(image, false);
        if (bom)
            image.setSchema(bvxsg::SCBom::BOM, std::make_shared<bvxsg::SCBom>(bom->snapshot()));
        ShadowOff shadow(bvx::schema<bvxgl::SCRenderer>(*document));
        paths = writeItemPictureFiles(L"bomimages", image, writer);
    });
    // The result of the drawing is read right after the call, so drawOnUiThread must have run the
    // function by the time it returns. Recording the paths hands their removal to the destructor.
    m_written.insert(m_written.end(), paths.begin(), paths.end());
    return true;
}

// Returns one path per entry, in entry order, with an empty string where there is no picture, so
// callers can match paths to entries by index. Files are named by the entry's first node: node 12
// with the prefix "bomimages" gives "bomimages-12.jpg".
std::vector<std::wstring> PackageBuilder::writeItemPictureFiles(const std::wstring& prefix, bvxgl::ImageRenderer& image,
                                                                bvxglutils::ImageWriter& writer)
{
    std::vector<std::wstring> paths;
    PictureTables t(image);
    auto& [runtime, scene, res, topo, info, view, pmi, renderer] = t;
    const auto bom = bvx::schema<bvxsg::SCBom>(image);
    if (!bom)
        return paths;
    ImageOverlaySwitch overlays;
    // Overlays and projection are set once for all entries; the overlays are restored after the
    // loop, so a new early return in between would have to restore them as well.
    overlays.switchOff(image);
    if (renderer && renderer->camera)
        bvxgl::CameraHelper::setOrthographic(true, renderer->camera);
    // Gives the reference below something to name when the picture has neither a scene nor a
    // resource table.
    static const bvxsg::Container<int, bvxsg::Transform> none;
    const auto& transforms = scene ? scene->transforms : res ? res->transforms : none;
    for (int r = 0; r < bom->entryCount(); ++r) {
        // The node lists may be fewer than the entries; an entry beyond their end is treated as
        // one without nodes.
        const std::vector<int>& nodes = bom->entryNodes.size() > static_cast<std::size_t>(r)
                                            ? bom->entryNodes[static_cast<std::size_t>(r)]
                                            : std::vector<int>();
        if (nodes.empty()) {
            paths.push_back(std::wstring()); // an entry without nodes has no picture
            continue;
        }
        const int k = nodes.front();
        const std::wstring path = createFile(prefix + L"-" + std::to_wstring(k) + L".jpg");
        // Only the first node is shown on its own. If it cannot be isolated, nothing is drawn, but
        // the path is still added and names the empty file.
        if (isolateNode(topo, info, runtime, transforms, k) && renderer && !path.empty()) {
            // The direction is set before the camera is fitted, because the fit below is made for
            // the view as it then stands.
            setIsometric(*renderer, view.get());
            if (runtime && info) {
                bvxsg::BBox box;
                // The box is taken once the node is isolated. The scene's boxes come first, the
                // resource table's serve when the scene has none, and with neither the box stays
                // as constructed.
                if (scene && scene->boxes.size() > 0)
                    box = bvxsgutils::BBoxUtils::get(scene, topo, pmi, runtime, info->rootNode, true, true);
                else if (res && res->boxes.size() > 0)
                    box = bvxsgutils::BBoxUtils::get(res, topo, pmi, runtime, info->rootNode, true, true);
                // The whole item: the view's zoom to a box leaves its sphere a little larger
                // than the picture, which cuts a flat or long item at the sides.
                bvxgl::CameraHelper::Vector centre;
                float radius = 0.0f;
                if (box.valid)
                    bvxsgutils::BBoxUtils::getSphere(box, centre, radius);
                // An item without extent, or with an unusable box, has no sphere to fit, so the
                // camera falls back to the box itself.
                if (radius > 0.0f && std::isfinite(radius))
                    bvxgl::CameraHelper::lookAt(centre, radius, renderer->camera);
                else
                    bvxgl::CameraHelper::lookAt(box, renderer->camera);
            }
            frameTo(image, writer, path);
        }
        paths.push_back(path);
    }
    overlays.restore(image);
    return paths;
}

// Runs the steps shared by both package forms and lists the files in package order. The list also
// counts on failure: it holds what was written up to then, and both callers record it before they
// look at the result.
bool PackageBuilder::writeFiles(const std::shared_ptr<bvx::IDocument>& document, bool archive,
                                std::vector<std::wstring>& files)
{
    const auto fail = [this](PackageFailure why) {
        m_failure = why;
        return false;
    };
    if (!document)
        return fail(PackageFailure::NOTHING_TO_EXPORT);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(*document);
    const auto info = bvx::schema<bvxsg::SCInfo>(*document);
    const auto runtime = bvx::schema<bvxsg::SCSceneRT>(*document);
    const auto view = bvx::schema<bvxsg::SCView>(*document);
    const auto renderer = bvx::schema<bvxgl::SCRenderer>(*document);
    if (!topo || !info || !runtime)
        return fail(PackageFailure::NOTHING_TO_EXPORT);

    PackageInput in;
    in.folder = m_workFolder;
    in.source = document;
    in.options = m_options;
    in.status = m_status;
    // A document without a bill of materials gets one for this package only.
    if (!bvx::schema<bvxsg::SCBom>(*document))
        in.bom = billOfMaterials(*document);
    // Without a stored view matrix the identity serves as the home view.
    in.home = view && view->viewMatrices.size() > 0 ? view->viewMatrices.getValue(0)
                                                    : bvxmath::MatrixUtils::createIdentity();
    const auto& shown = runtime->visibility.nodeVisible;
    // With hidden components left out, at least one node must be visible; an empty visibility
    // table also ends here.
    if (!m_options.exportHidden && std::find(shown.begin(), shown.end(), true) == shown.end())
        return fail(PackageFailure::NOTHING_TO_EXPORT);

    // The archive carries the user's markups as PMI geometry of the open document.
    if (archive)
        drawOnUiThread(*document, [&document] { convertMarkups(document); });

    // Built after the markup conversion, so that PMI geometry added to the open document can enter
    // the export. The input keeps a pointer to the builder's node map, so the builder has to live
    // until the sections are written.
    ExportDocumentBuilder builder(document, m_options);
    in.exported = builder.build();
    if (builder.empty())
        return fail(PackageFailure::NOTHING_TO_EXPORT);
    in.nodes = &builder.nodeMap();
    in.folderRoad = !archive;

    const WrittenSections written = writePackageSections(in);
    // Listed before cancel and failure are tested, so that the files of an unfinished run are
    // removed as well.
    for (const Section& section : written.sections)
        files.push_back(section.path);
    if (written.cancelled)
        return fail(PackageFailure::CANCELLED);
    if (!written.ok) {
        // The error code is that of the last section in the list, or 0 if none was begun.
        m_writeError = written.sections.empty() ? 0 : written.sections.back().error;
        return fail(PackageFailure::WRITE_FAILED);
    }

    const auto exportScene = bvx::schema<bvxsg::SCScene>(*in.exported);
    const auto exportPmi = bvx::schema<bvxsg::SCPmi>(*in.exported);
    if (exportScene && exportScene->textures.size() > 0) {
        // The texture copies follow "mattexmap".
        bool copied = true;
        const std::vector<std::wstring> copies = copyTextures(*exportScene, copied);
        auto at = std::find_if(files.begin(), files.end(), [](const std::wstring& f) {
            return pathOf(f).filename() == "mattexmap";
        });
        // Stepping past the end iterator would be undefined, so without a "mattexmap" the copies
        // go to the end of the list.
        at = at == files.end() ? files.end() : at + 1;
        // Inserted before the result is tested, so that copies made before a failure are recorded
        // too.
        files.insert(at, copies.begin(), copies.end());
        if (!copied)
            return fail(PackageFailure::WRITE_FAILED);
    }

    // An archive without meshes goes without a preview, while a folder package gets one in any
    // case. Pictures of the model views are made for folders alone, and only if the export
    // document has views.
    const bool meshes = exportScene && exportScene->meshes.size() > 0;
    if (meshes || !archive) {
        std::wstring preview;
        std::vector<std::wstring> views;
        drawOnUiThread(*document, [&] {
            LendViewContext lend(*document);
            bvxglutils::ImageWriter writer(kColourKey);
            bvxgl::ImageRenderer image(document, 100, 100, true);
            dressImageRenderer(image, true);
            ShadowOff shadow(renderer);
            preview = writePreview(L"preview.png", image, writer);
            if (!preview.empty() && !archive && exportPmi && exportPmi->views.size() > 0)
                views = writeModelViewImages(L"mvimages", image, writer);
        });
        // The view pictures are drawn only after the preview file was made, so this return leaves
        // none of them unlisted.
        if (preview.empty())
            return fail(PackageFailure::WRITE_FAILED);
        files.push_back(preview);
        files.insert(files.end(), views.begin(), views.end());
    }
    return true;
}

bool PackageBuilder::writeArchive(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document)
{
    m_failure = PackageFailure::NONE;
    // An archive needs the work folder and a builder without a target folder; the same failure
    // code reports both cases.
    if (!m_folderCreated || !m_targetFolder.empty()) {
        m_failure = PackageFailure::NO_WORK_FOLDER;
        return false;
    }
    // The archive is built under a name of its own beside the target (so that a file or a link
    // of any other name there is never touched) and renamed onto the target when complete.
    bvxsys::SafeReplace out(pathOf(target).string());
    // The target is tried before the export starts, so an unwritable place is reported without the
    // long work first.
    if (!out.isOpen()) {
        m_failure = PackageFailure::TARGET_NOT_WRITABLE;
        m_writeError = out.error();
        return false;
    }
    const std::string temp = out.tempPath();
    // Discards the temporary file on every failure from here on. NONE keeps the reason that
    // writeFiles has already set, instead of overwriting it.
    const auto drop = [&](PackageFailure why) {
        out.discard();
        if (why != PackageFailure::NONE)
            m_failure = why;
        return false;
    };

    std::vector<std::wstring> files;
    const bool complete = writeFiles(document, true, files);
    m_written.insert(m_written.end(), files.begin(), files.end());
    if (!complete)
        return drop(PackageFailure::NONE);

    bool packed = false;
    {
        // The compressor opens the temporary file by name. Its own scope ends it before the
        // commit, so that the renamed archive is complete.
        bvx::Compressor zip(bvxsys::fromUtf8(temp).c_str());
        packed = zip.isOpen() != 0;
        for (const std::wstring& file : files) {
            if (!packed)
                break;
            packed = zip.add(file.c_str());
        }
        // close() stands first because && would skip it after a failed add; the archive must be
        // closed in both cases, and a failing close counts as a failure.
        packed = zip.close() && packed;
    }
    if (!packed)
        return drop(PackageFailure::WRITE_FAILED);
    ::chmod(temp.c_str(), 0644);
    // The access rights are set on the temporary file beforehand, so the archive appears under its
    // final name already readable by others.
    if (!out.commit()) {
        m_writeError = out.error();
        return drop(PackageFailure::WRITE_FAILED);
    }
    return true;
}

bool PackageBuilder::writeFolder(const std::shared_ptr<bvx::IDocument>& document)
{
    m_failure = PackageFailure::NONE;
    // The counterpart of writeArchive's test: this form needs a target folder.
    if (!m_folderCreated || m_targetFolder.empty()) {
        m_failure = PackageFailure::NO_WORK_FOLDER;
        return false;
    }
    std::vector<std::wstring> files;
    const bool complete = writeFiles(document, false, files);
    m_written.insert(m_written.end(), files.begin(), files.end());
    if (!complete)
        return false;
    // Each file goes beside the file of its name in the target folder and takes its place only
    // when every file of the package is complete.
    bvxsys::SafeReplaceSet set;
    // The files keep their names: "preview.png" of the work folder goes to "preview.png" in the
    // target folder. An early return leaves the set uncommitted.
    for (const std::wstring& file : files) {
        bvxsys::SafeReplace& out = set.add((pathOf(m_targetFolder) / pathOf(file).filename()).string());
        if (!out.isOpen()) {
            m_failure = PackageFailure::TARGET_NOT_WRITABLE;
            m_writeError = out.error();
            return false;
        }
        if (!copyInto(pathOf(file).string(), out)) {
            m_failure = PackageFailure::WRITE_FAILED;
            m_writeError = out.error();
            return false;
        }
    }
    // The files in the target folder are not in m_written, so the destructor removes just the work
    // copies.
    if (!set.commit()) {
        m_failure = PackageFailure::WRITE_FAILED;
        m_writeError = set.error();
        return false;
    }
    return true;
}

} // namespace bvxpkg
