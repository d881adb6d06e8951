#include "datatools/RowFlagVisibility.h"

#include "data/SCSceneRT.h"
#include "datatools/KeyLookup.h"

namespace bvxsgutils {

namespace {

constexpr unsigned char kDrawn = 0x02;
constexpr unsigned char kSeparated = 0x10;

// Not drawn apart: the record is not separated, or the row lies outside its flags, or the
// row lacks the separated bit.
bool notApart(bool separated, const bvxsg::Container<int, unsigned char>& flags, int row)
{
    return !(separated && keys::inside(flags, row) && (flags.getValue(row) & kSeparated));
}

} // namespace

RenderVisibility::RenderVisibility(FlagIterator flags) : m_flags(flags) {}
RenderVisibility::~RenderVisibility() = default;

bool RenderVisibility::apply(const int& row) const
{
    return (m_flags[row] & kDrawn) != 0;
}

PreSelectionVisibility::PreSelectionVisibility(FlagIterator flags,
                                               std::shared_ptr<bvxsg::IPairFunctor> further)
    : m_flags(flags), m_further(std::move(further))
{
}

PreSelectionVisibility::~PreSelectionVisibility() = default;

bool PreSelectionVisibility::apply(const int& row) const
{
    return (m_flags[row] & kSeparated) && (!m_further || m_further->apply(row));
}

SelectionMeshVisibility::SelectionMeshVisibility(const std::shared_ptr<bvxsg::SCSceneRT>& runtime,
                                                 std::shared_ptr<bvxsg::IPairFunctor> further,
                                                 bool transparent)
    : m_appearance(runtime->mesh.rowKeys5.begin()),
      m_transparent(runtime->appearance.transparent.begin()),
      m_flags(runtime->mesh.rowFlags.begin()), m_appearances(runtime->appearance.transparent.size()),
      m_further(std::move(further)), m_wantTransparent(transparent)
{
}

SelectionMeshVisibility::~SelectionMeshVisibility() = default;

bool SelectionMeshVisibility::apply(const int& row) const
{
    if (!(m_flags[row] & kSeparated))
        return false;
    const int a = m_appearance[row];
    const int flag = a >= 0 && a < m_appearances ? m_transparent[a] : 0;
    const bool transparent = m_wantTransparent ? (flag & 1) != 0 : flag != 1;
    return transparent && (!m_further || m_further->apply(row));
}

PreSelectionMeshVisibility::PreSelectionMeshVisibility(
    std::shared_ptr<bvxsg::SCSceneRT> runtime, std::shared_ptr<bvxsg::IPairFunctor> further)
    : SelectionMeshVisibility(runtime, std::move(further), false)
{
}

PostSelectionMeshVisibility::PostSelectionMeshVisibility(
    std::shared_ptr<bvxsg::SCSceneRT> runtime, std::shared_ptr<bvxsg::IPairFunctor> further)
    : SelectionMeshVisibility(runtime, std::move(further), true)
{
}

SelectedMeshVisibility::SelectedMeshVisibility(RuntimeRef runtime) : m_runtime(std::move(runtime)) { }
SelectedMeshVisibility::~SelectedMeshVisibility() = default;

bool SelectedMeshVisibility::apply(const int& row) const
{
    return notApart(m_runtime->mesh.rtFlag, m_runtime->mesh.rowFlags, row);
}

SelectedPolylineVisibility::SelectedPolylineVisibility(RuntimeRef runtime) : m_runtime(std::move(runtime)) { }
SelectedPolylineVisibility::~SelectedPolylineVisibility() = default;

bool SelectedPolylineVisibility::apply(const int& row) const
{
    return notApart(m_runtime->polyline.rtFlag, m_runtime->polyline.rowFlags, row);
}

SelectedTextVisibility::SelectedTextVisibility(RuntimeRef runtime) : m_runtime(std::move(runtime)) { }
SelectedTextVisibility::~SelectedTextVisibility() = default;

bool SelectedTextVisibility::apply(const int& row) const
{
    return notApart(m_runtime->text.rtFlag, m_runtime->text.rowFlags, row);
}

} // namespace bvxsgutils
