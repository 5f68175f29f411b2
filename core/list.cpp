/* List: singly linked list of object pointers, newest first behind a head node. */
#include "core/list.h"

#include <stdlib.h>

List *LIST_Create(void)
{
    // The zeroed head has a null next, which is what an empty list looks like to the other
    // functions.
    return (List *)calloc(1, sizeof(List));
}

void LIST_Free(List *list)
{
    while (list) {
        // Read before the free, since the node's memory is gone afterwards; the first pass frees
        // the head itself.
        ListNode *next = list->next;
        free(list);
        list = next;
    }
}

int LIST_Add(List *list, void *object)
{
    if (!list)
        return -1;
    ListNode *node = (ListNode *)malloc(sizeof(ListNode));
    if (!node)
        return -1;
    node->object = object;
    // Must come before the head is relinked, or the older nodes would be lost.
    node->next = list->next;
    list->next = node;
    return 0;
}

int LIST_Remove(List *list, void *object)
{
    if (!list)
        return 0;
    // Starting from the head lets the newest node be unlinked like any later one.
    for (ListNode *prev = list; prev->next; prev = prev->next) {
        ListNode *node = prev->next;
        if (node->object == object) {
            prev->next = node->next;
            free(node);
            return 1;
        }
    }
    return 0;
}

void *LIST_RemoveLastAdded(List *list)
{
    if (!list || !list->next)
        return 0;
    ListNode *node = list->next;
    void *object = node->object;
    list->next = node->next;
    free(node);
    return object;
}

void *LIST_RemoveFirstAdded(List *list)
{
    if (!list || !list->next)
        return 0;
    ListNode *prev = list;
    // Stops at the node before the oldest; with a single node that is the head, so clearing its
    // next empties the list.
    while (prev->next->next)
        prev = prev->next;
    ListNode *node = prev->next;
    void *object = node->object;
    prev->next = 0;
    free(node);
    return object;
}

int LIST_Count(List *list)
{
    int count = 0;
    for (ListNode *node = list ? list->next : 0; node; node = node->next)
        count++;
    return count;
}

int LIST_IndexOf(List *list, void *object)
{
    int index = 0;
    for (ListNode *node = list ? list->next : 0; node; node = node->next, index++)
        if (node->object == object)
            return index;
    return -1;
}

void *LIST_ObjectAt(List *list, int index)
{
    if (index < 0)
        return 0;
    for (ListNode *node = list ? list->next : 0; node; node = node->next)
        if (index-- == 0)
            return node->object;
    return 0;
}
