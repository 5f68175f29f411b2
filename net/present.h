/* Presentation of received data: MIME_Present, the converter behind every
 * "www/present" conversion, looks the content type up in the MIME type table
 * and makes the stream that presents it (a built-in viewer, a helper
 * application on a saved copy, a viewer application reached over DDE, or
 * saving to disk).
 *
 * The file writer and the DDE client it hands data to are reached through
 * gPresentServices; an empty slot means this program has no such service
 * (no stream is made, no viewer application answers).  The file writer's
 * slots are set from the start, the DDE client's by the shell at start-up. */
#ifndef NET_PRESENT_H
#define NET_PRESENT_H

#include "core/atom.h"
#include "net/converter.h"

struct PresentServices {
    Converter unknownType;       /* FW_CreateUnknown: asks the user, or saves */
    Converter registeredViewer;  /* FW_CreateForRegisteredViewer */
    Converter viewerService;     /* FW_CreateForViewerService */
    Converter helper;            /* FW_CreateForHelper */
    int (*checkViewerApp)(Atom type);          /* DDE_CheckViewerApp */
    int (*isAppAlive)(const char *service);    /* DDE_IsAppAlive */
    int (*launchApplication)(const char *command); /* DDE_LaunchApplication */
};
extern PresentServices gPresentServices;

/* The converter of the "www/present" conversions: records the type as the
 * window's last presented type and makes its presenting stream, or null. */
Stream *MIME_Present(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                     Atom outputFormat, Stream *sink);

#endif
