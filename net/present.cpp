/* The presentation dispatch over the MIME type table.  The order is: no
 * row, a live viewer application registered over DDE, a configured DDE
 * viewer service, a helper application, the built-in viewer, saving. */
#include "net/present.h"

#include <string.h>

#include "core/window.h"
#include "net/filewriter.h"
#include "net/mime.h"
#include "net/request.h"

/* The viewer applications' entries are the shell's (SHELL_ServeLowerLayers). */
PresentServices gPresentServices = {
    FW_CreateUnknown, FW_CreateForRegisteredViewer, FW_CreateForViewerService, FW_CreateForHelper,
    0,                0,                            0,
};

static Stream *Hand(Converter converter, WindowRecord *window, Request *request, void *parameter,
                    Atom inputType, Atom outputFormat, Stream *sink)
{
    if (!converter)
        return 0;
    return converter(window, request, parameter, inputType, outputFormat, sink);
}

/* Whether the row's configured DDE service can take the data: it answers,
 * or its helper command (which starts it) could be run.  A service that
 * answers is used even when the row has no command to start it: the viewer
 * is running, and failing the load would refuse data it can take. */
static int ServiceReady(MimeType *row)
{
    const PresentServices *s = &gPresentServices;
    if (s->isAppAlive && s->isAppAlive(row->ddeService))
        return 1;
    return row->helperCommand[0] && s->launchApplication && s->launchApplication(row->helperCommand);
}

Stream *MIME_Present(WindowRecord *window, Request *request, void *parameter, Atom inputType,
                     Atom outputFormat, Stream *sink)
{
    const PresentServices *s = &gPresentServices;
    if (window)
        window->presentedType = inputType;

    MimeType *row = MIME_FindByAtom(inputType);
    if (row && s->checkViewerApp) {
        if (s->checkViewerApp(inputType)) {
            row->presentationKind = PRESENT_DDE_VIEWER;
            return Hand(s->registeredViewer, window, request, parameter, inputType, outputFormat, sink);
        }
        /* A registration that has gone may have taken its row with it. */
        row = MIME_FindByAtom(inputType);
    }
    if (!row)
        return Hand(s->unknownType, window, request, parameter, inputType, outputFormat, sink);

    if (row->ddeService[0]) {
        if (!ServiceReady(row))
            return 0;
        strncpy(row->ddeServiceInUse, row->ddeService, sizeof row->ddeServiceInUse - 1);
        row->ddeServiceInUse[sizeof row->ddeServiceInUse - 1] = 0;
        row->presentationKind = PRESENT_DDE_VIEWER;
        return Hand(s->viewerService, window, request, parameter, inputType, outputFormat, sink);
    }
    if (row->helperCommand[0]) {
        row->presentationKind = PRESENT_HELPER;
        return Hand(s->helper, window, request, parameter, inputType, outputFormat, sink);
    }
    if (row->builtinViewer) {
        row->presentationKind = PRESENT_BUILTIN;
        return row->builtinViewer(window, request, parameter, inputType, outputFormat, request->sink);
    }
    row->presentationKind = PRESENT_SAVE;
    return Hand(s->unknownType, window, request, parameter, inputType, outputFormat, sink);
}
