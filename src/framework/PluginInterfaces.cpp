// Out-of-line members of the plug-in interfaces, so that their type information lives
// in this library and dynamic_cast works across modules.
#include "framework/auto/IAutomation.h"
#include "framework/exp/IExporter.h"
#include "framework/imp/IDocComparer.h"
#include "framework/imp/IImporter.h"

namespace bvximp {
IDelayImporter::~IDelayImporter() = default;
IDocComparer::~IDocComparer() = default;
IImporter::IImporter() = default;
IImporter::IImporter(const wchar_t* guidText) : bvx::IPlugin(guidText) {}
IImporter::~IImporter() = default;
} // namespace bvximp

namespace bvxexp {
IDelayExporter::~IDelayExporter() = default;
IExporter::IExporter() = default;
IExporter::IExporter(const wchar_t* guidText) : bvx::IPlugin(guidText) {}
IExporter::~IExporter() = default;
} // namespace bvxexp

namespace bvxauto {
IAutomation::IAutomation() = default;
IAutomation::IAutomation(const wchar_t* guidText) : bvx::IPlugin(guidText) {}
IAutomation::~IAutomation() = default;
} // namespace bvxauto
