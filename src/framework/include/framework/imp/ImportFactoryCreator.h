// Binds one import-agent library and adds its factory to the manager.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <string>

namespace bvximp {

class ImportFactoryManager;

/// Binds one import-agent library and appends its factory to the manager; a library that
/// does not load, or makes no factory, is skipped silently.
class FRAMEWORK_API ImportFactoryCreator {
public:
    explicit ImportFactoryCreator(std::shared_ptr<ImportFactoryManager> manager);
    void operator()(const std::wstring& path) const;

private:
    std::shared_ptr<ImportFactoryManager> m_manager;
};

} // namespace bvximp
