// Tests of the sorted tree: stable in-order walks, large ascending and
// shuffled fillings, and the structure's own bookkeeping (parents, depths).
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "core/sortedtree.h"

namespace {

int compareNoCaseFirst(const void *a, const void *b)
{
    // Compares only the first letter, ignoring case, so "a1" and "A2" tie.
    int ca = tolower(*(const char *)a), cb = tolower(*(const char *)b);
    return ca - cb;
}

int compareInts(const void *a, const void *b)
{
    // Comparing instead of subtracting gives -1, 0 or 1 without overflow, even for values far
    // apart.
    int x = *(const int *)a, y = *(const int *)b;
    return x < y ? -1 : x > y;
}

// Collects the objects in tree order. A null node asks TREE_Next for the first one, and each node
// then leads to its successor until null ends the walk. The pointers are the caller's own objects,
// so tests can compare addresses as well as contents.
std::vector<void *> walk(SortedTree *tree)
{
    std::vector<void *> seen;
    for (TreeNode *node = TREE_Next(tree, nullptr); node; node = TREE_Next(tree, node)) {
        seen.push_back(node->object);
        // Far above the 1000 objects of the largest test; it ends the walk if broken links ever
        // lead round in a circle.
        if (seen.size() > 100000)
            break;
    }
    return seen;
}

// Checks parent links and recorded depths; answers the subtree's depth.
int checkNode(TreeNode *node, TreeNode *parent, int *errors)
{
    if (!node)
        return 0;
    if (node->up != parent)
        (*errors)++;
    // Both subtrees are measured by descending to their leaves, so the recorded depths are checked
    // against real ones and not against each other.
    int left = checkNode(node->left, node, errors);
    int right = checkNode(node->right, node, errors);
    if (left != node->leftDepth || right != node->rightDepth)
        (*errors)++;
    // A missing child counts 0, so a leaf answers 1 and must record 0 on both sides.
    return 1 + (left > right ? left : right);
}

TEST(SortedTree, EqualObjectsKeepTheirOrder)
{
    char b[] = "b", a1[] = "a1", c[] = "c", a2[] = "A2";
    SortedTree *tree = TREE_Create(compareNoCaseFirst);
    ASSERT_NE(tree, nullptr);
    // An empty tree has no first node, so the walk ends at once.
    EXPECT_EQ(TREE_Next(tree, nullptr), nullptr);
    for (char *s : {b, a1, c, a2})
        EXPECT_EQ(TREE_Add(tree, s), 0);
    std::vector<void *> seen = walk(tree);
    ASSERT_EQ(seen.size(), 4u);
    // "a1" and "A2" tie under this comparison; "a1" was added first and must come first, although
    // "b" and "c" were added in between.
    EXPECT_EQ(seen[0], a1);
    EXPECT_EQ(seen[1], a2);
    EXPECT_EQ(seen[2], b);
    EXPECT_EQ(seen[3], c);
    // The objects are local arrays, so this must release the tree alone; TREE_FreeAll would pass
    // them to free.
    TREE_Free(tree);
}

TEST(SortedTree, LargeFillingsWalkSortedAndStayConsistent)
{
    const int n = 1000;
    // Sized once and never grown, because the tree holds pointers to these elements. They are
    // refilled only after the tree of the previous round is gone.
    std::vector<int> values(n);
    for (int order = 0; order < 4; order++) {
        for (int i = 0; i < n; i++) {
            if (order == 0)
                values[i] = i;                 // ascending
            else if (order == 1)
                values[i] = n - i;             // descending
            else if (order == 2)
                values[i] = (i * 7919) % 211;  // shuffled, many ties
            else
                values[i] = i % 2 ? i : -i;    // zig-zag
        }
        SortedTree *tree = TREE_Create(compareInts);
        for (int i = 0; i < n; i++)
            ASSERT_EQ(TREE_Add(tree, &values[i]), 0);
        std::vector<void *> seen = walk(tree);
        ASSERT_EQ(seen.size(), (size_t)n) << "order " << order;
        for (int i = 1; i < n; i++) {
            int prev = *(int *)seen[i - 1], cur = *(int *)seen[i];
            ASSERT_LE(prev, cur) << "order " << order << " at " << i;
            if (prev == cur) {  // ties in order of addition
                // Elements were added by rising index, so a lower address means an earlier
                // addition.
                ASSERT_LT((int *)seen[i - 1], (int *)seen[i]);
            }
        }
        int errors = 0;
        int depth = checkNode(tree->top, nullptr, &errors);
        EXPECT_EQ(errors, 0) << "order " << order;
        if (order == 0) {
            // A chain of 1000 nodes would be 1000 deep, while a perfectly balanced tree needs 10
            // levels; 40 leaves room for loose balancing.
            EXPECT_LT(depth, 40) << "ascending input left the tree a chain";
        }
        TREE_Free(tree);
    }
}

TEST(SortedTree, FreeAllFreesTheObjects)
{
    SortedTree *tree = TREE_Create((TreeCompare)strcmp);
    // Each object is a heap copy, since TREE_FreeAll and TREE_FreeNodesAndObjects release the
    // objects along with the nodes.
    for (const char *s : {"m", "c", "x", "a", "e"})
        TREE_Add(tree, strdup(s));
    std::vector<void *> seen = walk(tree);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_STREQ((char *)seen[0], "a");
    EXPECT_STREQ((char *)seen[4], "x");
    // Freeing a subtree leaves the rest of the tree intact.
    TreeNode *top = tree->top;
    TreeNode *left = top->left;
    // The link must be cut before the subtree is freed, or the walk and TREE_FreeAll below would
    // reach dead nodes. The depth goes to 0 to match the missing child.
    top->left = nullptr;
    top->leftDepth = 0;
    TREE_FreeNodesAndObjects(left);
    EXPECT_GE(walk(tree).size(), 1u);
    TREE_FreeAll(tree);
    // Null is accepted by all the freeing calls, while adding to a null tree reports -1.
    TREE_Free(nullptr);
    TREE_FreeAll(nullptr);
    TREE_FreeNodes(nullptr);
    EXPECT_EQ(TREE_Add(nullptr, nullptr), -1);
}

}  // namespace
