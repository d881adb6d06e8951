// A resizer that answers fixed last keys per entity kind (-1 for the others) and counts calls.
#pragma once

#include "data/SchemaResizer.h"

#include <map>
#include <memory>

class StubResizer : public bvxsg::SchemaResizer
{
public:
    explicit StubResizer(std::map<short, int> keys = {}) : m_keys(std::move(keys)) {}

    int lastKey(const short& kind) override
    {
        ++calls;
        const auto it = m_keys.find(kind);
        return it == m_keys.end() ? -1 : it->second;
    }

    int calls = 0;

private:
    std::map<short, int> m_keys;
};

inline std::shared_ptr<StubResizer> resizer(std::map<short, int> keys = {})
{
    return std::make_shared<StubResizer>(std::move(keys));
}
