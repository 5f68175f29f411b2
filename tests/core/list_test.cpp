// Tests of the linked list: newest-first order, removal from both ends and
// of duplicates, and the null-list answers.
#include <gtest/gtest.h>

#include "core/list.h"

namespace {

// Checks a linked list of object pointers in which index 0 is the object added last. The tests add
// addresses of local variables, then look them up and remove them by object or from either end,
// watching how the indexes shift. A null list gets a harmless answer from each call made on it.
TEST(List, NewestObjectIsIndexZero)
{
    // The list keeps addresses and these are compared as such, so the variables need no values.
    int o1, o2, o3;
    List *list = LIST_Create();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LIST_Add(list, &o1), 0);
    LIST_Add(list, &o2);
    LIST_Add(list, &o3);
    EXPECT_EQ(LIST_Count(list), 3);
    EXPECT_EQ(LIST_ObjectAt(list, 0), &o3);
    EXPECT_EQ(LIST_ObjectAt(list, 1), &o2);
    EXPECT_EQ(LIST_ObjectAt(list, 2), &o1);
    EXPECT_EQ(LIST_ObjectAt(list, 3), nullptr);
    EXPECT_EQ(LIST_ObjectAt(list, -1), nullptr);
    EXPECT_EQ(LIST_IndexOf(list, &o1), 2);
    EXPECT_EQ(LIST_IndexOf(list, nullptr), -1);
    // A direct walk meets the newest first.
    EXPECT_EQ(list->object, nullptr);
    // The list pointer is a head node without an object of its own; a walk has to begin at next.
    EXPECT_EQ(list->next->object, &o3);

    EXPECT_EQ(LIST_RemoveLastAdded(list), &o3);
    // The first added is the oldest, at the far end from index 0. Taking o3 and then o1 leaves o2,
    // which both ends would now give.
    EXPECT_EQ(LIST_RemoveFirstAdded(list), &o1);
    EXPECT_EQ(LIST_RemoveFirstAdded(list), &o2);
    EXPECT_EQ(LIST_RemoveFirstAdded(list), nullptr);
    EXPECT_EQ(LIST_RemoveLastAdded(list), nullptr);
    EXPECT_EQ(LIST_Count(list), 0);
    LIST_Free(list);
}

TEST(List, DuplicatesAreRemovedNewestFirst)
{
    int a, b;
    List *list = LIST_Create();
    LIST_Add(list, &a);
    LIST_Add(list, &b);
    // The order is now a, b, a at 0, 1, 2. One Remove takes the copy at 0, so b moves to 0 and the
    // older a to 1.
    LIST_Add(list, &a);
    EXPECT_EQ(LIST_IndexOf(list, &a), 0);
    EXPECT_EQ(LIST_Remove(list, &a), 1);
    EXPECT_EQ(LIST_IndexOf(list, &a), 1);
    EXPECT_EQ(LIST_ObjectAt(list, 0), &b);
    EXPECT_EQ(LIST_Remove(list, &a), 1);
    // The answer tells whether something was removed, so a third try gives 0 and leaves b alone.
    EXPECT_EQ(LIST_Remove(list, &a), 0);
    EXPECT_EQ(LIST_Count(list), 1);
    LIST_Free(list);
}

TEST(List, NullListIsAccepted)
{
    int a;
    EXPECT_EQ(LIST_Count(nullptr), 0);
    EXPECT_EQ(LIST_Add(nullptr, &a), -1);
    EXPECT_EQ(LIST_Remove(nullptr, &a), 0);
    EXPECT_EQ(LIST_RemoveLastAdded(nullptr), nullptr);
    EXPECT_EQ(LIST_RemoveFirstAdded(nullptr), nullptr);
    EXPECT_EQ(LIST_IndexOf(nullptr, &a), -1);
    EXPECT_EQ(LIST_ObjectAt(nullptr, 0), nullptr);
    LIST_Free(nullptr);
}

}  // namespace
