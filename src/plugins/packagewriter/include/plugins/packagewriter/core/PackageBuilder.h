// Writes one package. Either road makes its files in a work folder of its own below the
// private temporary folder. The archive road packs them into a zip archive that is built under
// a unique name beside the target and renamed onto it only when complete; the folder road puts
// each file into the target's folder under a unique name and renames them onto the files of
// their names only when all are complete. Also makes the item pictures of the bill of
// materials for the table writer. Every file the builder lists is removed when it is
// destroyed, and so is the work folder it made.
#pragma once

#include "plugins/packagewriter/core/ExportOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
class IStatusManager;
class Preferences;
} // namespace bvx

namespace bvxgl {
class ImageRenderer;
} // namespace bvxgl

namespace bvxglutils {
class ImageWriter;
} // namespace bvxglutils

namespace bvxsg {
class SCScene;
} // namespace bvxsg

namespace bvxpkg {

// Why a write did not complete.
enum class PackageFailure { NONE, NO_WORK_FOLDER, NOTHING_TO_EXPORT, CANCELLED, WRITE_FAILED, TARGET_NOT_WRITABLE };

class PackageBuilder
{
public:
    // Temporary-folder form: a new work folder below the private temporary folder.
    PackageBuilder(const std::shared_ptr<bvx::Preferences>& preferences, bvx::IStatusManager* status);
    // Target-folder form: the package's files go into the target's folder.
    PackageBuilder(const std::wstring& target, const std::shared_ptr<bvx::Preferences>& preferences,
                   bvx::IStatusManager* status);
    ~PackageBuilder();
    PackageBuilder(const PackageBuilder&) = delete;
    PackageBuilder& operator=(const PackageBuilder&) = delete;

    // The option names are matched without regard to case; later entries win.
    void readOptions(const std::shared_ptr<bvx::Preferences>& preferences);
    const ExportOptions& options() const { return m_options; }
    const std::wstring& workFolder() const { return m_workFolder; }
    bool folderCreated() const { return m_folderCreated; }
    PackageFailure failure() const { return m_failure; }
    // The errno value of the archive or target folder file that could not be written, 0 when
    // none was known.
    int writeError() const { return m_writeError; }

    // The package as one archive at target; false (target untouched, nothing left behind) when
    // it did not complete.
    bool writeArchive(const std::wstring& target, const std::shared_ptr<bvx::IDocument>& document);
    // The package's files in the target's folder, replacing files of the same names; false
    // (no file there changed, nothing left behind) when they could not all be written.
    bool writeFolder(const std::shared_ptr<bvx::IDocument>& document);

    // One JPEG picture per bill-of-materials entry, in entry order, named "bomimages-<first
    // node>.jpg" in the work folder, each showing only the entry's first node (with its
    // path from the root and its subtree) orthographic from the isometric direction. The
    // document gets a bill of materials when it has none. The pictures are listed, so they go
    // with the builder. False when the builder did not make its work folder or is of the
    // target-folder form.
    bool writeItemPictures(const std::shared_ptr<bvx::IDocument>& document, std::vector<std::wstring>& paths,
                           unsigned int width, unsigned int height);

    // An empty file of that name in the work folder; its path (empty when it cannot be made).
    std::wstring createFile(const std::wstring& name);

private:
    std::vector<std::wstring> copyTextures(const bvxsg::SCScene& scene, bool& ok);
    std::wstring writePreview(const std::wstring& name, bvxgl::ImageRenderer& image, bvxglutils::ImageWriter& writer);
    std::vector<std::wstring> writeModelViewImages(const std::wstring& prefix, bvxgl::ImageRenderer& image,
                                                   bvxglutils::ImageWriter& writer);
    std::vector<std::wstring> writeItemPictureFiles(const std::wstring& prefix, bvxgl::ImageRenderer& image,
                                                    bvxglutils::ImageWriter& writer);
    // The sections, texture copies and pictures of either road, in writing order.
    bool writeFiles(const std::shared_ptr<bvx::IDocument>& document, bool archive, std::vector<std::wstring>& files);

    std::vector<std::wstring> m_written;
    std::wstring m_workFolder;
    std::wstring m_targetFolder;   // the folder road's target folder
    bool m_folderCreated = false;
    bvx::IStatusManager* m_status = nullptr;
    ExportOptions m_options;
    PackageFailure m_failure = PackageFailure::NONE;
    int m_writeError = 0;
};

} // namespace bvxpkg
