// The records of one imported model with the numbering of its entities, and the import's own
// temporary folder: what a model owns without any engine behind it (a mesh read straight into
// records needs no more). No engine header here.
#pragma once

#include "bvxcad/kit.h"
#include "cadkit/engine/Records.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bvxcad::engine {

// A folder made with mkdtemp below the process's private temporary folder; removed with all
// its content when destroyed.
class TempFolder {
public:
    static std::unique_ptr<TempFolder> make();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }

private:
    explicit TempFolder(std::filesystem::path p) : m_path(std::move(p)) { }
    std::filesystem::path m_path;
};

struct RecordStore : Records {
    std::uint32_t nextId = 1;

    // Occurrences name the file they were read from.
    std::string filePath;
    Occurrence& occurrence(const std::string& name)
    {
        Occurrence& o = named(occurrences, name);
        o.filePath = filePath;
        return o;
    }
    PartDefinition& part(const std::string& name) { return named(parts, name); }
    RepItem& item(ItemKind kind, const std::string& name = {})
    {
        RepItem& r = named(items, name);
        r.kind = kind;
        return r;
    }
    Markup& markup(MarkupKind kind, const std::string& name)
    {
        Markup& m = named(markups, name);
        m.kind = kind;
        return m;
    }
    Annotation& annotation(Annotation::Kind kind, const std::string& name = {})
    {
        Annotation& a = named(annotations, name);
        a.kind = kind;
        return a;
    }
    ModelView& view(const std::string& name) { return named(views, name); }

private:
    template <class T> T& named(std::deque<T>& list, const std::string& name)
    {
        T& e = list.emplace_back();
        e.name = name;
        e.id = nextId++;
        return e;
    }
};

} // namespace bvxcad::engine
