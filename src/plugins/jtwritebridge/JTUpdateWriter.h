// The update road of the JT export: the JT file the document came from, written again with the
// document's attribute changes, its other segments copied as they are.
#pragma once

#include "JTExportOptions.h"

#include <memory>
#include <string>

namespace bvx {
class IDocument;
}

namespace bvxjtwrite {

class JTUpdateWriter {
public:
    JTUpdateWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options);
    // True when the target was written; the attributes-changed flag is cleared only then.
    bool run(const std::wstring& path);
    const std::string& error() const { return m_error; }

private:
    std::shared_ptr<bvx::IDocument> m_document;
    JTExportOptions m_options;
    std::string m_error;
};

} // namespace bvxjtwrite
