/* List: the plain singly linked list of object pointers.
 *
 * The list handle is itself a node, the head, whose object is null; the
 * head's next is the newest node, so a walk from the head meets the newest
 * object first and index 0 is the newest object.  An object may be held more
 * than once.  The list never frees the objects it holds.  Callers may walk
 * the nodes directly: node = list->next; while (node) { ...; node = node->next; } */
#ifndef CORE_LIST_H
#define CORE_LIST_H

struct ListNode {
    void *object;     /* null in the head */
    ListNode *next;   /* null at the end */
};

typedef ListNode List;

/* A new empty list, or null. */
List *LIST_Create(void);
/* Frees every node and the head, not the objects. */
void LIST_Free(List *list);
/* Links the object in as the newest; 0, or -1 when the list is null or no
 * node could be had (the list is then unchanged). */
int LIST_Add(List *list, void *object);
/* Unlinks the newest node holding the object; 1 when one was removed, else 0. */
int LIST_Remove(List *list, void *object);
/* Unlink the newest / the oldest node and return its object; null when empty. */
void *LIST_RemoveLastAdded(List *list);
void *LIST_RemoveFirstAdded(List *list);
/* Number of objects; 0 for a null list. */
int LIST_Count(List *list);
/* Position of the newest node holding the object (0 the newest), or -1. */
int LIST_IndexOf(List *list, void *object);
/* The object at a position (0 the newest); null outside the list. */
void *LIST_ObjectAt(List *list, int index);

#endif
