#include "framework/PreferenceManager.h"

#include "data/Value.h"
#include "framework/IPlugin.h"
#include "framework/Preferences.h"

#include <cwchar>

namespace bvx {

namespace {

std::shared_ptr<bvxsg::IValue> findByName(const Preferences& list, const wchar_t* name)
{
    for (unsigned int i = 0; i < list.count(); ++i) {
        const auto value = list.getValue(i);
        if (value && std::wcscmp(value->key(), name) == 0)
            return value;
    }
    return {};
}

// Calls visit(value, control) for every value of every importer, in add order.
template <class Visit>
void forEachImporterValue(const std::vector<PreferenceManager::Entry>& entries, Visit visit)
{
    for (const PreferenceManager::Entry& e : entries) {
        if (!e.first || !e.second || e.first->getType() != IPlugin::IMPORTER)
            continue;
        const Preferences& list = *e.second;
        for (unsigned int i = 0; i < list.count(); ++i)
            if (const auto value = list.getValue(i))
                visit(value, list.getUI(i));
    }
}

} // namespace

PreferenceManager::PreferenceManager() = default;
PreferenceManager::PreferenceManager(const PreferenceManager&) = default;
PreferenceManager& PreferenceManager::operator=(const PreferenceManager&) = default;
PreferenceManager::~PreferenceManager() = default;

void PreferenceManager::add(std::shared_ptr<IPlugin> plugin, std::shared_ptr<Preferences> preferences)
{
    if (!plugin || get(plugin))
        return;
    m_entries.emplace_back(std::move(plugin), std::move(preferences));
}

std::shared_ptr<Preferences> PreferenceManager::get(const std::shared_ptr<IPlugin>& plugin) const
{
    for (const Entry& e : m_entries)
        if (e.first == plugin)
            return e.second;
    return {};
}

void PreferenceManager::getImport(std::shared_ptr<Preferences>& merged) const
{
    if (!merged)
        merged = std::make_shared<Preferences>();
    forEachImporterValue(m_entries, [&merged](const std::shared_ptr<bvxsg::IValue>& value,
                                              const std::shared_ptr<IPreferenceUI>& ui) {
        if (!findByName(*merged, value->key()))
            merged->add(value, ui);
    });
}

void PreferenceManager::setImport()
{
    std::shared_ptr<Preferences> merged = std::make_shared<Preferences>();
    getImport(merged);
    forEachImporterValue(m_entries, [&merged](const std::shared_ptr<bvxsg::IValue>& value,
                                              const std::shared_ptr<IPreferenceUI>&) {
        if (value->type() != bvxsg::IValue::VT_BOOL)
            return;
        // Only a boolean merged value is carried over: another type has no flag to copy.
        const auto source = findByName(*merged, value->key());
        if (!source || source == value || source->type() != bvxsg::IValue::VT_BOOL)
            return;
        static_cast<bvxsg::BoolValue&>(*value).set(static_cast<const bvxsg::BoolValue&>(*source).get());
    });
}

} // namespace bvx
