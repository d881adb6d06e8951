// Canvas plug-ins: the factory contract, the loaded plug-in that forwards to its factory, the
// ordered registry and the loader of one plug-in file.
//
// A canvas plug-in is a shared library exporting, with C linkage,
//   long create(void*& object);   // stores a new ICanvasFactory*, returns 0
//   long destroy(void*& object);  // deletes it, stores null, returns 0
#pragma once

#include "renderer/renderer_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
template <class T> class DLLFuncPtrHelper;
} // namespace bvx
namespace bvxsg {
class IActionFunctor;
class IFactory;
} // namespace bvxsg

namespace bvxgl {

class ICanvas;
class IPickCanvas;
class IRenderContext;

class RENDERER_API ICanvasFactory
{
public:
    ICanvasFactory();
    ICanvasFactory(const ICanvasFactory&);
    ICanvasFactory& operator=(const ICanvasFactory&);
    virtual ~ICanvasFactory();

    // Whether this plug-in can draw the document.
    virtual bool canRender(std::shared_ptr<bvx::IDocument> document) const = 0;
    virtual std::shared_ptr<ICanvas> createCanvas(std::shared_ptr<IRenderContext> context,
                                                  std::shared_ptr<bvx::IDocument> document) = 0;
    virtual std::shared_ptr<IPickCanvas> createPickCanvas(std::shared_ptr<IRenderContext> context,
                                                          std::shared_ptr<bvx::IDocument> document) = 0;
    // A functor that turns the document's scene into renderer data when executed.
    virtual std::shared_ptr<bvxsg::IActionFunctor> createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                                  std::shared_ptr<bvx::IDocument> document) = 0;
    virtual std::shared_ptr<ICanvas> createPrintCanvas(std::shared_ptr<IRenderContext> context,
                                                       std::shared_ptr<bvx::IDocument> document) = 0;
};

// A loaded plug-in. It asks the library's create export for the factory at construction and
// forwards every call to it. What the factory makes holds the library binding until it is
// gone, so a canvas may outlive the registry. Destruction calls the destroy export, then
// lets go of the binding.
class RENDERER_API CanvasFactoryHelper : public ICanvasFactory
{
public:
    typedef bvx::DLLFuncPtrHelper<void> Binding;

    explicit CanvasFactoryHelper(std::shared_ptr<Binding> binding);
    ~CanvasFactoryHelper() override;
    CanvasFactoryHelper(const CanvasFactoryHelper&) = delete;
    CanvasFactoryHelper& operator=(const CanvasFactoryHelper&) = delete;

    // Whether the library's create export made a factory.
    bool hasFactory() const { return m_factory != nullptr; }

    // Without a factory: false and empty pointers.
    bool canRender(std::shared_ptr<bvx::IDocument> document) const override;
    std::shared_ptr<ICanvas> createCanvas(std::shared_ptr<IRenderContext> context,
                                          std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<IPickCanvas> createPickCanvas(std::shared_ptr<IRenderContext> context,
                                                  std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<bvxsg::IActionFunctor> createOptimizer(std::shared_ptr<bvxsg::IFactory> factory,
                                                          std::shared_ptr<bvx::IDocument> document) override;
    std::shared_ptr<ICanvas> createPrintCanvas(std::shared_ptr<IRenderContext> context,
                                               std::shared_ptr<bvx::IDocument> document) override;

private:
    std::shared_ptr<Binding> m_binding;
    ICanvasFactory* m_factory = nullptr;
};

// The registered factories in registration order; get() answers the first that can draw a
// document.
class RENDERER_API CanvasFactoryManager
{
public:
    typedef std::vector<std::shared_ptr<ICanvasFactory>> Factories;
    typedef Factories::iterator iterator;
    typedef Factories::const_iterator const_iterator;

    CanvasFactoryManager();
    CanvasFactoryManager(const CanvasFactoryManager&);
    CanvasFactoryManager& operator=(const CanvasFactoryManager&);
    ~CanvasFactoryManager();

    void push_back(std::shared_ptr<ICanvasFactory> factory);
    iterator begin() { return m_factories.begin(); }
    iterator end() { return m_factories.end(); }
    const_iterator begin() const { return m_factories.begin(); }
    const_iterator end() const { return m_factories.end(); }
    iterator erase(iterator it) { return m_factories.erase(it); }
    std::size_t size() const { return m_factories.size(); }

    // The first factory whose canRender is true; empty when none is.
    std::shared_ptr<ICanvasFactory> get(std::shared_ptr<bvx::IDocument> document) const;

private:
    Factories m_factories;
};

// Loads one plug-in file and registers its factory. Files that do not load, and libraries
// whose create export is missing or makes no factory, register nothing.
class RENDERER_API CanvasFactoryCreator
{
public:
    explicit CanvasFactoryCreator(std::shared_ptr<CanvasFactoryManager> manager);

    // True when a factory was registered.
    bool operator()(const std::wstring& path) const;

private:
    std::shared_ptr<CanvasFactoryManager> m_manager;
};

// Every shared library ("*.so", regular files) of a folder in order of file name, each
// handed to the creator. Answers the number of factories registered.
RENDERER_API int loadCanvasPlugins(const std::wstring& folder, const CanvasFactoryCreator& creator);

} // namespace bvxgl
