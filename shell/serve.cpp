/* The windows' entries in the lower layers' tables: error texts go to the
 * Errors window with the busy animation paused, the busy stack shows in the
 * status bar, Stop button, animation, pointer and DDE progress reports, a
 * help page and a Custom URL menu address open in browser windows, the
 * settings' defaults include the button bar's buttons, visits go to the
 * global history, which also tells visited links, documents set the toolbar
 * and the caption, and the view scrolls, repaints and keeps the form
 * fields of its document; the network's presentation and downloads reach
 * the viewer applications, the Unhandled File Type dialog and the built-in
 * viewers, "mailto:" the Send Mail window, and security modules' dialogs
 * run on the hidden window; page loads note their address in the URL bar,
 * show cached documents, open the source view's window and answer DDE
 * clients. */
#include "shell/serve.h"

#include "core/busy.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/prefs.h"
#include "core/program.h"
#include "document/docview.h"
#include "document/document.h"
#include "document/wintitle.h"
#include "net/converter.h"
#include "net/filewriter.h"
#include "net/http.h"
#include "net/loadurl.h"
#include "net/present.h"
#include "net/smtp.h"
#include "shell/buttonbar.h"
#include "shell/cacheddoc.h"
#include "shell/ddeclient.h"
#include "shell/errorwin.h"
#include "shell/frame.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/hidden.h"
#include "shell/hotlist.h"
#include "shell/mailwin.h"
#include "shell/mediawin.h"
#include "shell/pushbtn.h"
#include "shell/sound.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "shell/urlbar.h"
#include "shell/unhandled.h"
#include "shell/view.h"
#include "shell/viewer.h"

static void openLocalFile(const char *path)
{
    FRAME_OpenLocalFile(0, path);
}

static void openURL(WindowRecord *window, const char *address)
{
    FRAME_OpenURL(window, address, 0);
}

static int lastVisit(const char *address, time_t *when)
{
    uintptr_t data = 0;
    if (HLIST_Find(&gGlobalHistory, address, 0, &data) < 0)
        return 0;
    *when = (time_t)data;
    return 1;
}

static void noteAddress(WindowRecord *window, const char *shownAddress)
{
    URLBAR_AddToHistory(window, shownAddress);
    URLBAR_ResetLabel(window, 0);
}

static int activateViewer(const char *address)
{
    return VIEWER_ActivateForURL(address) || SND_ActivateForURL(address);
}

static void serveLoads(void)
{
    gLoadWindows.noteAddress = noteAddress;
    gLoadWindows.showCached = ACC_ShowCachedDoc;
    gLoadWindows.activateViewer = activateViewer;
    gLoadWindows.openDocumentWindow = FRAME_CreateDocumentWindow;
    gLoadWindows.closeWindow = FRAME_CloseRecord;
    gLoadWindows.addVisit = GH_AddVisit;
    gLoadWindows.refreshToolbar = GDOC_RefreshToolbarState;
    gLoadWindows.invalidate = GDOC_InvalidateAll;
    gLoadWindows.sendURLEcho = DDE_SendURLEcho;
    gLoadWindows.sendLoadResult = DDE_SendLoadResult;
    gLoadWindows.sendResult = DDE_SendResult;
}

static void serveNetwork(void)
{
    gConverterMakers.htmlToHotList = HOT_NewHTMLToHotList;
    gConverterMakers.htmlToGlobalHistory = GH_NewHTMLToGlobalHistory;
    gConverterMakers.soundPlayer = SND_Present;
    gConverterMakers.pictureViewer = VIEWER_HandleDownload;
    gPresentServices.checkViewerApp = DDE_CheckViewerApp;
    gPresentServices.isAppAlive = DDE_IsAppAlive;
    gPresentServices.launchApplication = DDE_LaunchApplication;
    gDownloadViewers.isAppAlive = DDE_IsAppAlive;
    gDownloadViewers.launchApplication = DDE_LaunchApplication;
    gDownloadViewers.viewDocCache = DDE_SendViewDocCache;
    gDownloadViewers.queryViewer = DDE_SendQueryViewer;
    gDownloadViewers.registerNow = DDE_SendRegisterNow;
    gDownloadViewers.viewDocFile = DDE_SendViewDocFile;
    gDownloadViewers.askUser = DLG_UnhandledTypeOpen;
    gDownloadViewers.forgetAsk = DLG_UnhandledTypeDetach;
    gDownloadViewers.addVisit = GH_AddVisit;
    gMailWindows.open = MAILWIN_Open;
    gMailWindows.setStatus = MAILWIN_SetStatus;
    gMailWindows.close = MAILWIN_Close;
    gHttpWindows.modalCallStep = HIDDEN_ModalCallStep;
    serveLoads();
}

void SHELL_ServeLowerLayers(void)
{
    MEDIA_ConnectWindows();
    gErrorWindows.show = ERRWIN_Append;
    gErrorWindows.setBusyAnimation = TBAR_SetBusyAnimation;
    gBusyWindows.updateGauge = BHBAR_UpdateGauge;
    gBusyWindows.drawStatusText = BHBAR_DrawStatusText;
    gBusyWindows.setStatusText = BHBAR_SetStatusText;
    gBusyWindows.enableStopButton = PUSHBTN_SetEnabled;
    gBusyWindows.setBusyAnimation = TBAR_SetBusyAnimation;
    gBusyWindows.refreshCursor = GWC_RefreshCursor;
    gBusyWindows.beginProgress = DDE_SendBeginProgress;
    gBusyWindows.setProgressRange = DDE_SendSetProgressRange;
    gBusyWindows.endProgress = DDE_SendEndProgress;
    gProgramWindows.openLocalFile = openLocalFile;
    gPrefsAbove.setButtonDefaults = BBAR_SetDefaultButtons;
    gPrefsAbove.openURL = openURL;
    gDocumentWindows.addVisit = GH_AddVisit;
    gDocumentWindows.lastVisit = lastVisit;
    gDocumentWindows.refreshToolbar = GDOC_RefreshToolbarState;
    gDocumentView.getScrollArea = GDOC_GetScrollArea;
    gDocumentView.invalidateAll = GDOC_InvalidateAll;
    gDocumentView.invalidateRect = GDOC_InvalidateRect;
    gDocumentView.setScrollBars = GDOC_SetScrollBars;
    gDocumentView.scrollToElement = GDOC_ScrollToElement;
    gDocumentView.placeFormControls = GDOC_PlaceFormControls;
    gDocumentView.subclassEditField = GDOC_SubclassEditField;
    gDocumentView.subclassButtonField = GDOC_SubclassButtonField;
    gDocumentView.subclassListField = GDOC_SubclassListField;
    gDocumentView.subclassComboField = GDOC_SubclassComboField;
    gTitleWindows.setTitle = FRAME_SetTitle;
    serveNetwork();
}
