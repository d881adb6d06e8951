// The host side of one import agent's factory.
#pragma once
#include "framework/BoundObject.h"
#include "framework/framework_export.h"
#include "framework/imp/IDisplayer.h"
#include "framework/imp/IImportFactory.h"
#include "framework/imp/ILoader.h"

namespace bvximp {

/// Wrapper of the factory of one bound import agent ("create"/"destroy"; the create
/// function stores the factory as `static_cast<void*>(static_cast<IImportFactory*>(f))`).
/// Without a factory both tests answer false.
class FRAMEWORK_API ImportFactoryHelper : public IImportFactory {
public:
    using Binding = bvx::DLLFuncPtrHelper<void>;
    explicit ImportFactoryHelper(std::shared_ptr<Binding> binding);
    ~ImportFactoryHelper() override;
    ImportFactoryHelper(const ImportFactoryHelper&) = delete;
    ImportFactoryHelper& operator=(const ImportFactoryHelper&) = delete;

    bool isValid() const { return m_object.get() != nullptr; }

    bool isLoaderAvailable(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<ILoader> createLoader(const wchar_t* path, std::shared_ptr<bvx::IDocument> document) override;
    bool isDisplayerAvailable(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<IDisplayer> createDisplayer(std::shared_ptr<bvx::IDocument> document) override;

private:
    IImportFactory* factory() const { return static_cast<IImportFactory*>(m_object.get()); }

    bvx::BoundObject<void> m_object;
};

} // namespace bvximp
