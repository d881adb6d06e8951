// The document the back end hands to the program for one CAD file: its load reads the file
// through the kit, converts it into the scene-graph schemas and finishes the document (file
// name, boxes, tolerance, standard views).
#pragma once
#include "framework/imp/IDocument.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bvxcad {
class Kit;
}

namespace bvxcadbridge {

struct PropertyInputs;

class ImporterDoc : public bvximp::IDocument {
public:
    // importFolder: this import's own folder for pictures and extracted streams (may be empty).
    // properties: filled after a successful load with what the physical-properties task of this
    // import reads (may be null).
    ImporterDoc(std::shared_ptr<bvxcad::Kit> kit, std::filesystem::path path, bool flag,
                const std::wstring& languageFolder, std::filesystem::path importFolder,
                std::shared_ptr<PropertyInputs> properties = {});
    ~ImporterDoc() override;

    // 0 success, 1 cancelled, -1 the file could not be read or converted (see message()).
    // A second call does nothing and answers -1.
    int load(const int& option, const int& loadMode, const std::shared_ptr<bvx::Preferences>& preferences,
             bvx::IStatusManager* status) override;
    bool isLoaded() const override { return m_loaded; }

    // Why the load failed or was incomplete, as shown in the status bar; empty otherwise.
    const std::wstring& message() const { return m_message; }

private:
    std::shared_ptr<bvxcad::Kit> m_kit;
    std::filesystem::path m_path;
    bool m_loaded = false;
    std::string m_languageFolder;   // UTF-8, handed to the kit as its font folder
    std::filesystem::path m_folder;
    std::shared_ptr<PropertyInputs> m_properties;
    std::wstring m_message;
};

} // namespace bvxcadbridge
