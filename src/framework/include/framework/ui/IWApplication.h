#pragma once
// The program's application object as plug-ins reach it: the toolkit's application class
// joined with bvx::IApplication. The framework knows no toolkit; the program instantiates the
// template over its own application class, and a plug-in finds the object by a run-time cast
// of the toolkit's application pointer.
#include "framework/IApplication.h"
#include "framework/framework_export.h"

#include <memory>
#include <utility>

namespace bvxsg {
class IFactory;
}

namespace bvxui {

// Exported, so that the type information of each instantiation is shared by the program and
// its plug-ins and casts between them work across modules.
template <class App>
class FRAMEWORK_API IWApplication : public App, public bvx::IApplication {
public:
    using App::App;
    ~IWApplication() override = default; // releases the factory

    /// The schema factory of the application, set once during start-up.
    void setFactory(std::shared_ptr<bvxsg::IFactory> factory) { m_factory = std::move(factory); }
    std::shared_ptr<bvxsg::IFactory> getFactory() const { return m_factory; }

private:
    std::shared_ptr<bvxsg::IFactory> m_factory;
};

} // namespace bvxui
