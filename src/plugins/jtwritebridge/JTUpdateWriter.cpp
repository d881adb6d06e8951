#include "JTUpdateWriter.h"

#include "data/SCAttributes.h"
#include "data/SCInfo.h"
#include "data/SCPmi.h"
#include "data/SCSceneTopo.h"
#include "data/SchemaIds.h"
#include "data/Value.h"
#include "framework/SchemaOf.h"
#include "jtkit/writer/JtUpdate.h"
#include "platform/TextCodec.h"

namespace bvxjtwrite {

JTUpdateWriter::JTUpdateWriter(std::shared_ptr<bvx::IDocument> document, const JTExportOptions& options)
    : m_document(std::move(document)), m_options(options)
{
}

bool JTUpdateWriter::run(const std::wstring& path)
{
    const auto info = bvx::schema<bvxsg::SCInfo>(m_document);
    const auto pmi = bvx::schema<bvxsg::SCPmi>(m_document);
    const auto topo = bvx::schema<bvxsg::SCSceneTopo>(m_document);
    const auto attributes = bvx::schema<bvxsg::SCAttributes>(m_document);
    if (!info || !topo || !info->file() || !*info->file()) {
        m_error = "the document has no JT source";
        return false;
    }
    if (pmi && (!pmi->addedPmis.empty() || !pmi->addedViews.empty())) {
        // New PMI and views cannot be written into JT files here; saying the save succeeded
        // would lose them.
        m_error = "new PMI and model views cannot be written to JT files";
        return false;
    }
    // Edits by JT id (the node's id), so they reach the same node whatever order it has.
    std::vector<bvxjt::detail::NodeEdit> edits;
    if (attributes)
        for (int key = 0; key < attributes->owners.size() && key < topo->nodes.size(); ++key) {
            bvxjt::detail::NodeEdit edit;
            edit.id = topo->nodes.getValue(key).id;
            if (edit.id < 0)
                continue;
            for (int a : attributes->owners.getValue(key)) {
                if (a < 0 || a >= attributes->attributes.size())
                    continue;
                const auto& value = attributes->attributes.getValue(a);
                if (!value || value->type() != bvxsg::IValue::VT_STRING)
                    continue;
                const std::string k = bvxsys::toUtf8(value->key());
                const bool removed = a < attributes->flags.size() &&
                                     attributes->flags.getValue(a) == bvxsg::SCAttributes::FLAG_SKIPPED;
                if (removed) {
                    edit.remove.push_back(k);
                } else {
                    const wchar_t* text = value->get().get();
                    edit.set.emplace_back(k, bvxsys::toUtf8(text ? text : L""));
                }
            }
            if (!edit.set.empty() || !edit.remove.empty())
                edits.push_back(std::move(edit));
        }
    if (!bvxjt::detail::updateJtFile(bvxsys::toUtf8(info->file()), bvxsys::toUtf8(path), edits, m_error))
        return false;
    if (attributes)
        attributes->attributeValue = 0;
    return true;
}

} // namespace bvxjtwrite
