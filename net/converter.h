/* The converter registry: which function makes the stream that turns data of
 * a content type into a Request's output format.  Each Request carries its
 * own conversion list; FMT_MakeStream picks the entry of highest quality
 * whose input and output fit, looking at the Request's list first and then
 * at the program-wide list. */
#ifndef NET_CONVERTER_H
#define NET_CONVERTER_H

#include "core/atom.h"

struct ListNode;
typedef ListNode List;
struct Stream;
struct Request;
struct WindowRecord;

/* A converter makes the stream for one conversion; null when it cannot. */
typedef Stream *(*Converter)(WindowRecord *window, Request *request, void *parameter,
                             Atom inputType, Atom outputFormat, Stream *sink);

struct ConverterEntry {
    Atom inputType;     // a type or a pattern: "*", "*/*", "image/*", "*/html"
    Atom outputFormat;  /* a format or a pattern */
    Converter converter;
    void *parameter;    /* handed to the converter; freed with the entry when set */
    float quality;
};

/* Adds an entry in front of the list; 0, or -1 when out of memory. */
int FMT_RegisterConversion(List *list, const char *inputType, const char *outputFormat,
                           Converter converter, float quality);
/* Frees every entry (with its parameter) and the list; null is ignored. */
void FMT_FreeConversions(List *list);
/* Adds the standard conversions, in their fixed order, of every converter
 * this program has; 0, or -1 when out of memory. */
int FMT_RegisterStandardConversions(List *list);

/* 1 when the type fits the pattern: "*" fits every type, a main type ending
 * in "*" fits every main type and a subtype beginning with "*" every
 * subtype, the rest compared with case ignored.  0 for none or unknown
 * atoms, a pattern without "*", and texts without "/" (except under "*"). */
int FMT_MatchType(Atom pattern, Atom type);

// The stream for data of the input type in the Request's output format: the
// sink when the output is "*/*" or the input type itself, else the result of
// the best conversion; null when there is none.
Stream *FMT_MakeStream(WindowRecord *window, Atom inputType, Request *request);

/* The stream makers of the layers above the network that the standard
 * conversions (and the built-in rows of the type table, net/mime.h) name.
 * Each layer fills its own once at start-up, before the first window or
 * request is made; a maker left empty keeps its conversion out of the lists
 * and its row without a viewer, as for a program that lacks it. */
struct ConverterMakers {
    Converter gifToPicture;       /* pictures: "image/gif" to "www/inline_image" */
    Converter jpegToPicture;
    Converter xbmToPicture;
    Converter htmlToDocument;     /* documents: "text/html" shown */
    Converter plainTextToDocument;
    Converter htmlToMap;          /* "text/html" to "www/map" */
    Converter htmlToHotList;      /* windows: "text/html" to "www/hotlist" */
    Converter htmlToGlobalHistory;
    Converter soundPlayer;        /* the built-in viewer of sounds */
    Converter pictureViewer;      /* the built-in viewer of pictures */
};
extern ConverterMakers gConverterMakers;

/* The program-wide conversion list (consulted after a Request's own; empty
 * unless something registers there) and its release at exit. */
extern List *gGlobalConversions;
void FMT_FreeGlobalConversions(void);

#endif
