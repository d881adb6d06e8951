#include "datatools/AttributeUtils.h"

#include "data/SCAttributes.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneTopo.h"

namespace bvxsgutils {

namespace {

std::wstring lowered(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

enum class Field { Name, Value };

std::wstring fieldOf(const bvxsg::SCAttributes& table, int key, Field field)
{
    if (key < 0 || key >= table.attributes.size())
        return {};
    const std::shared_ptr<bvxsg::StringValue>& value = table.attributes.getValue(key);
    if (!value)
        return {};
    const wchar_t* text = field == Field::Name ? value->key() : value->get().get();
    return text ? std::wstring(text) : std::wstring();
}

int search(const std::shared_ptr<bvxsg::SCAttributes>& table, int node, const std::wstring& text,
           std::vector<long>& result, Field field)
{
    if (!table || node < 0 || node >= table->owners.size())
        return 1;
    const std::vector<int>& keys = table->owners.getValue(node);
    const std::wstring wanted = lowered(text);
    long skipped = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = keys[i];
        if (key >= 0 && key < table->flags.size()
            && table->flags.getValue(key) == bvxsg::SCAttributes::FLAG_SKIPPED) {
            ++skipped;
            continue;
        }
        if (lowered(fieldOf(*table, key, field)).find(wanted) != std::wstring::npos)
            result.push_back(static_cast<long>(i) - skipped);
    }
    return 1;
}

} // namespace

int AttributeUtils::SearchOnPropNames(const std::shared_ptr<bvxsg::SCAttributes>& attributes,
                                      const int& node, const std::wstring& text,
                                      std::vector<long>& result)
{
    return search(attributes, node, text, result, Field::Name);
}

int AttributeUtils::SearchOnPropValues(const std::shared_ptr<bvxsg::SCAttributes>& attributes,
                                       const int& node, const std::wstring& text,
                                       std::vector<long>& result)
{
    return search(attributes, node, text, result, Field::Value);
}

int AttributeUtils::findInstanceNodes(const std::shared_ptr<bvxsg::SCSceneTopo>& topology, int node,
                                      std::vector<int>& result)
{
    if (!topology || node < 0 || node >= topology->nodes.size())
        return 0;
    const bvxsg::Node n = topology->nodes.getValue(node);
    bool appended = false;
    for (int key = 0; key < topology->nodes.size(); ++key) {
        const bvxsg::Node& r = topology->nodes.getValue(key);
        const bool related = n.isInstance
                                 ? (r.id == n.prototypeId || r.prototypeId == n.prototypeId)
                                 : (r.isInstance && r.prototypeId == n.id);
        if (related) {
            result.push_back(key);
            appended = true;
        }
    }
    return appended ? 1 : 0;
}

int AttributeUtils::getCurrentNode(const std::shared_ptr<bvxsg::SCSceneRT>& runtime)
{
    if (!runtime)
        return -1;
    const bvxsg::Container<int, int>& selected = runtime->selection.nodes;
    return selected.empty() ? 0 : selected.getValue(0);
}

} // namespace bvxsgutils
