/* SortedTree: an ordered binary tree with recorded side depths.
 *
 * Every object of a node's left subtree compares less than the node's object
 * and every object of its right subtree compares equal or greater; rotations
 * keep the in-order sequence, so the walk is the comparison order with equal
 * objects in order of addition.  After each insertion at most seven rotations
 * repair the balance on the way from the new node to the top. */
#include "core/sortedtree.h"

#include <stdlib.h>

/* At most this many rotations after one insertion. */
#define TREE_MAX_CORRECTIONS 7

static int32_t node_depth(const TreeNode *node)
{
    return 1 + (node->leftDepth > node->rightDepth ? node->leftDepth : node->rightDepth);
}

SortedTree *TREE_Create(TreeCompare compare)
{
    SortedTree *tree = (SortedTree *)calloc(1, sizeof(SortedTree));
    if (tree)
        tree->compare = compare;
    return tree;
}

/* Records, from child's parent upwards, the depth of the side leading to
 * child, while a recorded depth changes. */
static void update_ancestors(TreeNode *child)
{
    for (TreeNode *parent = child->up; parent; child = parent, parent = parent->up) {
        int32_t depth = node_depth(child);
        int32_t *side = parent->left == child ? &parent->leftDepth : &parent->rightDepth;
        if (*side == depth)
            break;
        *side = depth;
    }
}

static int is_leaf(const TreeNode *node)
{
    return node && !node->left && !node->right;
}

/* The two zig-zag shapes that a single rotation cannot straighten: after
 * turning them the repair stops. */
static int is_last_shape(const TreeNode *node)
{
    if (!node->left && node->right && !node->right->right && is_leaf(node->right->left))
        return 1;
    if (!node->right && node->left && !node->left->left && is_leaf(node->left->right))
        return 1;
    return 0;
}

/* Puts riser where node stood under node's parent. */
static void replace_child(SortedTree *tree, TreeNode *node, TreeNode *riser)
{
    TreeNode *parent = node->up;
    riser->up = parent;
    if (!parent)
        tree->top = riser;
    else if (parent->left == node)
        parent->left = riser;
    else
        parent->right = riser;
}

/* Raises node's right child (left rotation) or its left child (right
 * rotation, when the left side is deeper). */
static void rotate(SortedTree *tree, TreeNode *node)
{
    if (node->rightDepth >= node->leftDepth) {
        TreeNode *p = node->right;
        node->rightDepth = p->leftDepth;
        p->leftDepth = node_depth(node);
        replace_child(tree, node, p);
        update_ancestors(p);
        node->right = p->left;
        if (node->right)
            node->right->up = node;
        p->left = node;
        node->up = p;
    } else {
        TreeNode *p = node->left;
        node->leftDepth = p->rightDepth;
        p->rightDepth = node_depth(node);
        replace_child(tree, node, p);
        update_ancestors(p);
        node->left = p->right;
        if (node->left)
            node->left->up = node;
        p->right = node;
        node->up = p;
    }
}

int TREE_Add(SortedTree *tree, void *object)
{
    if (!tree)
        return -1;
    TreeNode *node = (TreeNode *)calloc(1, sizeof(TreeNode));
    if (!node)
        return -1;
    node->object = object;
    if (!tree->top) {
        tree->top = node;
        return 0;
    }

    TreeNode *at = tree->top;
    for (;;) {
        TreeNode **child = tree->compare(object, at->object) < 0 ? &at->left : &at->right;
        if (!*child) {
            *child = node;
            node->up = at;
            break;
        }
        at = *child;
    }
    update_ancestors(node);

    TreeNode *current = node->up;
    int corrections = 0;
    while (corrections < TREE_MAX_CORRECTIONS) {
        int32_t diff = current->leftDepth - current->rightDepth;
        if (diff > -2 && diff < 2) {
            if (!current->up)
                break;
            current = current->up;
            continue;
        }
        corrections++;
        if (is_last_shape(current))
            corrections = TREE_MAX_CORRECTIONS;
        rotate(tree, current);
    }
    while (current->up)
        current = current->up;
    tree->top = current;
    return 0;
}

static TreeNode *leftmost(TreeNode *node)
{
    while (node && node->left)
        node = node->left;
    return node;
}

TreeNode *TREE_Next(SortedTree *tree, TreeNode *node)
{
    if (!tree)
        return 0;
    if (!node)
        return leftmost(tree->top);
    if (node->right)
        return leftmost(node->right);
    while (node->up && node->up->right == node)
        node = node->up;
    return node->up;
}

/* Frees a subtree without recursion, so that a lopsided tree cannot exhaust
 * the stack. */
static void free_subtree(TreeNode *root, int withObjects)
{
    TreeNode *node = root;
    while (node) {
        if (node->left) {
            node = node->left;
            continue;
        }
        if (node->right) {
            node = node->right;
            continue;
        }
        TreeNode *parent = node == root ? 0 : node->up;
        if (parent) {
            if (parent->left == node)
                parent->left = 0;
            else
                parent->right = 0;
        }
        if (withObjects)
            free(node->object);
        free(node);
        node = parent;
    }
}

void TREE_FreeNodes(TreeNode *node)
{
    free_subtree(node, 0);
}

void TREE_Free(SortedTree *tree)
{
    if (!tree)
        return;
    free_subtree(tree->top, 0);
    free(tree);
}

void TREE_FreeNodesAndObjects(TreeNode *node)
{
    free_subtree(node, 1);
}

void TREE_FreeAll(SortedTree *tree)
{
    if (!tree)
        return;
    free_subtree(tree->top, 1);
    free(tree);
}
