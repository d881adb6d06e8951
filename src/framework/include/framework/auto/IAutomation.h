// What an automation plug-in implements: commands run by name or id from outside the program.
#pragma once
#include "framework/IPlugin.h"
#include "framework/auto/Variant.h"
#include "framework/framework_export.h"

#include <cstdint>
#include <memory>

namespace bvx {
class IApplication;
class IFrame;
} // namespace bvx

namespace bvxauto {

/// Base of automation plug-ins.
class FRAMEWORK_API IAutomation : public bvx::IPlugin {
public:
    ~IAutomation() override;
    /// Runs the named command; the result (an HRESULT value) goes back to the caller of
    /// the automation server.
    virtual std::int32_t execute(std::shared_ptr<bvx::IApplication> app, std::shared_ptr<bvx::IFrame> frame,
                                 const wchar_t* command, Variant input, Variant* output) = 0;

protected:
    IAutomation();
    explicit IAutomation(const wchar_t* guidText);
};

} // namespace bvxauto
