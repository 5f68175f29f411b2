/* SortedTree: objects kept in the order of a comparison function and walked
 * in that order (directory listings of FTP and of local folders are sorted
 * through it).  Objects that compare equal stay in the order in which they
 * were added.  Insertion repairs the balance in a bounded way; only the walk
 * order is promised.  The tree frees its objects only in TREE_FreeAll and
 * TREE_FreeNodesAndObjects.
 *
 * Walking in order:
 *     for (TreeNode *n = TREE_Next(tree, 0); n; n = TREE_Next(tree, n)) use(n->object); */
#ifndef CORE_SORTEDTREE_H
#define CORE_SORTEDTREE_H

#include <stdint.h>

/* Negative when a sorts before b, zero when equal, positive after. */
typedef int (*TreeCompare)(const void *a, const void *b);

struct TreeNode {
    void *object;
    TreeNode *up;          /* parent, null at the top */
    TreeNode *left;        /* objects that compare less */
    int32_t leftDepth;     /* 0 without a left child, else 1 + its larger depth */
    TreeNode *right;       /* objects that compare equal or greater */
    int32_t rightDepth;
};

struct SortedTree {
    TreeCompare compare;
    TreeNode *top;         /* null for an empty tree */
};

/* A new empty tree, or null. */
SortedTree *TREE_Create(TreeCompare compare);
/* Inserts the object; 0, or -1 when no node could be had (the tree is then
 * unchanged). */
int TREE_Add(SortedTree *tree, void *object);
/* The node after the given one in order; for null the first node; null after
 * the last node or for an empty tree. */
TreeNode *TREE_Next(SortedTree *tree, TreeNode *node);
/* Free a subtree's nodes, children before parents; the objects are not freed. */
void TREE_FreeNodes(TreeNode *node);
/* Frees all nodes and the tree record, not the objects. */
void TREE_Free(SortedTree *tree);
/* Free a subtree's nodes and each node's object (objects from malloc). */
void TREE_FreeNodesAndObjects(TreeNode *node);
/* Frees all nodes with their objects, and the tree record. */
void TREE_FreeAll(SortedTree *tree);

#endif
