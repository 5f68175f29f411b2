/* The commands of the document view: the document commands that the frame
 * relays, the image and link commands of the pop-up menu, the notifications
 * of the form-field windows, the enabling of the frame's menu, and putting
 * a picture on the clipboard or the desktop. */
#include "shell/view.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/async.h"
#include "core/busy.h"
#include "core/bytebuffer.h"
#include "core/error.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "document/docload.h"
#include "document/document.h"
#include "document/element.h"
#include "document/find.h"
#include "document/forms.h"
#include "document/formsubmit.h"
#include "document/imageload.h"
#include "document/textpool.h"
#include "document/totext.h"
#include "lumeret_core_ids.h"
#include "lumeret_net_ids.h"
#include "lumeret_shell_ids.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "net/history.h"
#include "net/loadurl.h"
#include "net/request.h"
#include "shell/finddlg.h"
#include "shell/frame.h"
#include "shell/gwc.h"
#include "shell/hotlist.h"
#include "shell/print.h"
#include "shell/saveas.h"
#include "shell/toolbar.h"

/* The first filter of the HTML-or-text Save As is HTML. */
enum { SAVE_CHOICE_HTML = 1 };

// Carries out the view's commands and decides which entries of the frame's menu can be chosen.
// GDOC_OnCommand first splits off the notifications of form fields by their identifier, then takes
// one case per command; Cut, Copy, Paste, Undo and Select All go to the focused EDIT window if
// there is one, and otherwise Copy and Select All act on the document. ContextElement checks
// w->contextElement against the current document before a link or picture is read from it. Memory
// and bitmaps offered to the clipboard are freed here only if it did not take them.
static int IsEditWindow(HWND window)
{
    char name[16];
    return window && GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, "EDIT") == 0;
}

static Document *CurrentDocument(WindowRecord *w)
{
    return w ? w->currentDoc : 0;
}

static const DocElement *ContextElement(WindowRecord *w)
{
    Document *d = CurrentDocument(w);
    if (!d || w->contextElement < 0 || w->contextElement >= d->elementCount)
        return 0;
    return &d->elements[w->contextElement];
}

static ImageInfo *ContextImage(WindowRecord *w)
{
    const DocElement *e = ContextElement(w);
    // The kind is tested first because kindData2.image is read only for these two kinds of
    // element.
    if (!e || (e->kind != ELEM_IMAGE && e->kind != ELEM_INPUT_IMAGE))
        return 0;
    return e->kindData2.image;
}

/* Writes the bytes as they are: the source keeps the line ends it came
 * with, and the text conversion makes CR LF itself. */
static int WriteFile(const char *path, const void *bytes, int length)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    // A length of zero counts as success and leaves an empty file.
    int ok = length <= 0 || fwrite(bytes, 1, (size_t)length, f) == (size_t)length;
    // fclose writes out what is still buffered, so a full disk may show up only here.
    if (fclose(f) != 0)
        ok = 0;
    return ok;
}

int GDOC_SaveDocument(WindowRecord *w, const char *path, int asHtml)
{
    Document *d = CurrentDocument(w);
    if (!d)
        return 0;
    int ok;
    if (asHtml) {
        // Tested before the file is opened, since opening it for writing would empty a file
        // already there.
        if (!d->source || BUF_Length(d->source) == 0) {
            ERR_Report(w, IDS_NO_HTML_SOURCE, 0, 0);
            return 0;
        }
        ok = WriteFile(path, BUF_Data(d->source), BUF_Length(d->source));
    } else {
        ByteBuffer *text = PLAIN_DocumentToText(w);
        ok = text && WriteFile(path, BUF_Data(text), BUF_Length(text));
        // The converted text belongs to this function and is freed whether or not the write
        // succeeded.
        if (text)
            BUF_Delete(text);
    }
    if (!ok)
        ERR_Report(w, IDS_CANNOT_SAVE, path, 0);
    return ok;
}

static void SaveAs(WindowRecord *w)
{
    Document *d = CurrentDocument(w);
    if (!d)
        return;
    int kind = d->source ? SAVEAS_HTML_OR_TEXT : SAVEAS_TEXT;
    char path[MAX_PATH + 1] = "";
    char title[256];
    RES_GetStringCopy(IDS_SAVE_AS_TITLE, title, sizeof title);
    int choice = DLG_SaveAs(w->frameWindow, 0, path, kind, title);
    if (choice < 0)
        return;
    // The text-only dialog has its own filter list, whose choice could equal SAVE_CHOICE_HTML.
    // Setting it to 0 makes sure text is written.
    if (kind == SAVEAS_TEXT)
        choice = 0;
    GDOC_SaveDocument(w, path, choice == SAVE_CHOICE_HTML);
}

/* The selection as text on the clipboard, terminated. */
int GDOC_CopySelection(WindowRecord *w)
{
    ByteBuffer *text = PLAIN_SelectionToText(w);
    if (!text) {
        ERR_Report(w, IDS_CANNOT_COPY, 0, 0);
        return 0;
    }
    int ok = 0;
    int length = BUF_Length(text);
    // SetClipboardData needs movable memory. The extra byte holds the terminator that CF_TEXT
    // requires, so an empty selection still allocates one byte.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (SIZE_T)length + 1);
    char *p = memory ? (char *)GlobalLock(memory) : 0;
    if (p) {
        if (length)
            memcpy(p, BUF_Data(text), (size_t)length);
        p[length] = 0;
        GlobalUnlock(memory);
        if (OpenClipboard(0)) {
            if (EmptyClipboard() && SetClipboardData(CF_TEXT, memory)) {
                ok = 1;
                memory = 0;   /* the clipboard owns it now */
            }
            CloseClipboard();
        }
    }
    // Still set only when the clipboard did not take the block, either because it could not be
    // opened or because a step failed.
    if (memory)
        GlobalFree(memory);
    BUF_Delete(text);
    if (!ok)
        ERR_Report(w, IDS_CANNOT_COPY, 0, 0);
    return ok;
}

// Follows the next links instead of taking elementCount - 1, because the order of the chain need
// not be that of the array. Answers -1 for a document without elements.
static int LastElement(Document *d)
{
    int last = -1;
    for (int i = GDOC_FirstElement(d); i >= 0; i = GDOC_NextElement(d, i))
        last = i;
    return last;
}

/* The end is exclusive: the last run's length takes its last character. */
static void SelectAll(WindowRecord *w)
{
    Document *d = CurrentDocument(w);
    if (!d)
        return;
    int last = LastElement(d);
    if (last < 0)
        return;
    TextPosition from = {0, 0};
    // If the last element is a text run of 3 characters, the end is {last, 3}; an element of
    // another kind has no characters to count and gets 0.
    TextPosition to = {last, d->elements[last].kind == ELEM_TEXT ? d->elements[last].textLength : 0};
    GDOC_ExtendSelection(w, &from, &to, 0, 0);
}

static void FindAgain(WindowRecord *w)
{
    Document *d = CurrentDocument(w);
    if (!d)
        return;
    // Kept because the search may change the highlight; a search that finds nothing then leaves
    // the user's selection as it was.
    TextPosition start = d->highlightStart, end = d->highlightEnd;
    // The highlight is put back only if the same document is still current, so that d is not
    // written to after it has been replaced.
    if (!FIND_Next(w) && w->currentDoc == d) {
        d->highlightStart = start;
        d->highlightEnd = end;
    }
}

static void Home(WindowRecord *w)
{
    char home[1025], start[1100];
    const char *referrer = w->pageRequest ? w->pageRequest->referrer : 0;
    PREF_GetHomePageURL(home);
    // A negative result means that the home page could not be loaded, and the start page is tried
    // instead.
    if (ACC_LoadURL(w, home, 1, 0, 0, 0, 0, referrer) >= 0)
        return;
    PREF_GetStartPageURL(start);
    // No second try when both addresses are the same apart from case, or when the window is no
    // longer listed after the first one.
    if (STR_CompareNoCase(home, start) != 0 && WIN_IsListed(w))
        ACC_LoadURL(w, start, 1, 0, 0, 0, 0, referrer);
}

static void AddCurrentToHotlist(WindowRecord *w)
{
    Document *d = CurrentDocument(w);
    if (!d || !d->url || !d->url[0])
        return;
    // A page without a title is listed under its address.
    const char *title = d->title && d->title[0] ? d->title : d->url;
    if (!HOT_AddItem(title, d->url))
        ERR_Report(w, IDS_HOTLIST_DUPLICATE, 0, 0);
}

/* A block that no thread took stays the caller's to free. */
static void LoadMissingImages(WindowRecord *w)
{
    LoadImagesParams *block = (LoadImagesParams *)calloc(1, sizeof *block);
    if (!block)
        return;
    block->window = w;
    block->showImages = 1;
    block->reload = 0;
    // Once a thread has started, the block is its own and must not be touched here.
    if (!ASYNC_StartThread(ACC_LoadImages_Async, block, w))
        free(block);
}

static void LoadMissingImage(WindowRecord *w)
{
    ImageSingleLoadParams *block = (ImageSingleLoadParams *)calloc(1, sizeof *block);
    if (!block)
        return;
    block->window = w;
    block->unused = 1;
    block->reload = 0;
    // The index is copied now, so a later change of w->contextElement does not redirect the load.
    block->element = w->contextElement;
    if (!ASYNC_StartThread(IMG_LoadSingleImageStep, block, w))
        free(block);
}

int GDOC_SaveImageBMP(const char *path, ImageInfo *image)
{
    if (!image || !image->header || !image->bits)
        return 0;
    return DIB_SaveAsBMP(path, image->header, image->bits);
}

/* The picture is written where the desktop can keep reading it: the
 * Windows directory, or the temporary directory when that one refuses. */
int GDOC_SetWallpaper(ImageInfo *image)
{
    if (!image || !image->header || !image->bits)
        return 0;
    char directory[MAX_PATH + 1], path[MAX_PATH + 1];
    // With 0 as the number, GetTempFileNameA finds an unused name and creates the file, so success
    // also shows that the directory can be written to. It uses no more than the first three
    // characters of the prefix.
    int made = PREF_GetWindowsDir(directory) > 0 &&
               GetTempFileNameA(directory, "zarovev", 0, path) != 0;
    if (!made)
        made = PREF_GetTempDir(sizeof directory, directory) > 0 &&
               GetTempFileNameA(directory, "zarovev", 0, path) != 0;
    if (!made || !GDOC_SaveImageBMP(path, image))
        return 0;
    // SPIF_UPDATEINIFILE stores the setting in the user's profile, so the wallpaper is still set
    // after the next logon.
    return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path, SPIF_UPDATEINIFILE) != 0;
}

static int BitsPerPixel(const ImageInfo *image)
{
    return image->header ? image->header->bmiHeader.biBitCount : 0;
}

// Gives the size of a full colour table: 256 entries, or 1024 bytes, at 8 bits, and none at 24
// bits, where the pixels hold the colours themselves.
static int ColourEntries(int bits)
{
    return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

// Lays out header, colour table and rows one after another, the form CF_DIB expects. The caller
// owns the memory until the clipboard accepts it.
HGLOBAL GDOC_PackImageDIB(ImageInfo *image)
{
    if (!image || !image->header || !image->bits)
        return 0;
    const BITMAPINFOHEADER *h = &image->header->bmiHeader;
    int bits = h->biBitCount;
    // A negative height marks rows stored from the top down. The size needs the plain count, while
    // the copied header keeps the sign so that readers know the row order.
    int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits; adding 31 and
    // dividing by 32 gives 4 units, so 16 bytes.
    size_t row = ((size_t)h->biWidth * bits + 31) / 32 * 4;
    size_t colours = (size_t)ColourEntries(bits) * sizeof(RGBQUAD);
    size_t total = sizeof(BITMAPINFOHEADER) + colours + row * height;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    unsigned char *p = memory ? (unsigned char *)GlobalLock(memory) : 0;
    if (!p) {
        // The allocation can succeed and the lock still fail; the block is then freed here.
        if (memory)
            GlobalFree(memory);
        return 0;
    }
    memcpy(p, h, sizeof(BITMAPINFOHEADER));
    memcpy(p + sizeof(BITMAPINFOHEADER), image->header->bmiColors, colours);
    memcpy(p + sizeof(BITMAPINFOHEADER) + colours, image->bits, row * height);
    GlobalUnlock(memory);
    return memory;
}

// Answers a bitmap in the format of the view's device, which the caller must delete unless the
// clipboard takes it.
HBITMAP GDOC_MakeDeviceBitmap(HWND view, ImageInfo *image)
{
    if (!image || !image->header || !image->bits)
        return 0;
    HDC dc = GetDC(view);
    HPALETTE old = 0;
    UINT usage = DIB_RGB_COLORS;
    if (BitsPerPixel(image) == 8 && gPalette) {
        // DIB_PAL_COLORS makes CreateDIBitmap read the colour table as indexes into the palette of
        // the device context, so the palette must be selected and realized before the call.
        old = SelectPalette(dc, gPalette, FALSE);
        RealizePalette(dc);
        usage = DIB_PAL_COLORS;
    }
    HBITMAP bitmap = CreateDIBitmap(dc, &image->header->bmiHeader, CBM_INIT, image->bits,
                                    image->header, usage);
    // The earlier palette goes back before the device context is released.
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(view, dc);
    return bitmap;
}

int GDOC_CopyImageToClipboard(HWND view, ImageInfo *image)
{
    // The clipboard is opened as the last condition, so a return from here never leaves it open.
    if (!image || !image->header || !image->bits || !OpenClipboard(0))
        return 0;
    EmptyClipboard();
    int ok = 0;
    // An 8-bit screen gets a bitmap already matched to the palette; at other depths the picture
    // goes over with its own header and colours.
    if (gApp.screenDepth == 8) {
        HBITMAP bitmap = GDOC_MakeDeviceBitmap(view, image);
        ok = bitmap && SetClipboardData(CF_BITMAP, bitmap);
        // A bitmap that was refused is still ours to delete; one that was accepted belongs to the
        // system.
        if (bitmap && !ok)
            DeleteObject(bitmap);
    } else {
        HGLOBAL dib = GDOC_PackImageDIB(image);
        ok = dib && SetClipboardData(CF_DIB, dib);
        if (dib && !ok)
            GlobalFree(dib);
    }
    CloseClipboard();
    return ok;
}

/* Commands 37 to 40 on the context element. */
static void LinkCommand(WindowRecord *w, int id)
{
    Document *d = CurrentDocument(w);
    const DocElement *e = ContextElement(w);
    if (!d || d->elementCount == 0 || !e)
        return;
    if (w->frameWindow)
        SetFocus(w->frameWindow);
    // The addresses are copied to local buffers because a load may replace the document that d and
    // e point into.
    char href[VIEW_URL_MAX + 1];
    GDOC_CopyPoolText(d, e->hrefOffset, e->hrefLength, href);
    char referrer[VIEW_URL_MAX + 1];
    GDOC_CopyURL(referrer, d->url);
    // A page without an address passes a null referrer, not an empty string.
    const char *from = referrer[0] ? referrer : 0;
    switch (id) {
    case CMD_OPEN_LINK:
        ACC_LoadURL(w, href, 1, 0, 1, 1, 0, from);
        break;
    case CMD_OPEN_LINK_NEW_WINDOW: {
        char target[VIEW_URL_MAX + 1];
        // A link such as "#end" means nothing in an empty window, so it is joined to the page's
        // address first.
        GDOC_NewWindowTarget(target, referrer, href);
        FRAME_OpenNewWindow(target, from, 0, 1, 1, 0, 0);
        break;
    }
    case CMD_DOWNLOAD_LINK:
        ACC_DownloadURL(w, href, from);
        break;
    case CMD_ADD_LINK_TO_HOTLIST: {
        char title[VIEW_URL_MAX + 1];
        // The text of the link becomes the title of the hotlist entry.
        GDOC_CopyPoolText(d, e->textOffset, e->textLength, title);
        HOT_AddItem(title, href);
        break;
    }
    }
}

/* Notifications of the form-field windows (identifiers from 8192). */
static void FieldNotice(WindowRecord *w, HWND control, int code)
{
    Document *d = CurrentDocument(w);
    // Only clicks matter here; other notices, such as changes in an edit field, are dropped.
    if (!d || !control || code != BN_CLICKED)
        return;
    for (int i = 0; i < d->elementCount; i++) {
        const DocElement *e = &d->elements[i];
        // The field is found by its window handle, not by its identifier, and the search ends at
        // the first match.
        if (!e->control || e->control->controlWindow != control)
            continue;
        if (e->kind == ELEM_INPUT_RADIO) {
            GDOC_CheckRadioGroup(d, i);
        } else if (e->kind == ELEM_INPUT_SUBMIT) {
            // The focus leaves the button before the submission, which may bring a new document
            // and remove the field windows.
            if (w->frameWindow)
                SetFocus(w->frameWindow);
            FORM_Submit(w, i, 0);
        } else if (e->kind == ELEM_INPUT_RESET) {
            FORM_Reset(w, i);
        }
        return;
    }
}

static void EditCommand(HWND focus, int id)
{
    switch (id) {
    case CMD_CUT:
        SendMessageA(focus, WM_CUT, 0, 0);
        break;
    case CMD_COPY:
        SendMessageA(focus, WM_COPY, 0, 0);
        break;
    case CMD_PASTE:
        SendMessageA(focus, WM_PASTE, 0, 0);
        break;
    case CMD_SELECT_ALL:
        // The range 0 to -1 selects the whole text of an edit control.
        SendMessageA(focus, EM_SETSEL, 0, -1);
        break;
    case CMD_UNDO:
        SendMessageA(focus, WM_UNDO, 0, 0);
        break;
    }
}

void GDOC_OnCommand(HWND view, int id, HWND control, int code)
{
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w)
        return;
    // Tested before the switch, so that the identifier of a field is never taken for a command.
    if (id >= DOC_FIRST_CONTROL_ID) {
        FieldNotice(w, control, code);
        return;
    }
    Document *d = w->currentDoc;
    HWND focus = GetFocus();
    // Looked up once for the edit commands below: an EDIT window with the focus takes precedence
    // over the document.
    int inEdit = IsEditWindow(focus);
    switch (id) {
    case CMD_SAVE_AS:
        SaveAs(w);
        return;
    case CMD_PRINT:
        if (d)
            PRINT_Document(w, PRINT_Pages);
        return;
    case CMD_CUT:
    case CMD_PASTE:
    case CMD_UNDO:
        // Without an edit field these three do nothing, as the document itself cannot be changed.
        if (inEdit)
            EditCommand(focus, id);
        return;
    case CMD_COPY:
        if (inEdit)
            EditCommand(focus, id);
        else
            GDOC_CopySelection(w);
        return;
    case CMD_SELECT_ALL:
        if (inEdit)
            EditCommand(focus, id);
        else
            SelectAll(w);
        return;
    case CMD_FIND:
        DLG_FindOpen(w);
        return;
    case CMD_FIND_AGAIN:
        FindAgain(w);
        return;
    case CMD_VIEW_SOURCE:
        if (d)
            ACC_ViewSource(w);
        return;
    case CMD_BACK:
        HIST_Back(w);
        return;
    case CMD_FORWARD:
        HIST_Forward(w);
        return;
    case CMD_RELOAD:
        HIST_Reload(w);
        return;
    case CMD_HOME:
        Home(w);
        return;
    case CMD_ADD_TO_HOTLIST:
        AddCurrentToHotlist(w);
        return;
    case CMD_LOAD_IMAGES:
        LoadMissingImages(w);
        return;
    case CMD_LOAD_IMAGE:
        LoadMissingImage(w);
        return;
    case CMD_OPEN_IMAGE: {
        ImageInfo *image = ContextImage(w);
        if (image && image->address[0])
            ACC_LoadURL(w, image->address, 1, 0, 1, 1, 0, 0);
        return;
    }
    case CMD_COPY_IMAGE:
        GDOC_CopyImageToClipboard(view, ContextImage(w));
        return;
    case CMD_IMAGE_WALLPAPER:
        GDOC_SetWallpaper(ContextImage(w));
        return;
    case CMD_DOWNLOAD_IMAGE: {
        ImageInfo *image = ContextImage(w);
        if (image && image->address[0] && d) {
            // Copied first, since the current document may change while the download is being
            // started.
            char referrer[VIEW_URL_MAX + 1];
            GDOC_CopyURL(referrer, d->url);
            ACC_DownloadURL(w, image->address, referrer[0] ? referrer : 0);
        }
        return;
    }
    case CMD_OPEN_LINK:
    case CMD_OPEN_LINK_NEW_WINDOW:
    case CMD_DOWNLOAD_LINK:
    case CMD_ADD_LINK_TO_HOTLIST:
        LinkCommand(w, id);
        return;
    case CMD_CLONE_WINDOW:
        if (d && d->url) {
            char url[VIEW_URL_MAX + 1];
            GDOC_CopyURL(url, d->url);
            FRAME_OpenNewWindow(url, 0, 0, 0, 0, 0, 0);
        }
        return;
    case CMD_SET_HOME_PAGE:
        ACC_MakeCurrentPageHomePage(w);
        return;
    case CMD_VIEW_BACKGROUND:
        if (d && d->background && d->background->address[0])
            ACC_LoadURL(w, d->background->address, 1, 0, 1, 1, 0, 0);
        return;
    case CMD_BACKGROUND_WALLPAPER:
        if (d && d->background)
            GDOC_SetWallpaper(d->background);
        return;
    }
    char text[512];
    // Reached only by an identifier without a case above. The resource string serves as the
    // format, so it must take a string and then an int.
    snprintf(text, sizeof text, RES_GetString(IDS_NOT_IMPLEMENTED_FOR_TYPE), "GDOC_OnCommand", id);
    GWC_ReportError(w, STR_TEXT_TEXT, text, 0);
}

int GDOC_FocusInToolbar(WindowRecord *w)
{
    if (!w || !w->toolbarWindow)
        return 0;
    // Climbs from the focused window to its parents, because the focus may be in a child of the
    // toolbar, or in a child of that one. The loop ends when GetParent answers 0.
    for (HWND h = GetFocus(); h; h = GetParent(h))
        if (h == w->toolbarWindow)
            return 1;
    return 0;
}

static void Enable(HMENU menu, int id, int enabled)
{
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

static int ClipboardHasText(void)
{
    // While another program holds the clipboard open this fails and answers 0, so Paste is greyed
    // for the moment.
    if (!OpenClipboard(0))
        return 0;
    int has = IsClipboardFormatAvailable(CF_TEXT);
    CloseClipboard();
    return has;
}

void GDOC_OnInitMenuPopup(HWND view)
{
    WindowRecord *w = GDOC_GetRecord(view);
    if (!w || !w->frameWindow)
        return;
    HMENU menu = GetMenu(w->frameWindow);
    // Sent before the test for a null menu, so the toolbar gets the message even when the frame
    // has no menu.
    TBAR_BroadcastMenuInit(view, menu);
    if (!menu)
        return;
    // Each limit below is an upper bound: the higher the level, the fewer commands stay enabled.
    int level = BUSY_GetLevel(w);
    Document *d = w->currentDoc;
    HWND focus = GetFocus();
    if (IsEditWindow(focus)) {
        int quiet = level <= BUSY_WORKING;
        DWORD from = 0, to = 0;
        // The two ends come back through the pointers as full 32-bit values. Equal ends mean a
        // bare caret, with nothing to cut or copy.
        SendMessageA(focus, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        Enable(menu, CMD_PASTE, quiet && ClipboardHasText());
        Enable(menu, CMD_CUT, quiet && from != to);
        Enable(menu, CMD_COPY, quiet && from != to);
        Enable(menu, CMD_UNDO, quiet && SendMessageA(focus, EM_CANUNDO, 0, 0));
    } else {
        int toolbar = GDOC_FocusInToolbar(w) && level <= BUSY_BACKGROUND;
        Enable(menu, CMD_PASTE, toolbar);
        Enable(menu, CMD_CUT, toolbar);
        Enable(menu, CMD_UNDO, toolbar);
        // Copy has a second source here: a selection in the document is enough, even when the
        // focus is outside the toolbar.
        Enable(menu, CMD_COPY, (GDOC_HasSelection(w) && level <= BUSY_WORKING) || toolbar);
    }
    Enable(menu, CMD_BACK, HIST_CanGoBack(w) && level <= BUSY_BACKGROUND);
    Enable(menu, CMD_FORWARD, HIST_CanGoForward(w) && level <= BUSY_BACKGROUND);
    // Both flags include the test for a document, so the terms after them can read d without a
    // test of their own.
    int idle = d && level <= BUSY_WORKING;
    int shown = d && level <= BUSY_BACKGROUND;
    Enable(menu, CMD_LOAD_IMAGES, idle && d->imagesIncomplete);
    Enable(menu, CMD_SELECT_ALL, idle);
    Enable(menu, CMD_PRINT, idle);
    Enable(menu, CMD_FIND, idle);
    Enable(menu, CMD_FIND_AGAIN, idle && w->searchText[0]);
    Enable(menu, CMD_HOME, shown);
    Enable(menu, CMD_ADD_TO_HOTLIST, shown);
    // A document that shows source text cannot be reloaded.
    Enable(menu, CMD_RELOAD, shown && !(d->docFlags & DOC_FLAG_SOURCE));
    Enable(menu, CMD_SAVE_AS, idle);
    Enable(menu, CMD_VIEW_SOURCE, idle && d->source);
    Enable(menu, CMD_CLOSE, 1);
    Enable(menu, CMD_NEW_WINDOW, 1);
    Enable(menu, CMD_EXIT, 1);
    Enable(menu, CMD_OPEN_URL, level <= BUSY_WORKING);
    Enable(menu, CMD_OPEN_LOCAL, level <= BUSY_WORKING);
    Enable(menu, CMD_HELP, level <= BUSY_WORKING);
}
