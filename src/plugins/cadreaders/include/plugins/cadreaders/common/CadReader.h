// The importer object of every CAD importer plug-in: names its formats, decides from a path
// whether it reads the file, keeps its one preference, and hands the reading to the back end
// cadbridge, bound from plugins/etc on first use (or when the importers are readied).
#pragma once
#include "ReaderTable.h"

#include "framework/imp/IImporter.h"

#include <memory>
#include <string>

namespace bvximp {
class DelayImportHelper;
}

namespace bvxcadreader {

class CadReader : public bvximp::IImporter {
public:
    explicit CadReader(const ReaderRow& row);
    ~CadReader() override;

    std::wstring getName() const override { return m_row.displayName; }
    PluginType getType() const override { return IMPORTER; }
    std::shared_ptr<bvx::Preferences> loadPreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry) override;
    void savePreferences(const std::shared_ptr<bvx::IPreferencesRegistry>& registry,
                         const std::shared_ptr<bvx::Preferences>& preferences) override;
    void getSupportedFormats(wchar_t* buffer, int size) const override;
    bool canImport(const wchar_t* path) const override;

    // Binds the back end once (a failed binding is kept and answers with empty documents).
    std::shared_ptr<bvximp::IDocument> createDocument(std::shared_ptr<bvxsg::IFactory> factory, const wchar_t* path,
                                                      bool flag) override;
    bvx::IBackgroundTask* postCompute() override;
    // Binds the back end and has it ready a reader for the first file.
    void prepare() override;

    const ReaderRow& row() const { return m_row; }

private:
    void bind();

    const ReaderRow& m_row;
    std::shared_ptr<bvximp::DelayImportHelper> m_binding;
};

// The first white-space separated word of a file (empty when it cannot be opened). Only the
// first bytes are read: a word longer than any word the test looks for is cut.
std::string firstWord(const wchar_t* path);
// The texts of the check box: its label, the registry sub-key and the value name.
struct PreferenceTexts {
    std::wstring label, subKey, valueName;
};
PreferenceTexts preferenceTexts();

} // namespace bvxcadreader
