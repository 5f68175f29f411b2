/* The converter registry, the standard conversions and the stream choice. */
#include "net/converter.h"

#include <stdlib.h>
#include <string.h>

#include "core/list.h"
#include "net/filewriter.h"
#include "net/present.h"
#include "net/request.h"

List *gGlobalConversions;
ConverterMakers gConverterMakers;

/* The standard conversions, in the order they are added (the list is
 * searched newest first).  Rows whose converter this program does not have
 * are left out, so that nothing announces or picks a conversion that cannot
 * be made.  The makers of the layers above are read when a list is made,
 * not when the table is. */
struct StandardConversion {
    const char *inputType;
    const char *outputFormat;
    Converter converter;      /* the network's own */
    const Converter *above;   /* or the slot of gConverterMakers */
    float quality;
};

static const StandardConversion kStandardConversions[] = {
    {"image/gif", "www/inline_image", 0, &gConverterMakers.gifToPicture, 1.0f},
    {"image/jpeg", "www/inline_image", 0, &gConverterMakers.jpegToPicture, 1.0f},
    {"image/x-xbitmap", "www/inline_image", 0, &gConverterMakers.xbmToPicture, 0.8f},
    {"text/html", "www/present", MIME_Present, 0, 1.0f},
    {"text/plain", "www/present", MIME_Present, 0, 1.0f},
    {"image/gif", "www/present", MIME_Present, 0, 1.0f},
    {"image/jpeg", "www/present", MIME_Present, 0, 1.0f},
    {"audio/basic", "www/present", MIME_Present, 0, 1.0f},
    {"audio/x-aiff", "www/present", MIME_Present, 0, 1.0f},
    {"text/html", "www/hotlist", 0, &gConverterMakers.htmlToHotList, 1.0f},
    {"text/html", "www/global_history", 0, &gConverterMakers.htmlToGlobalHistory, 1.0f},
    {"text/html", "www/map", 0, &gConverterMakers.htmlToMap, 1.0f},
    {"*/*", "www/present", MIME_Present, 0, 0.3f},
    {"*/*", "www/unknown", FW_CreateUnknown, 0, 0.3f},
};

int FMT_RegisterConversion(List *list, const char *inputType, const char *outputFormat,
                           Converter converter, float quality)
{
    if (!list)
        return -1;
    ConverterEntry *entry = (ConverterEntry *)calloc(1, sizeof(ConverterEntry));
    if (!entry)
        return -1;
    entry->inputType = ATOM_For(inputType);
    entry->outputFormat = ATOM_For(outputFormat);
    entry->converter = converter;
    entry->quality = quality;
    int before = LIST_Count(list);
    if (entry->inputType && entry->outputFormat)
        LIST_Add(list, entry);
    if (LIST_Count(list) == before) {
        free(entry);
        return -1;
    }
    return 0;
}

void FMT_FreeConversions(List *list)
{
    if (!list)
        return;
    for (ListNode *node = list->next; node; node = node->next) {
        ConverterEntry *entry = (ConverterEntry *)node->object;
        if (entry)
            free(entry->parameter);
        free(entry);
    }
    LIST_Free(list);
}

int FMT_RegisterStandardConversions(List *list)
{
    for (size_t i = 0; i < sizeof kStandardConversions / sizeof kStandardConversions[0]; i++) {
        const StandardConversion *row = &kStandardConversions[i];
        Converter converter = row->above ? *row->above : row->converter;
        if (converter &&
            FMT_RegisterConversion(list, row->inputType, row->outputFormat, converter,
                                   row->quality) != 0)
            return -1;
    }
    return 0;
}

/* Compares the n characters at a and b with case ignored (ASCII only, so
 * that the answer does not depend on the locale). */
static int SameNoCase(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return 0;
    }
    return 1;
}

int FMT_MatchType(Atom pattern, Atom type)
{
    const char *p = ATOM_Name(pattern);
    const char *t = ATOM_Name(type);
    if (!p || !t)
        return 0;
    if (strcmp(p, "*") == 0)
        return 1;
    const char *pSlash = strchr(p, '/');
    const char *tSlash = strchr(t, '/');
    if (!strchr(p, '*') || !pSlash || !tSlash)
        return 0;

    size_t pMain = (size_t)(pSlash - p), tMain = (size_t)(tSlash - t);
    int anyMain = pMain > 0 && p[pMain - 1] == '*';
    int anySub = pSlash[1] == '*';
    if (!anyMain && !(pMain == tMain && SameNoCase(p, t, pMain)))
        return 0;
    if (!anySub && !(strlen(pSlash) == strlen(tSlash) && SameNoCase(pSlash, tSlash, strlen(pSlash))))
        return 0;
    return 1;
}

/* Walks one conversion list, newest first, keeping the entry whose quality
 * is strictly above everything met so far. */
static void PickFrom(List *list, Atom input, Atom wanted, ConverterEntry **best, float *bestQuality)
{
    if (!list)
        return;
    for (ListNode *node = list->next; node; node = node->next) {
        ConverterEntry *entry = (ConverterEntry *)node->object;
        if (!entry)
            continue;
        int inputFits = entry->inputType == input || FMT_MatchType(entry->inputType, input);
        int outputFits = entry->outputFormat == wanted || FMT_MatchType(entry->outputFormat, wanted);
        if (inputFits && outputFits && entry->quality > *bestQuality) {
            *best = entry;
            *bestQuality = entry->quality;
        }
    }
}

Stream *FMT_MakeStream(WindowRecord *window, Atom inputType, Request *request)
{
    if (!request)
        return 0;
    Atom wanted = request->outputFormat ? request->outputFormat : ATOM_For("www/present");
    if (wanted == ATOM_For("*/*") || wanted == inputType)
        return request->sink;

    ConverterEntry *best = 0;
    float bestQuality = -1e10f;
    PickFrom(request->conversions, inputType, wanted, &best, &bestQuality);
    PickFrom(gGlobalConversions, inputType, wanted, &best, &bestQuality);
    if (!best || !best->converter)
        return 0;
    return best->converter(window, request, best->parameter, inputType, wanted, request->sink);
}

void FMT_FreeGlobalConversions(void)
{
    FMT_FreeConversions(gGlobalConversions);
    gGlobalConversions = 0;
}
