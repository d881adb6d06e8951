#include "openroad/RunImport.h"

#include "openroad/LoadDisplayHelper.h"
#include "openroad/ReadFile.h"

#include "framework/IStatusManager.h"
#include "framework/PreferenceManager.h"
#include "framework/Preferences.h"
#include "framework/imp/ILoader.h"
#include "framework/imp/ImportCodes.h"
#include "framework/imp/ImportHelper.h"

namespace bvxopen {

void runImport(const bvximp::ImportManager* importers, LoadDisplayHelper& helper,
               bvx::PreferenceManager* preferences)
{
    std::shared_ptr<bvx::Preferences> chosen = helper.getPreferences();
    if (!chosen || chosen->count() == 0) {
        chosen = std::make_shared<bvx::Preferences>();
        if (preferences)
            preferences->getImport(chosen);
        helper.setPreferences(chosen);
    }
    const ModelPath path = helper.path();
    if (path.empty()) {
        helper.loaded(bvximp::IMPORT_FAILED);
        return;
    }
    const ImporterChoice choice = chooseImporter(importers, path);
    if (!choice.importer) {
        if (const auto status = helper.getStatusManager(); status && !choice.reason.empty())
            status->setStatusText(choice.reason.c_str(), true);
        helper.loaded(importStatus(choice.status));
        return;
    }
    helper.setImporterName(choice.importer->getName());
    const std::shared_ptr<bvximp::ILoader> loader = helper.getLoader(path.text.c_str(), helper.getDocument());
    if (!loader) {
        helper.loaded(bvximp::IMPORT_FAILED);
        return;
    }
    helper.holdAnswers();
    loader->load(choice.importer, &helper, &helper);
    helper.setPostTask(choice.importer->postCompute());
    helper.releaseAnswers();
}

} // namespace bvxopen
