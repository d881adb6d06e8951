#pragma once
// Predicates over the flag bytes of runtime rows: drawn rows, rows separated by a selection
// (drawn apart) and the rows that are not drawn apart. The ones that keep column positions
// must be rebuilt after the rows change.
#include <memory>
#include <vector>

#include "data/IPairFunctor.h"
#include "datatools/RuntimeRef.h"
#include "datatools/datatools_export.h"

namespace bvxsg {
class SCSceneRT;
}

namespace bvxsgutils {

typedef std::vector<unsigned char>::const_iterator FlagIterator;

// Rows with bit 0x02 (drawn).
class DATATOOLS_API RenderVisibility : public bvxsg::IPairFunctor
{
public:
    explicit RenderVisibility(FlagIterator flags);
    ~RenderVisibility() override;
    bool apply(const int& row) const override;

private:
    FlagIterator m_flags;
};

// Separated rows (bit 0x10) that the further predicate accepts.
class DATATOOLS_API PreSelectionVisibility : public bvxsg::IPairFunctor
{
public:
    PreSelectionVisibility(FlagIterator flags, std::shared_ptr<bvxsg::IPairFunctor> further);
    ~PreSelectionVisibility() override;
    bool apply(const int& row) const override;

private:
    FlagIterator m_flags;
    std::shared_ptr<bvxsg::IPairFunctor> m_further;
};

// Separated mesh rows of opaque (PreSelectionMeshVisibility) or transparent
// (PostSelectionMeshVisibility) appearance that the further predicate accepts.
class DATATOOLS_API SelectionMeshVisibility : public bvxsg::IPairFunctor
{
public:
    ~SelectionMeshVisibility() override;
    bool apply(const int& row) const override;

protected:
    SelectionMeshVisibility(const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                            std::shared_ptr<bvxsg::IPairFunctor> further, bool transparent);

private:
    std::vector<int>::const_iterator m_appearance;
    std::vector<int>::const_iterator m_transparent;
    FlagIterator m_flags;
    int m_appearances;
    std::shared_ptr<bvxsg::IPairFunctor> m_further;
    bool m_wantTransparent;
};

class DATATOOLS_API PreSelectionMeshVisibility : public SelectionMeshVisibility
{
public:
    PreSelectionMeshVisibility(std::shared_ptr<bvxsg::SCSceneRT> runtime,
                               std::shared_ptr<bvxsg::IPairFunctor> further);
};

class DATATOOLS_API PostSelectionMeshVisibility : public SelectionMeshVisibility
{
public:
    PostSelectionMeshVisibility(std::shared_ptr<bvxsg::SCSceneRT> runtime,
                                std::shared_ptr<bvxsg::IPairFunctor> further);
};

// Every row that is not drawn apart: false only while the record's separated indicator is set
// and the row carries bit 0x10.
class DATATOOLS_API SelectedMeshVisibility : public bvxsg::IPairFunctor
{
public:
    explicit SelectedMeshVisibility(RuntimeRef runtime);
    ~SelectedMeshVisibility() override;
    bool apply(const int& row) const override;

private:
    RuntimeRef m_runtime;
};

class DATATOOLS_API SelectedPolylineVisibility : public bvxsg::IPairFunctor
{
public:
    explicit SelectedPolylineVisibility(RuntimeRef runtime);
    ~SelectedPolylineVisibility() override;
    bool apply(const int& row) const override;

private:
    RuntimeRef m_runtime;
};

class DATATOOLS_API SelectedTextVisibility : public bvxsg::IPairFunctor
{
public:
    explicit SelectedTextVisibility(RuntimeRef runtime);
    ~SelectedTextVisibility() override;
    bool apply(const int& row) const override;

private:
    RuntimeRef m_runtime;
};

} // namespace bvxsgutils
