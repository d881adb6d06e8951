/*
 * Keeps the child lists of many integer parents in one shared array, where each row holds the
 * start and count of its parent's list. The list at the end of the array, named by m_tail, grows
 * freely; any other list has room up to the next power of two and moves to the end when it
 * outgrows that. Additions go through append, except for runs of new parents, which addChildRun
 * writes directly. Slots left by a moved list are not reused, so the array's size is not the
 * number of children.
 */
#include "data/FlatHierarchy.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <stdexcept>

namespace bvxsg {

namespace {

// Starts and counts are stored as int, so sums are made in long long and checked here before they
// are narrowed.
void checkCount(long long count)
{
    if (count < 0 || count > INT_MAX)
        throw std::length_error("vector<T> too long");
}

// The slots a list of count children keeps once another list follows it: the next power of two.
std::size_t roomFor(int count)
{
    // 5 children give 8 slots, 4 give 4 and none give 0. The room is worked out from the count
    // alone, so a list that shrinks from 5 to 2 is treated as having 2 slots.
    std::size_t room = 1;
    while (room < static_cast<std::size_t>(count))
        room <<= 1;
    return count > 0 ? room : 0;
}

} // namespace

bool operator==(const ChildList& a, const std::vector<int>& b)
{
    // Order counts. The sizes are compared first because std::equal would otherwise read past the
    // end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void FlatHierarchy::resizeToFitKey(int key)
{
    // -1 stands for no key and is accepted without effect.
    if (key == -1)
        return;
    if (key < -1)
        throw std::length_error("vector<T> too long");
    // The size only grows here, and may pass the number of rows when a parent is added without
    // children.
    if (m_size < key + 1)
        m_size = key + 1;
}

void FlatHierarchy::reserve(int parents, int children)
{
    checkCount(parents);
    checkCount(children);
    m_rows.reserve(static_cast<std::size_t>(parents));
    m_children.reserve(static_cast<std::size_t>(children));
}

void FlatHierarchy::addChild(int parent, int child)
{
    append(parent, &child, 1);
}

void FlatHierarchy::addChild(int parent, const ChildList& children)
{
    // std::less_equal orders pointers into different arrays too, which a plain <= does not
    // guarantee.
    const std::less_equal<const int*> le;
    if (!children.empty() && !m_children.empty() && le(m_children.data(), children.begin()) &&
        le(children.begin(), &m_children.back())) {
        // A list of this table: copied first, since the shared array may move.
        const std::vector<int> copy = children.toVector();
        append(parent, copy.data(), copy.size());
        return;
    }
    append(parent, children.begin(), children.size());
}

void FlatHierarchy::addChild(int parent, const std::vector<int>& children)
{
    append(parent, children.data(), children.size());
}

// Pads the present tail to its full room and returns where the next list starts: a tail at 8 with
// 3 children ends at 12. The caller must then write its list there and set m_tail.
std::size_t FlatHierarchy::endOfShared(long long more)
{
    if (m_tail >= 0) {
        const Row& tail = m_rows[static_cast<std::size_t>(m_tail)];
        m_children.resize(static_cast<std::size_t>(tail.start) + roomFor(tail.count), -1);
    }
    const std::size_t start = m_children.size();
    checkCount(static_cast<long long>(start) + more);
    return start;
}

void FlatHierarchy::addChildRun(int firstParent, int count, int firstChild, int step)
{
    checkCount(count);
    if (firstParent < 0 || count == 0)
        return;
    // Worked out in long long, since the last parent or child may lie outside int.
    const long long lastParent = static_cast<long long>(firstParent) + count - 1;
    const long long lastChild = static_cast<long long>(firstChild) + static_cast<long long>(count - 1) * step;
    checkCount(lastParent);
    // The direct path needs parents that have no rows yet; otherwise each child is appended to
    // whatever list its parent has. From parent 4, count 3, child 10 and step 2, both ways add 10
    // to 4, 12 to 5 and 14 to 6.
    if (static_cast<std::size_t>(firstParent) < m_rows.size() || lastChild < INT_MIN || lastChild > INT_MAX) {
        for (int i = 0; i < count; ++i)
            addChild(firstParent + i, static_cast<int>(firstChild + static_cast<long long>(i) * step));
        return;
    }
    // Each new list of one follows the last.
    const std::size_t start = endOfShared(count);
    m_rows.resize(static_cast<std::size_t>(lastParent) + 1);
    m_children.resize(start + static_cast<std::size_t>(count));
    Row* rows = m_rows.data() + firstParent;
    int* children = m_children.data() + start;
    for (int i = 0; i < count; ++i) {
        rows[i].start = static_cast<int>(start) + i;
        // One child has a room of one slot, so these lists need no padding between them.
        rows[i].count = 1;
        children[i] = static_cast<int>(firstChild + static_cast<long long>(i) * step);
    }
    m_tail = static_cast<int>(lastParent);
    resizeToFitKey(static_cast<int>(lastParent));
}

// The children must not lie in m_children, which may reallocate before they are copied. An empty
// list still raises the size to cover the parent.
void FlatHierarchy::append(int parent, const int* children, std::size_t count)
{
    if (parent < 0)
        return;
    resizeToFitKey(parent);
    if (count == 0)
        return;
    if (m_rows.size() <= static_cast<std::size_t>(parent))
        m_rows.resize(static_cast<std::size_t>(parent) + 1);
    Row& row = m_rows[static_cast<std::size_t>(parent)];
    const long long grown = static_cast<long long>(row.count) + static_cast<long long>(count);
    checkCount(grown);
    // The array ends at the tail's last child, so inserting at the end extends this list.
    if (parent == m_tail) {
        checkCount(static_cast<long long>(m_children.size()) + static_cast<long long>(count));
        m_children.insert(m_children.end(), children, children + count);
        row.count = static_cast<int>(grown);
        return;
    }
    // A list of 3 has 4 slots and takes one more in place; the next one moves it. A row with no
    // children has no room and goes to the end.
    if (static_cast<std::size_t>(grown) <= roomFor(row.count)) {
        std::copy(children, children + count, m_children.begin() + row.start + row.count);
        row.count = static_cast<int>(grown);
        return;
    }
    // The list moves to the end of the shared array.
    const std::size_t start = endOfShared(grown);
    m_children.resize(start + static_cast<std::size_t>(grown));
    // Positions are taken again after the resize, as it may have moved the array; row stays valid
    // because m_rows is not resized here.
    std::copy(m_children.begin() + row.start, m_children.begin() + row.start + row.count,
              m_children.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy(children, children + count, m_children.begin() + static_cast<std::ptrdiff_t>(start) + row.count);
    row.start = static_cast<int>(start);
    row.count = static_cast<int>(grown);
    m_tail = parent;
}

void FlatHierarchy::setValue(int key, const std::vector<int>& children)
{
    // A negative key turns into a huge unsigned value, skips this block and is then ignored by
    // append.
    if (static_cast<std::size_t>(key) < m_rows.size()) {
        Row& row = m_rows[static_cast<std::size_t>(key)];
        if (key == m_tail) {
            // The list that ends the shared array starts again where it was.
            m_children.resize(static_cast<std::size_t>(row.start));
        } else if (children.size() <= roomFor(row.count)) {
            std::copy(children.begin(), children.end(), m_children.begin() + row.start);
            row.count = static_cast<int>(children.size());
            return;
        }
        // With a count of zero, append carries over no old children and, for a list that is not
        // the tail, finds no room and starts a new one at the end.
        row.count = 0;
    }
    append(key, children.data(), children.size());
}

void FlatHierarchy::removeDuplicates()
{
    for (Row& row : m_rows) {
        if (row.count < 2)
            continue;
        const auto first = m_children.begin() + row.start;
        // Equal children must be adjacent for std::unique, so insertion order is lost: 3, 1, 3
        // becomes 1, 3.
        if (!std::is_sorted(first, first + row.count))
            std::sort(first, first + row.count);
        row.count = static_cast<int>(std::unique(first, first + row.count) - first);
    }
    // The tail may have shrunk, and append relies on the array ending exactly at its last child.
    if (m_tail >= 0) {
        const Row& tail = m_rows[static_cast<std::size_t>(m_tail)];
        m_children.resize(static_cast<std::size_t>(tail.start) + static_cast<std::size_t>(tail.count));
    }
}

void FlatHierarchy::clear()
{
    m_rows.clear();
    m_children.clear();
    m_size = 0;
    // A tail left set would make endOfShared index a row that is gone.
    m_tail = -1;
}

std::size_t FlatHierarchy::childCount() const
{
    std::size_t total = 0;
    // Counts are summed because the shared array also holds padding and abandoned slots.
    for (const Row& row : m_rows)
        total += static_cast<std::size_t>(row.count);
    return total;
}

} // namespace bvxsg
