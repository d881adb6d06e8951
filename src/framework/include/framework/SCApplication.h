// The application schema: what every document shares of the running program (application
// object, command line).
#pragma once
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "framework/framework_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {

class CommandLineInfo;
class IAboutFunctor;
class IApplication;
class IMailFunctor;
class IPreferenceUI;

/// The application's schema (id 19), shared by every document of the program.
class FRAMEWORK_API SCApplication : public bvxsg::Schema {
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_APPLICATION;

    SCApplication();
    SCApplication(const SCApplication&);
    SCApplication& operator=(const SCApplication&);
    ~SCApplication() override;

    short type() const override;
    void cleanup() override;

    /// The program's application object (not owned); null until the program sets it.
    IApplication* application = nullptr;
    /// The program's command-line flags.
    std::shared_ptr<CommandLineInfo> commandLine;
    /// Open-dialog filter texts: description and pattern in turn, the collective pair last.
    std::vector<std::wstring> openFilters;
    /// Entries plug-ins register: the support-mail body, the about text, the update-check
    /// choice (a combo box) and the shadow option (a check box).
    std::shared_ptr<IMailFunctor> mailFunctor;
    std::shared_ptr<IAboutFunctor> aboutFunctor;
    std::shared_ptr<IPreferenceUI> updateIntervalUI;
    std::shared_ptr<IPreferenceUI> shadowUI;
};

} // namespace bvx
