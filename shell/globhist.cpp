/* The global history (see globhist.h): the list, the "HTMLToGlobalHistory"
 * object that reads the history file, and the writing of the file.
 *
 * The reader takes whatever HTML it is given: every anchor with an address
 * is a visit, its NAME the visit time (0 without one). */
#include "shell/globhist.h"

#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "core/prefs.h"
#include "core/res.h"
#include "core/secreturl.h"
#include "core/strutil.h"
#include "core/url.h"
#include "document/htmldtd.h"
#include "document/sgml.h"
#include "lumeret_shell_ids.h"
#include "net/request.h"
#include "shell/hotlist_file.h"
#include "shell/hotwin.h"

HashList gGlobalHistory;
static int sReady;
static int sLoading;
static AsyncThread *sLoadThread;
static void LoadDone(int loaded);
static const HotlistLoadKind kHistoryLoad = {"www/global_history", &sLoading, &sLoadThread,
                                             LoadDone};

static int Ensure(void)
{
    if (!sReady && HLIST_Init(&gGlobalHistory) == 0)
        sReady = 1;
    return sReady;
}

/* The reader records its visits without refreshing: a History window
 * opened during the read is filled again once the read is over. */
static void LoadDone(int loaded)
{
    (void)loaded;
    HOTWIN_RefreshHistoryIfOpen();
}

static int GH_LoadStep(WindowRecord *window, int state, void **params)
{
    return HFILE_LoadStep(window, state, params);
}


void GH_Load(void)
{
    GH_Destroy();
    if (!Ensure())
        return;
    char path[MAX_PATH * 2];
    PREF_GetGlobHistPath(path);
    HFILE_StartLoad(path, &kHistoryLoad, GH_LoadStep);
}

int GH_IsLoading(void)
{
    return sLoading;
}

void GH_Destroy(void)
{
    HFILE_StopLoad(&kHistoryLoad);
    if (sReady)
        HLIST_Clear(&gGlobalHistory);
    sReady = 0;
}

static int IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int GH_Add(const char *address, const char *title, time_t when)
{
    if (!address || !*address || !Ensure())
        return -1;
    if (SECRET_IsSecretAddress(address))
        return 0;   /* a form's password: for Back and Forward only */
    /* The history is shown and written to a file: no password in it. */
    char *kept = URL_HidePassword(address);
    if (!kept)
        return -1;
    while (title && IsWhite((unsigned char)*title))
        title++;
    if (!title || !*title)
        title = kept;
    int index = HLIST_Find(&gGlobalHistory, kept, 0, 0);
    if (index >= 0)
        HLIST_RemoveAt(&gGlobalHistory, index);
    int result = HLIST_Add(&gGlobalHistory, kept, title, (uintptr_t)(uint32_t)when);
    free(kept);
    return result;
}

int GH_AddVisit(const char *address, const char *title, time_t when)
{
    int result = GH_Add(address, title, when);
    HOTWIN_RefreshHistoryIfOpen();
    return result;
}

void GH_Sort(void)
{
    if (Ensure())
        HLIST_SortByData(&gGlobalHistory);
}

void GH_RemoveAt(int index)
{
    if (sReady)
        HLIST_RemoveAt(&gGlobalHistory, index);
}

/* --- the "HTMLToGlobalHistory" object ------------------------------------- */

struct GlobalHistoryParser {
    HotlistReader reader;
    int inAnchor;
    char url[GH_URL_MAX + 1];
    char title[GH_TITLE_MAX + 1];
    int titleLength;
    char baseURL[GH_URL_MAX + 1];
    uint32_t visitTime;
};

static void PutTitleChar(HotlistReader *reader, int c)
{
    GlobalHistoryParser *p = (GlobalHistoryParser *)reader;
    if (!p->inAnchor || c == 0 || p->titleLength >= GH_TITLE_MAX)
        return;
    if (c == '\t' || c == '\n' || c == '\r')
        c = ' ';
    p->title[p->titleLength++] = (char)c;
    p->title[p->titleLength] = 0;
}

static void GhFree(void *object)
{
    free(object);
}

static void GhAbort(void *object, int code)
{
    (void)code;
    free(object);
}

/* The NAME of an anchor as a visit time: its leading decimal digits, 0
 * without any; a number beyond 32 bits counts as 0. */
static uint32_t ReadTime(const char *name)
{
    unsigned long long value = 0;
    if (!name)
        return 0;
    while (IsWhite((unsigned char)*name))
        name++;
    for (; *name >= '0' && *name <= '9'; name++) {
        value = value * 10 + (unsigned)(*name - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return (uint32_t)value;
}

static int GhStartElement(void *object, int element, const int *present,
                          const char *const *values)
{
    GlobalHistoryParser *p = (GlobalHistoryParser *)object;
    if (element != HTML_A)
        return 1;
    const char *href = present && values && present[HTML_A_HREF] ? values[HTML_A_HREF] : 0;
    const char *name = present && values && present[HTML_A_NAME] ? values[HTML_A_NAME] : 0;
    if (href) {
        STR_CopyN(p->url, href, GH_URL_MAX);
        URL_Simplify(p->url);
    }
    p->visitTime = ReadTime(name);
    p->title[0] = 0;
    p->titleLength = 0;
    p->inAnchor = 1;
    return 1;
}

/* A visit read from the file; a newer visit of the address recorded while
 * the file was being read is kept. */
static void RecordRead(GlobalHistoryParser *p, const char *address)
{
    char *kept = URL_HidePassword(address);
    uintptr_t known = 0;
    int found = kept ? HLIST_Find(&gGlobalHistory, kept, 0, &known) : -1;
    free(kept);
    if (found >= 0 && (uint32_t)known >= p->visitTime)
        return;
    GH_Add(address, p->title, (time_t)p->visitTime);
}

static int GhEndElement(void *object, int element)
{
    GlobalHistoryParser *p = (GlobalHistoryParser *)object;
    if (element != HTML_A)
        return 1;
    /* Leading form feeds and vertical tabs are no part of an address either. */
    char *start = p->url;
    while (IsWhite((unsigned char)*start))
        start++;
    STR_CopyDown(p->url, start);
    if (p->inAnchor && HFILE_CompleteAddress(p->url, GH_URL_MAX, p->baseURL))
        RecordRead(p, p->url);
    p->url[0] = 0;
    /* Text after an anchor is kept until the next one discards it. */
    return 1;
}

static const StructuredClass gHtmlToGlobalHistoryClass = {
    "HTMLToGlobalHistory",
    GhFree,
    GhAbort,
    HFILE_ReaderPutChar,
    HFILE_ReaderPutNothing,
    HFILE_ReaderWrite,
    GhStartElement,
    GhEndElement,
    HFILE_ReaderPutEntity,
    0,
    0,
    0,
};

Stream *GH_NewHTMLToGlobalHistory(WindowRecord *window, Request *request, void *parameter,
                                  Atom inputType, Atom outputFormat, Stream *sink)
{
    (void)parameter;
    (void)inputType;
    (void)outputFormat;
    (void)sink;
    if (!Ensure())
        return 0;
    GlobalHistoryParser *p = (GlobalHistoryParser *)calloc(1, sizeof(GlobalHistoryParser));
    if (!p)
        return 0;
    p->reader.cls = &gHtmlToGlobalHistoryClass;
    p->reader.putChar = PutTitleChar;
    return HFILE_OpenReader(&p->reader, window, request, p->baseURL, GH_URL_MAX);
}

/* --- writing -------------------------------------------------------------- */

static int Kept(uint32_t visit, time_t now, int days)
{
    if (days < 0)
        return 1;
    if (days == 0)
        return 0;
    long long age = ((long long)now - (long long)visit) / 86400;
    return age <= days;
}

int GH_WriteFile(const char *path, int days)
{
    GH_Sort();
    time_t now = time(0);
    HotlistFile out;
    if (HFILE_Begin(&out, path) != 0)
        return -1;
    fputs(RES_GetString(IDS_GLOBHIST_FILE_TITLE), out.file);
    fputs(RES_GetString(IDS_GLOBHIST_FILE_HEADING), out.file);
    for (int i = 0; sReady && i < HLIST_Count(&gGlobalHistory); i++) {
        const char *key = 0, *value = 0;
        uintptr_t data = 0;
        HLIST_GetAt(&gGlobalHistory, i, &key, &value, &data);
        if (!Kept((uint32_t)data, now, days))
            continue;
        fputs("<a href=\"", out.file);
        HFILE_PutEscaped(&out, key);
        fprintf(out.file, "\" name=\"%lu\">", (unsigned long)(uint32_t)data);
        HFILE_PutEscaped(&out, value ? value : key);
        fputs("</a><p>\n", out.file);
    }
    return HFILE_Commit(&out);
}

int GH_Save(void)
{
    if (sLoading)
        return 0;
    char path[MAX_PATH * 2];
    PREF_GetGlobHistPath(path);
    return GH_WriteFile(path, gPrefs.History_Expire_Days);
}
