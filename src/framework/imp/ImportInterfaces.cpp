// Out-of-line destructors of the import-step interfaces.
#include "framework/imp/IDisplayHelper.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoadHelper.h"
#include "framework/imp/ILoader.h"

namespace bvximp {

ILoader::~ILoader() = default;
IDisplayer::~IDisplayer() = default;
IImportFactory::~IImportFactory() = default;
ILoadHelper::~ILoadHelper() = default;
IDisplayHelper::~IDisplayHelper() = default;

} // namespace bvximp
