// The import factories in the order they decide; the first that accepts a file takes it.
#pragma once
#include "framework/framework_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IDocument;
}

namespace bvximp {

class IImportFactory;

/// The import factories in the order they were added (agents first, the program's
/// built-in factory last); the first that accepts decides.
class FRAMEWORK_API ImportFactoryManager {
public:
    using List = std::vector<std::shared_ptr<IImportFactory>>;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;

    ImportFactoryManager();
    ~ImportFactoryManager();

    void push_back(const std::shared_ptr<IImportFactory>& factory);
    iterator begin() { return m_factories.begin(); }
    iterator end() { return m_factories.end(); }
    const_iterator begin() const { return m_factories.begin(); }
    const_iterator end() const { return m_factories.end(); }
    iterator erase(iterator it) { return m_factories.erase(it); }
    std::size_t size() const { return m_factories.size(); }

    /// The first factory whose isLoaderAvailable accepts, or empty.
    std::shared_ptr<IImportFactory> forLoader(const wchar_t* path, const std::shared_ptr<bvx::IDocument>& document) const;
    /// The first factory whose isDisplayerAvailable accepts, or empty.
    std::shared_ptr<IImportFactory> forDisplayer(const std::shared_ptr<bvx::IDocument>& document) const;

private:
    List m_factories;
};

} // namespace bvximp
