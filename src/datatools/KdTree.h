#pragma once
// A small k-dimensional search tree of points, each carrying an opaque data pointer.
//
// The records are plain C data, allocated and freed only by the operations of Utils (from the C
// heap). The tree is never rebalanced: points keep their insertion order and the split dimension
// cycles with the depth. Instances exist for T = int or float and DIM = 2 or 3.
#include "datatools/datatools_export.h"

namespace bvxkd {

template <typename T>
struct Node
{
    T* pos;        // DIM coordinates, allocated with the node
    int dir;       // split dimension, 0 .. DIM - 1
    void* data;    // owned by the caller
    Node* left;
    Node* right;
};

template <typename T, int DIM>
struct HyperRect
{
    T* min;
    T* max;
};

template <typename T>
struct ResNode
{
    Node<T>* item;
    T dist_sq;     // -1 in unordered lists
    ResNode* next;
};

template <typename T, int DIM>
struct Tree
{
    Node<T>* root;
    HyperRect<T, DIM>* rect;   // null until the first insertion
    void (*destr)(void*);      // called for each node's data when nodes are removed
};

template <typename T, int DIM>
struct Res
{
    Tree<T, DIM>* tree;
    ResNode<T>* rlist;  // list head; rlist->next is the first entry
    ResNode<T>* riter;  // current entry, null at the end
    int size;
};

template <typename T, int DIM>
class DATATOOLS_API Utils
{
public:
    typedef Tree<T, DIM> TreeT;
    typedef Res<T, DIM> ResT;

    static TreeT* create();
    static void destroy(TreeT* tree);
    static void clear(TreeT* tree);
    static void data_destructor(TreeT* tree, void (*destr)(void*));

    // 0 on success, -1 when out of memory (the tree is left unchanged).
    static int insert(TreeT* tree, const T* pos, void* data);
    static int insert(TreeT* tree, T x, T y, void* data);
    static int insert(TreeT* tree, T x, T y, T z, void* data);
    static int insert(TreeT* tree, T x, T y, T z, T w, void* data);

    // The single nearest point; null for a tree without points or when out of memory.
    static ResT* nearest(TreeT* tree, const T* pos);
    static ResT* nearest(TreeT* tree, T x, T y);
    static ResT* nearest(TreeT* tree, T x, T y, T z);
    static ResT* nearest(TreeT* tree, T x, T y, T z, T w);

    // Every point whose squared distance is at most range * range (unordered); null when out of
    // memory.
    static ResT* nearest_range(TreeT* tree, const T* pos, T range);
    static ResT* nearest_range(TreeT* tree, T x, T y, T range);
    static ResT* nearest_range(TreeT* tree, T x, T y, T z, T range);
    static ResT* nearest_range(TreeT* tree, T x, T y, T z, T w, T range);

    static int res_size(ResT* set);
    static void res_rewind(ResT* set);
    static int res_end(ResT* set);
    static int res_next(ResT* set);
    static void* res_item(ResT* set, T* pos);
    static void* res_item(ResT* set, T* x, T* y);
    static void* res_item(ResT* set, T* x, T* y, T* z);
    static void* res_item(ResT* set, T* x, T* y, T* z, T* w);
    static void* res_item_data(ResT* set);
    static void res_free(ResT* set);

private:
    static HyperRect<T, DIM>* hyperrect_create(const T* min, const T* max);
    static void hyperrect_free(HyperRect<T, DIM>* rect);
    static HyperRect<T, DIM>* hyperrect_duplicate(const HyperRect<T, DIM>* rect);
    static void hyperrect_extend(HyperRect<T, DIM>* rect, const T* pos);
    static T hyperrect_dist_sq(const HyperRect<T, DIM>* rect, const T* pos);
    static int insert_rec(Node<T>** node, const T* pos, void* data, int dir);
    static int find_nearest(Node<T>* node, const T* pos, T range, ResNode<T>* list);
    static void nearest_i(Node<T>* node, const T* pos, Node<T>** result, T* result_dist_sq,
                          HyperRect<T, DIM>* rect);
    static int rlist_insert(ResNode<T>* list, Node<T>* item, T dist_sq);
    static void clear_rec(Node<T>* node, void (*destr)(void*));
    static void clear_results(ResT* set);
};

extern template class Utils<int, 2>;
extern template class Utils<int, 3>;
extern template class Utils<float, 2>;
extern template class Utils<float, 3>;

} // namespace bvxkd
