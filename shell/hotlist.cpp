/* The hotlist (see hotlist.h): its tree, the "HTMLToHotList" object that
 * reads the hotlist file, and the writing of the file after each change.
 *
 * The reader takes whatever HTML it is given (the file may have been
 * written by another program or damaged): unknown markup is ignored, texts
 * are cut at their limits, and folders are nested at most 15 deep. */
#include "shell/hotlist.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/url.h"
#include "document/htmldtd.h"
#include "document/sgml.h"
#include "lumeret_shell_ids.h"
#include "net/request.h"
#include "shell/hotlist_file.h"
#include "shell/hotwin.h"

// Keeps the user's remembered pages in memory as a tree, fills it from parser events and writes it
// back as the same kind of markup. HOT_Load empties the tree and starts a thread, whose converter
// gets tags through HotStartElement and HotEndElement and text through PutTitleChar; Flush then
// adds a finished item to the folder the parser stands in. HOT_AddItem and HOT_DeleteItem change
// the current folder and call HOT_Save, which during a load just sets sSaveAfterLoad, so that
// LoadDone makes the save later. Ensure sets the top list up on first use, and HOT_FreeFolder with
// null undoes that.
HashList gHotlist;
HotlistFolders gHotlistFolders;
static int sReady;
static int sLoading;
/* A change made while the file was being read: saved when the read ends. */
static int sSaveAfterLoad;

static void LoadDone(int loaded);
static AsyncThread *sLoadThread;
static const HotlistLoadKind kHotlistLoad = {"www/hotlist", &sLoading, &sLoadThread, LoadDone};

// Sets up the top list once and puts it at the bottom of the folder stack. After HOT_FreeFolder
// has cleared sReady, the next call does it again, which is how the emptied hotlist stays usable.
// Returns 0 when the list cannot be set up; the next call then tries again.
static int Ensure(void)
{
    if (!sReady && HLIST_Init(&gHotlist) == 0) {
        sReady = 1;
        gHotlistFolders.lists[0] = &gHotlist;
        gHotlistFolders.depth = 0;
    }
    return sReady;
}

int HOT_IsFolderEntry(const char *key, uintptr_t data)
{
    // An item has data word 0 and fails the first test. The parent entry has a data word too and
    // is told apart by its key. Code that walks down the tree depends on this: taking the parent
    // entry for a folder would lead it back up and round without end.
    return data != 0 && key && strcmp(key, HOT_PARENT_KEY) != 0;
}

HashList *HOT_GetCurrentFolder(void)
{
    Ensure();
    HashList *list = gHotlistFolders.lists[gHotlistFolders.depth];
    return list ? list : &gHotlist;
}

void HOT_NotifyChanged(void)
{
    HOTWIN_RefreshHotlist();
}

/* --- freeing -------------------------------------------------------------- */

/* Frees every list below the folder, then empties the folder itself. */
static void FreeBelow(HashList *folder)
{
    // The entries themselves stay in the folder, their data words now pointing to freed lists. A
    // caller must therefore empty or delete the folder at once, as HOT_FreeFolder and
    // HOT_DeleteItem do.
    for (int i = 0; i < HLIST_Count(folder); i++) {
        const char *key = 0;
        uintptr_t data = 0;
        HLIST_GetAt(folder, i, &key, 0, &data);
        if (HOT_IsFolderEntry(key, data)) {
            HashList *sub = (HashList *)data;
            FreeBelow(sub);
            HLIST_Delete(sub);
        }
    }
}

void HOT_FreeFolder(HashList *folder)
{
    if (!folder) {
        /* The list being read is going away: no save may follow the read. */
        sSaveAfterLoad = 0;
        // The load must stop before the lists are freed, because its parser keeps pointers to them
        // in its own stack.
        HFILE_StopLoad(&kHotlistLoad);
        if (!sReady)
            return;
        FreeBelow(&gHotlist);
        HLIST_Clear(&gHotlist);
        sReady = 0;
        // The stack would otherwise still point to freed folders. Its first position is filled
        // again by Ensure.
        memset(&gHotlistFolders, 0, sizeof gHotlistFolders);
        return;
    }
    // A folder passed in loses its entries, the parent entry included, but its own list stays
    // allocated for the caller.
    FreeBelow(folder);
    while (HLIST_Count(folder) > 0)
        HLIST_RemoveAt(folder, HLIST_Count(folder) - 1);
}

/* --- loading -------------------------------------------------------------- */

static void LoadDone(int loaded)
{
    // After a failed read nothing is saved, since the list may hold just part of the file and
    // would replace the whole one. EndLoad has cleared sLoading before it calls this, so HOT_Save
    // writes now and does not put the save off again.
    if (sSaveAfterLoad && loaded) {
        sSaveAfterLoad = 0;
        HOT_Save();
    }
    HOT_NotifyChanged();
}

static int HOT_LoadStep(WindowRecord *window, int state, void **params)
{
    return HFILE_LoadStep(window, state, params);
}

void HOT_Load(void)
{
    // Ends an earlier load as well as emptying the tree. It also clears sReady, hence the Ensure
    // that follows. When the file does not exist no thread starts, and the hotlist is simply
    // empty.
    HOT_FreeFolder(0);
    if (!Ensure())
        return;
    sSaveAfterLoad = 0;
    char path[MAX_PATH * 2];
    PREF_GetHotlistPath(path);
    HFILE_StartLoad(path, &kHotlistLoad, HOT_LoadStep);
}

int HOT_IsLoading(void)
{
    return sLoading;
}

/* --- the "HTMLToHotList" object ------------------------------------------- */

/* Open DL elements remembered for whether they opened a folder. */
#define HOT_DL_MEMORY 256

// State of one reading of the file. The reader must stay the first member: the tokenizer's
// callbacks get a pointer to it and cast it to the whole object, and HFILE_OpenReader frees the
// object through it. The folder stack is separate from gHotlistFolders, so reading does not move
// the current folder.
struct HotlistParser {
    HotlistReader reader;
    int inAnchor;
    // Set when an anchor has ended with a usable address: url and title then hold an item that
    // Flush has yet to add.
    int itemPending;
    int inHeading;
    // Set when a heading with text has ended: the next DL start takes the title as a folder's
    // name.
    int folderTitlePending;
    char url[HOT_URL_MAX + 1];
    // Shared by anchors and headings, so a pending item must be flushed before either one starts
    // to collect text.
    char title[HOT_TITLE_MAX + 1];
    int titleLength;
    char baseURL[HOT_URL_MAX + 1];
    HashList *lists[HOT_FOLDER_DEPTH];
    int depth;
    /* Whether each open DL pushed a level: a DL end leaves exactly the level
     * its own start entered, however the file nests its lists. */
    unsigned char pushed[HOT_DL_MEMORY];
    int openLists;
};

static int IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Adds the pending item, if it has a title, to the folder at the present depth; it must run before
// url, title or depth change. The result of the add is not looked at: an entry the list does not
// take is dropped and reading goes on.
static void Flush(HotlistParser *p)
{
    if (p->itemPending && p->titleLength > 0)
        HLIST_Add(p->lists[p->depth], p->url, p->title, 0);
    p->itemPending = 0;
}

static void PutTitleChar(HotlistReader *reader, int c)
{
    HotlistParser *p = (HotlistParser *)reader;
    if (!p->inAnchor && !p->inHeading)
        return;
    // Line breaks in the file become spaces and leading spaces are dropped, so a title broken
    // after its start tag as "\n  My page" is kept as "My page". Runs of spaces inside the title
    // stay.
    if (c == '\t' || c == '\n' || c == '\r')
        c = ' ';
    if (c == ' ' && p->titleLength == 0)
        return;
    if (c == 0 || p->titleLength >= HOT_TITLE_MAX)
        return;
    p->title[p->titleLength++] = (char)c;
    p->title[p->titleLength] = 0;
}

static void HotFree(void *object)
{
    HotlistParser *p = (HotlistParser *)object;
    // Adds an item whose anchor ended just before the end of the file, with no later tag to flush
    // it. HotAbort comes through here too, so a broken-off read keeps what it has.
    Flush(p);
    free(p);
}

static void HotAbort(void *object, int code)
{
    (void)code;
    HotFree(object);
}

/* A new folder entry in the current folder, entered one level deeper.  A
 * folder whose title another entry already has is not made anew: its
 * entries join the folder of that title, or, when the title belongs to an
 * item, the enclosing folder, so that nothing read becomes unreachable. */
static int OpenFolder(HotlistParser *p)
{
    HashList *current = p->lists[p->depth];
    uintptr_t data = 0;
    const char *key = 0;
    int found = HLIST_Find(current, p->title, 0, &data);
    if (found >= 0) {
        HLIST_GetAt(current, found, &key, 0, &data);
        if (!HOT_IsFolderEntry(key, data))
            return 0;
        // The caller has checked that depth is below 15, so the increment stays inside lists.
        p->lists[++p->depth] = (HashList *)data;
        return 1;
    }
    HashList *sub = HLIST_New();
    if (!sub)
        return 0;
    if (HLIST_Add(current, p->title, 0, (uintptr_t)sub) != 0 ||
        HLIST_Add(sub, HOT_PARENT_KEY, 0, (uintptr_t)current) != 0) {
        // The first add may have succeeded before the second failed. The entry has to go before
        // the list is deleted, or the folder would keep a pointer to freed memory.
        int index = HLIST_FindByData(current, 0, 0, (uintptr_t)sub);
        if (index >= 0)
            HLIST_RemoveAt(current, index);
        HLIST_Delete(sub);
        return 0;
    }
    p->lists[++p->depth] = sub;
    return 1;
}

static const char *Attribute(const int *present, const char *const *values, int attribute)
{
    return present && values && present[attribute] ? values[attribute] : 0;
}

static int HotStartElement(void *object, int element, const int *present,
                           const char *const *values)
{
    HotlistParser *p = (HotlistParser *)object;
    switch (element) {
    case HTML_A: {
        Flush(p);
        const char *href = Attribute(present, values, HTML_A_HREF);
        /* An anchor without an address (a NAME) is no item. */
        STR_CopyN(p->url, href ? href : "", HOT_URL_MAX);
        URL_Simplify(p->url);
        p->title[0] = 0;
        p->titleLength = 0;
        p->inAnchor = 1;
        p->itemPending = 0;
        break;
    }
    case HTML_DT:
        Flush(p);
        break;
    case HTML_H3:
        Flush(p);
        p->folderTitlePending = 0;
        p->title[0] = 0;
        p->titleLength = 0;
        p->inHeading = 1;
        break;
    case HTML_DL: {
        int pushed = 0;
        if (p->folderTitlePending) {
            // At depth 14 a folder can still open and takes the last position, 15. At depth 15 it
            // is not made, and its entries go into the enclosing folder.
            if (p->titleLength > 0 && p->depth < HOT_FOLDER_DEPTH - 1)
                pushed = OpenFolder(p);
            p->folderTitlePending = 0;
        } else {
            Flush(p);
        }
        // Beyond 256 open lists just the count goes on, which keeps later DL ends paired with
        // their starts.
        if (p->openLists < HOT_DL_MEMORY)
            p->pushed[p->openLists] = (unsigned char)pushed;
        p->openLists++;
        break;
    }
    default:
        break;
    }
    return 1;
}

static int HotEndElement(void *object, int element)
{
    HotlistParser *p = (HotlistParser *)object;
    switch (element) {
    case HTML_A:
        // The inAnchor test ignores an end tag without a start. An anchor with an empty address
        // fails in HFILE_CompleteAddress and never becomes pending.
        if (p->inAnchor && HFILE_CompleteAddress(p->url, HOT_URL_MAX, p->baseURL))
            p->itemPending = 1;
        p->inAnchor = 0;
        break;
    case HTML_H3:
        if (p->titleLength > 0)
            p->folderTitlePending = 1;
        p->inHeading = 0;
        break;
    case HTML_DL:
        // Comes before the level is left, so that the last item lands in the folder being closed.
        // With a heading "News" and its DL at the top, the start makes depth 1 and pushed[0] 1;
        // the end flushes into "News", then goes back to depth 0.
        Flush(p);
        if (p->openLists > 0) {
            p->openLists--;
            int pushed = p->openLists < HOT_DL_MEMORY && p->pushed[p->openLists];
            if (pushed && p->depth > 0)
                p->depth--;
        }
        break;
    default:
        break;
    }
    return 1;
}

// Characters, text spans and entities all arrive at PutTitleChar through the reader's putChar.
const StructuredClass gHtmlToHotListClass = {
    "HTMLToHotList",
    HotFree,
    HotAbort,
    HFILE_ReaderPutChar,
    HFILE_ReaderPutNothing,
    HFILE_ReaderWrite,
    HotStartElement,
    HotEndElement,
    HFILE_ReaderPutEntity,
    0,
    0,
    0,
};

Stream *HOT_NewHTMLToHotList(WindowRecord *window, Request *request, void *parameter,
                             Atom inputType, Atom outputFormat, Stream *sink)
{
    (void)parameter;
    (void)inputType;
    (void)outputFormat;
    (void)sink;
    if (!Ensure())
        return 0;
    // The zeroed block is the right starting state: no flags set, no open lists, and depth 0,
    // which is the top folder whatever folder is current.
    HotlistParser *p = (HotlistParser *)calloc(1, sizeof(HotlistParser));
    if (!p)
        return 0;
    p->reader.cls = &gHtmlToHotListClass;
    p->reader.putChar = PutTitleChar;
    p->lists[0] = &gHotlist;
    // No free is needed on failure, as HFILE_OpenReader has then released the parser.
    return HFILE_OpenReader(&p->reader, window, request, p->baseURL, HOT_URL_MAX);
}

/* --- writing -------------------------------------------------------------- */

static void Indent(HotlistFile *out, int level)
{
    // Level 1 gets no indent, level 3 gets eight spaces.
    for (int i = 1; i < level; i++)
        fputs("    ", out->file);
}

/* The folder's entries at the level, and the folders below it. */
static void WriteFolder(HotlistFile *out, HashList *folder, int level)
{
    // Writes in list order, so that reading the file back gives the same order.
    for (int i = 0; i < HLIST_Count(folder); i++) {
        const char *key = 0, *value = 0;
        uintptr_t data = 0;
        HLIST_GetAt(folder, i, &key, &value, &data);
        // Skips the parent entry; following it would write the enclosing folder again without end.
        if (data != 0 && !HOT_IsFolderEntry(key, data))
            continue;
        Indent(out, level);
        if (level > 1)
            fputs("<dt>", out->file);
        if (data == 0) {
            fputs("<a href=\"", out->file);
            HFILE_PutEscaped(out, key);
            fputs("\">", out->file);
            HFILE_PutEscaped(out, value ? value : key);
            fputs("</a><br>\n", out->file);
            continue;
        }
        // Heading, then DL, is the sequence HotStartElement turns back into a folder, so the two
        // must change together.
        fputs("<h3>", out->file);
        HFILE_PutEscaped(out, key);
        fputs("</h3>\n", out->file);
        Indent(out, level);
        fputs("<dl><br>\n", out->file);
        WriteFolder(out, (HashList *)data, level + 1);
        Indent(out, level);
        fputs("</dl><br>\n", out->file);
    }
}

int HOT_WriteFile(const char *path)
{
    HotlistFile out;
    if (HFILE_Begin(&out, path) != 0)
        return -1;
    fputs(RES_GetString(IDS_HOTLIST_FILE_TITLE), out.file);
    fputs(RES_GetString(IDS_HOTLIST_FILE_HEADING), out.file);
    if (Ensure())
        WriteFolder(&out, &gHotlist, 1);
    return HFILE_Commit(&out);
}

int HOT_Save(void)
{
    if (sLoading) {
        // Reported as success although nothing is written yet: the save follows in LoadDone.
        sSaveAfterLoad = 1;
        return 0;
    }
    char path[MAX_PATH * 2];
    PREF_GetHotlistPath(path);
    if (HOT_WriteFile(path) == 0)
        return 0;
    HFILE_ReportFailure(path);
    return -1;
}

/* --- changes -------------------------------------------------------------- */

int HOT_AddItem(const char *title, const char *url)
{
    if (!url || !*url || !Ensure())
        return 0;
    // The blanks are skipped just for the test. A title with text after them is stored as it was
    // given.
    const char *t = title;
    while (t && IsBlank((unsigned char)*t))
        t++;
    if (!t || !*t)
        title = url;
    HashList *folder = HOT_GetCurrentFolder();
    if (HLIST_Find(folder, url, 0, 0) >= 0)
        return 0;
    if (HLIST_Add(folder, url, title, 0) != 0)
        return 0;
    // The result is not passed on: the item is in the list even when the file could not be
    // written, and HOT_Save has reported the failure.
    HOT_Save();
    HOT_NotifyChanged();
    return 1;
}

int HOT_DeleteItem(int index)
{
    HashList *folder = HOT_GetCurrentFolder();
    const char *key = 0;
    uintptr_t data = 0;
    if (HLIST_GetAt(folder, index, &key, 0, &data) == 0) {
        if (HOT_IsFolderEntry(key, data)) {
            // The tree goes first, because its address is known just from the entry removed below.
            FreeBelow((HashList *)data);
            HLIST_Delete((HashList *)data);
        }
        HLIST_RemoveAt(folder, index);
    }
    // Saves even when index matched no entry. The window is not refreshed here, so the caller has
    // to redraw its list.
    return HOT_Save();
}
