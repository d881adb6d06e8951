/*
 * Stores points in a binary tree that splits on one coordinate per level, and answers
 * nearest-point and within-range queries. Insertion descends to an empty place and grows a
 * bounding rectangle of all points, which the nearest search copies and narrows to rule out
 * subtrees. A query returns a separately allocated set whose entries point at the tree's own
 * nodes, so it must be read before the tree is cleared or destroyed. res_free releases the set and
 * does not touch the tree.
 */
#include "datatools/KdTree.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The tree is never rebalanced, so ordered input (points along a line) makes it as deep as it
// has points. Every walk below therefore keeps its own stack on the heap instead of recursing,
// so that a deep tree can never overflow the thread's stack.

namespace bvxkd {

namespace {

template <typename T, int DIM>
T distSq(const T* a, const T* b)
{
    T sum = 0;
    for (int i = 0; i < DIM; ++i) {
        const T d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

template <typename T>
T absOf(T v)
{
    return v < T(0) ? -v : v;
}

// An empty result set of tree: the list head and no entries; null when out of memory.
template <typename T, int DIM>
Res<T, DIM>* newResultSet(Tree<T, DIM>* tree)
{
    auto* rset = static_cast<Res<T, DIM>*>(std::malloc(sizeof(Res<T, DIM>)));
    if (!rset)
        return nullptr;
    rset->rlist = static_cast<ResNode<T>*>(std::malloc(sizeof(ResNode<T>)));
    if (!rset->rlist) {
        std::free(rset);
        return nullptr;
    }
    // The head stands for no node. It lets rlist_insert link behind it even when the list is
    // empty, and readers start at rlist->next.
    rset->rlist->next = nullptr;
    rset->rlist->item = nullptr;
    rset->rlist->dist_sq = T(0);
    rset->tree = tree;
    rset->riter = nullptr;
    rset->size = 0;
    return rset;
}

} // namespace

template <typename T, int DIM>
typename Utils<T, DIM>::TreeT* Utils<T, DIM>::create()
{
    TreeT* tree = static_cast<TreeT*>(std::malloc(sizeof(TreeT)));
    if (!tree)
        return nullptr;
    tree->root = nullptr;
    tree->rect = nullptr;
    tree->destr = nullptr;
    return tree;
}

template <typename T, int DIM>
void Utils<T, DIM>::destroy(TreeT* tree)
{
    if (!tree)
        return;
    clear(tree);
    std::free(tree);
}

// Leaves an empty tree that can be filled again. The data destructor stays registered and applies
// to later points too.
template <typename T, int DIM>
void Utils<T, DIM>::clear(TreeT* tree)
{
    if (!tree)
        return;
    clear_rec(tree->root, tree->destr);
    tree->root = nullptr;
    // insert takes a null rect as the sign of a first insertion, so a rectangle kept here would
    // make new points extend the old bounds.
    if (tree->rect) {
        hyperrect_free(tree->rect);
        tree->rect = nullptr;
    }
}

template <typename T, int DIM>
void Utils<T, DIM>::data_destructor(TreeT* tree, void (*destr)(void*))
{
    if (tree)
        tree->destr = destr;
}

template <typename T, int DIM>
void Utils<T, DIM>::clear_rec(Node<T>* node, void (*destr)(void*))
{
    // Post-order (left subtree, right subtree, node), as a recursive walk would free them.
    if (!node)
        return;
    // stage tells how far the node has got: 0 before its left subtree, 1 before its right one, 2
    // when the node itself can be freed.
    struct Frame
    {
        Node<T>* node;
        int stage;
    };
    std::vector<Frame> stack;
    stack.push_back({node, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        Node<T>* n = top.node;
        if (top.stage == 0) {
            // Written before the push, because push_back may move the stack's storage and leave
            // top dangling.
            top.stage = 1;
            if (n->left) {
                stack.push_back({n->left, 0});
                continue;
            }
        }
        if (top.stage == 1) {
            top.stage = 2;
            if (n->right) {
                stack.push_back({n->right, 0});
                continue;
            }
        }
        stack.pop_back();
        if (destr)
            destr(n->data);
        std::free(n->pos);
        std::free(n);
    }
}

// The dir passed in matters only for an empty tree, where it becomes the root's split dimension;
// otherwise the last node passed decides. With DIM = 2 the root splits on 0, its children on 1 and
// their children on 0 again.
template <typename T, int DIM>
int Utils<T, DIM>::insert_rec(Node<T>** nptr, const T* pos, void* data, int dir)
{
    // Descend to the empty place: less goes left, equal or greater goes right.
    while (*nptr) {
        Node<T>* node = *nptr;
        dir = node->dir;
        // nptr is the address of the link just followed, so the new node is hooked in the same way
        // under a parent or as the root.
        nptr = pos[dir] < node->pos[dir] ? &node->left : &node->right;
        dir = (dir + 1) % DIM;
    }
    Node<T>* node = static_cast<Node<T>*>(std::malloc(sizeof(Node<T>)));
    if (!node)
        return -1;
    node->pos = static_cast<T*>(std::malloc(DIM * sizeof(T)));
    if (!node->pos) {
        std::free(node);
        return -1;
    }
    std::memcpy(node->pos, pos, DIM * sizeof(T));
    node->dir = dir;
    node->data = data;
    node->left = nullptr;
    node->right = nullptr;
    *nptr = node;
    return 0;
}

// Copies the position but keeps data as a bare pointer. Equal positions are accepted and become
// separate nodes. A null tree or pos gives -1, like a failed allocation.
template <typename T, int DIM>
int Utils<T, DIM>::insert(TreeT* tree, const T* pos, void* data)
{
    if (!tree || !pos)
        return -1;
    // Make room for the bounding rectangle first, so that a failure leaves the tree unchanged.
    HyperRect<T, DIM>* fresh = nullptr;
    if (!tree->rect) {
        fresh = hyperrect_create(pos, pos);
        if (!fresh)
            return -1;
    }
    if (insert_rec(&tree->root, pos, data, 0) != 0) {
        hyperrect_free(fresh);
        return -1;
    }
    // The rectangle has to cover each stored point, since nearest skips subtrees by their distance
    // to it.
    if (fresh)
        tree->rect = fresh;
    else
        hyperrect_extend(tree->rect, pos);
    return 0;
}

// Coordinates not given are zero, so this form puts a point of a DIM = 3 tree at z = 0; those
// beyond DIM are not read.
template <typename T, int DIM>
int Utils<T, DIM>::insert(TreeT* tree, T x, T y, void* data)
{
    T pos[4] = {x, y, T(0), T(0)};
    return insert(tree, pos, data);
}

template <typename T, int DIM>
int Utils<T, DIM>::insert(TreeT* tree, T x, T y, T z, void* data)
{
    T pos[4] = {x, y, z, T(0)};
    return insert(tree, pos, data);
}

template <typename T, int DIM>
int Utils<T, DIM>::insert(TreeT* tree, T x, T y, T z, T w, void* data)
{
    T pos[4] = {x, y, z, w};
    return insert(tree, pos, data);
}

// A negative dist_sq means unordered and links the entry right behind the head; otherwise the list
// stays ascending, so 4 put into 1, 4, 9 lands before the old 4. The searches pass -1, so a range
// result lists its points in reverse order of the visit.
template <typename T, int DIM>
int Utils<T, DIM>::rlist_insert(ResNode<T>* list, Node<T>* item, T dist_sq)
{
    ResNode<T>* rnode = static_cast<ResNode<T>*>(std::malloc(sizeof(ResNode<T>)));
    if (!rnode)
        return -1;
    rnode->item = item;
    rnode->dist_sq = dist_sq;
    if (dist_sq >= T(0)) {
        while (list->next && list->next->dist_sq < dist_sq)
            list = list->next;
    }
    rnode->next = list->next;
    list->next = rnode;
    return 0;
}

template <typename T, int DIM>
int Utils<T, DIM>::find_nearest(Node<T>* node, const T* pos, T range, ResNode<T>* list)
{
    // Pre-order: the node, then its near subtree, then its far subtree. The far side is searched
    // when the split lies within the range (|dx| <= range): equal coordinates are stored to the
    // right while the search goes left, so a strict test would miss duplicates and points that
    // lie exactly at the range.
    if (!node)
        return 0;
    const T rangeSq = range * range;
    int added = 0;
    std::vector<Node<T>*> stack;
    stack.push_back(node);
    while (!stack.empty()) {
        Node<T>* n = stack.back();
        stack.pop_back();
        if (distSq<T, DIM>(n->pos, pos) <= rangeSq) {
            if (rlist_insert(list, n, T(-1)) == -1)
                return -1;
            ++added;
        }
        const T dx = pos[n->dir] - n->pos[n->dir];
        Node<T>* nearSide = dx <= T(0) ? n->left : n->right;
        Node<T>* farSide = dx <= T(0) ? n->right : n->left;
        // Points beyond the split are at least |dx| away. For a query at x = 2, a split at x = 6
        // and range 3, dx is -4 and the right side is skipped.
        if (farSide && absOf(dx) <= range)
            stack.push_back(farSide);
        // Pushed last so that it is popped first, ahead of the far side.
        if (nearSide)
            stack.push_back(nearSide);
    }
    return added;
}

// Needs a non-null node, a valid candidate already in *result and *result_dist_sq, and a rect it
// may overwrite. While a subtree is searched, rect bounds that subtree; when the loop ends, rect
// has its input values again.
template <typename T, int DIM>
void Utils<T, DIM>::nearest_i(Node<T>* node, const T* pos, Node<T>** result, T* result_dist_sq,
                              HyperRect<T, DIM>* rect)
{
    // The recursive search, unrolled: near subtree with the near bound of the rectangle set to
    // the split, the node itself, then the far subtree when the rectangle on that side can still
    // hold a closer point. Each bound is restored on the way back.
    struct Frame
    {
        Node<T>* node;
        int stage;
        T* bound;   // the rectangle coordinate changed for the child being searched
        T saved;
    };
    std::vector<Frame> stack;
    stack.push_back({node, 0, nullptr, T(0)});
    while (!stack.empty()) {
        Frame& f = stack.back();
        Node<T>* n = f.node;
        const int dir = n->dir;
        const bool leftNear = pos[dir] - n->pos[dir] <= T(0);
        Node<T>* nearSide = leftNear ? n->left : n->right;
        Node<T>* farSide = leftNear ? n->right : n->left;
        if (f.stage == 0) {
            f.stage = 1;
            if (nearSide) {
                // Going left lowers max to the split, going right raises min to it. The old value
                // goes into the frame before push_back can invalidate f.
                f.bound = leftNear ? rect->max + dir : rect->min + dir;
                f.saved = *f.bound;
                *f.bound = n->pos[dir];
                stack.push_back({nearSide, 0, nullptr, T(0)});
                continue;
            }
        }
        if (f.stage == 1) {
            // The near side's bound must go back before the far side changes the opposite one.
            // Clearing it keeps the final restore idle when there is no far child.
            if (f.bound) {
                *f.bound = f.saved;
                f.bound = nullptr;
            }
            const T d = distSq<T, DIM>(n->pos, pos);
            // Strict, so among equally near points the first one found stays.
            if (d < *result_dist_sq) {
                *result = n;
                *result_dist_sq = d;
            }
            f.stage = 2;
            if (farSide) {
                f.bound = leftNear ? rect->min + dir : rect->max + dir;
                f.saved = *f.bound;
                *f.bound = n->pos[dir];
                // For a query at (2, 3) and a split at x = 5, min x becomes 5 and the far side is
                // at least 9 away in squared distance, so a best of 4 rules it out.
                if (hyperrect_dist_sq(rect, pos) < *result_dist_sq) {
                    stack.push_back({farSide, 0, nullptr, T(0)});
                    continue;
                }
            }
        }
        // Reached when the far subtree is finished and also when it was ruled out; the parent
        // frame needs its own bounds back in both cases.
        if (f.bound)
            *f.bound = f.saved;
        stack.pop_back();
    }
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest(TreeT* tree, const T* pos)
{
    if (!tree || !tree->rect || !tree->root || !pos)
        return nullptr;
    ResT* rset = newResultSet<T, DIM>(tree);
    if (!rset)
        return nullptr;

    // nearest_i moves the bounds in place, so it gets a copy; an exception halfway then leaves the
    // tree's own rectangle intact.
    HyperRect<T, DIM>* rect = hyperrect_duplicate(tree->rect);
    if (!rect) {
        res_free(rset);
        return nullptr;
    }
    // Starting from the root means there is a result even if no other point is closer.
    Node<T>* result = tree->root;
    T dist = distSq<T, DIM>(result->pos, pos);
    try {
        nearest_i(tree->root, pos, &result, &dist, rect);
    } catch (const std::bad_alloc&) {
        hyperrect_free(rect);
        res_free(rset);
        return nullptr;
    }
    hyperrect_free(rect);

    if (rlist_insert(rset->rlist, result, T(-1)) == -1) {
        res_free(rset);
        return nullptr;
    }
    rset->size = 1;
    res_rewind(rset);
    return rset;
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest(TreeT* tree, T x, T y)
{
    T pos[4] = {x, y, T(0), T(0)};
    return nearest(tree, pos);
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest(TreeT* tree, T x, T y, T z)
{
    T pos[4] = {x, y, z, T(0)};
    return nearest(tree, pos);
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest(TreeT* tree, T x, T y, T z, T w)
{
    T pos[4] = {x, y, z, w};
    return nearest(tree, pos);
}

// An empty tree gives an empty set here, where nearest gives null. Null is left for a missing
// argument or lack of memory.
template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest_range(TreeT* tree, const T* pos, T range)
{
    if (!tree || !pos)
        return nullptr;
    ResT* rset = newResultSet<T, DIM>(tree);
    if (!rset)
        return nullptr;

    int count = -1;
    try {
        count = find_nearest(tree->root, pos, range, rset->rlist);
    } catch (const std::bad_alloc&) {
        count = -1;
    }
    if (count == -1) {
        res_free(rset);
        return nullptr;
    }
    rset->size = count;
    res_rewind(rset);
    return rset;
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest_range(TreeT* tree, T x, T y, T range)
{
    T pos[4] = {x, y, T(0), T(0)};
    return nearest_range(tree, pos, range);
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest_range(TreeT* tree, T x, T y, T z, T range)
{
    T pos[4] = {x, y, z, T(0)};
    return nearest_range(tree, pos, range);
}

template <typename T, int DIM>
typename Utils<T, DIM>::ResT* Utils<T, DIM>::nearest_range(TreeT* tree, T x, T y, T z, T w,
                                                           T range)
{
    T pos[4] = {x, y, z, w};
    return nearest_range(tree, pos, range);
}

template <typename T, int DIM>
int Utils<T, DIM>::res_size(ResT* set)
{
    return set ? set->size : 0;
}

template <typename T, int DIM>
void Utils<T, DIM>::res_rewind(ResT* set)
{
    if (set)
        set->riter = set->rlist->next;
}

template <typename T, int DIM>
int Utils<T, DIM>::res_end(ResT* set)
{
    return !set || set->riter == nullptr;
}

// Returns 1 while there is an entry to read and 0 past the end, where the cursor stays until
// res_rewind. A new set already stands on its first entry, so call res_item before the first
// res_next.
template <typename T, int DIM>
int Utils<T, DIM>::res_next(ResT* set)
{
    if (!set || !set->riter)
        return 0;
    set->riter = set->riter->next;
    return set->riter != nullptr;
}

// A null return can mean the end of the set or a point stored with null data; res_end tells them
// apart.
template <typename T, int DIM>
void* Utils<T, DIM>::res_item(ResT* set, T* pos)
{
    if (!set || !set->riter)
        return nullptr;
    if (pos)
        std::memcpy(pos, set->riter->item->pos, DIM * sizeof(T));
    return set->riter->item->data;
}

template <typename T, int DIM>
void* Utils<T, DIM>::res_item(ResT* set, T* x, T* y)
{
    return res_item(set, x, y, nullptr, nullptr);
}

template <typename T, int DIM>
void* Utils<T, DIM>::res_item(ResT* set, T* x, T* y, T* z)
{
    return res_item(set, x, y, z, nullptr);
}

// An output may be null to skip it. On a DIM = 2 tree z and w are not written.
template <typename T, int DIM>
void* Utils<T, DIM>::res_item(ResT* set, T* x, T* y, T* z, T* w)
{
    if (!set || !set->riter)
        return nullptr;
    T* out[4] = {x, y, z, w};
    const T* pos = set->riter->item->pos;
    for (int i = 0; i < DIM && i < 4; ++i) {
        if (out[i])
            *out[i] = pos[i];
    }
    return set->riter->item->data;
}

template <typename T, int DIM>
void* Utils<T, DIM>::res_item_data(ResT* set)
{
    return res_item(set, static_cast<T*>(nullptr));
}

// Frees the entries, not the head or the tree nodes they refer to. size and riter go stale, which
// does no harm because res_free drops the set next.
template <typename T, int DIM>
void Utils<T, DIM>::clear_results(ResT* set)
{
    ResNode<T>* node = set->rlist->next;
    while (node) {
        ResNode<T>* next = node->next;
        std::free(node);
        node = next;
    }
    set->rlist->next = nullptr;
}

template <typename T, int DIM>
void Utils<T, DIM>::res_free(ResT* set)
{
    if (!set)
        return;
    clear_results(set);
    std::free(set->rlist);
    std::free(set);
}

template <typename T, int DIM>
HyperRect<T, DIM>* Utils<T, DIM>::hyperrect_create(const T* min, const T* max)
{
    HyperRect<T, DIM>* rect = static_cast<HyperRect<T, DIM>*>(std::malloc(sizeof(HyperRect<T, DIM>)));
    if (!rect)
        return nullptr;
    rect->min = static_cast<T*>(std::malloc(DIM * sizeof(T)));
    rect->max = static_cast<T*>(std::malloc(DIM * sizeof(T)));
    // free accepts null, so one branch covers the failure of either array or both.
    if (!rect->min || !rect->max) {
        std::free(rect->min);
        std::free(rect->max);
        std::free(rect);
        return nullptr;
    }
    std::memcpy(rect->min, min, DIM * sizeof(T));
    std::memcpy(rect->max, max, DIM * sizeof(T));
    return rect;
}

template <typename T, int DIM>
void Utils<T, DIM>::hyperrect_free(HyperRect<T, DIM>* rect)
{
    if (!rect)
        return;
    std::free(rect->min);
    std::free(rect->max);
    std::free(rect);
}

template <typename T, int DIM>
HyperRect<T, DIM>* Utils<T, DIM>::hyperrect_duplicate(const HyperRect<T, DIM>* rect)
{
    return hyperrect_create(rect->min, rect->max);
}

template <typename T, int DIM>
void Utils<T, DIM>::hyperrect_extend(HyperRect<T, DIM>* rect, const T* pos)
{
    for (int i = 0; i < DIM; ++i) {
        if (pos[i] < rect->min[i])
            rect->min[i] = pos[i];
        if (pos[i] > rect->max[i])
            rect->max[i] = pos[i];
    }
}

// Squared distance from pos to the closest point of the rectangle, 0 inside or on its edge. For
// min (0, 0), max (4, 4) and pos (7, -2) it is 9 + 4 = 13.
template <typename T, int DIM>
T Utils<T, DIM>::hyperrect_dist_sq(const HyperRect<T, DIM>* rect, const T* pos)
{
    T result = 0;
    for (int i = 0; i < DIM; ++i) {
        if (pos[i] < rect->min[i]) {
            const T d = rect->min[i] - pos[i];
            result += d * d;
        } else if (pos[i] > rect->max[i]) {
            const T d = rect->max[i] - pos[i];
            result += d * d;
        }
    }
    return result;
}

// The member definitions are in this file, so other files can link only to the instances listed
// here. A further one needs a line here and an extern line in the header.
template class Utils<int, 2>;
template class Utils<int, 3>;
template class Utils<float, 2>;
template class Utils<float, 3>;

} // namespace bvxkd
