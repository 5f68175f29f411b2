/* The image viewer (see viewer.h). */
#include "shell/viewer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "core/app.h"
#include "core/error.h"
#include "core/hashlist.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "media/gif.h"
#include "media/gifstream.h"
#include "media/imgdisplay.h"
#include "media/jpeg.h"
#include "net/filewriter.h"
#include "net/request.h"
#include "shell/auxwindow.h"
#include "shell/globhist.h"
#include "shell/gwc.h"
#include "shell/print.h"
#include "shell/printlayout.h"
#include "shell/saveas.h"
#include "shell/winmenu.h"

// VIEWER_HandleDownload passes the address of this pointer to AUX_NewPresented, so the list may
// not exist before a first picture has been requested. OnDestroy tests it for null for that
// reason.
HashList *gViewerList;
static int sClassRegistered;
// Where VIEWER_Enumerate stands between calls. There is one cursor for the program, so two walks
// through the viewers cannot be interleaved.
static int sCursor;

static const char *ClassName(void)
{
    // Static, so the returned pointer stays valid after the call, as RegisterClassA,
    // CreateWindowExA and the error reports need. Each call writes the buffer again.
    static char name[64];
    snprintf(name, sizeof name, "%s_Viewer", gAppName);
    return name;
}

static HINSTANCE Instance(void)
{
    return gApp.instance ? gApp.instance : GetModuleHandleA(0);
}

// Releases what a record owns and then the record. The failure paths before a window holds the
// record come here, and so does OnDestroy, so exactly one of them must run for a given record.
// Null is accepted.
static void FreeRecord(ViewerRecord *record)
{
    if (!record)
        return;
    // The saved body lives only as long as its record, so Save As has to copy it while the viewer
    // is open. A foreign file belongs to the user and stays on disk.
    if (record->fileName && record->fileName[0] && !record->foreign)
        DeleteFileA(record->fileName);
    if (record->deviceBitmap)
        DeleteObject(record->deviceBitmap);
    free(record->bits);
    free(record->header);
    free(record->fileName);
    AUX_FreeRecord(record->windowRecord);
    free(record);
}

static void Discard(void *record)
{
    FreeRecord((ViewerRecord *)record);
}

// The class is checked first because the extra bytes at offset 0 hold a ViewerRecord pointer only
// in windows of this class. The result is also null for a viewer whose record is not attached yet
// or has already been detached.
ViewerRecord *VIEWER_RecordOf(HWND window)
{
    if (!window || !VIEWER_IsViewerWindow(window))
        return 0;
    return (ViewerRecord *)GetWindowLongPtrA(window, 0);
}

/* --- Scrolling. */

static void SetBar(HWND window, int bar, int size, int client, int position)
{
    // SIF_DISABLENOSCROLL keeps a bar visible but greyed when there is nothing to scroll, instead
    // of removing it. The zeros left in the structure serve the else branch as an empty range.
    SCROLLINFO info = {sizeof info, SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    if (client < size) {
        // nMax is inclusive, hence size - 1. With size 500 and client 200 the range is 0 to 499
        // with a page of 200, so the furthest position Windows allows is 300, which is size -
        // client.
        info.nMax = size - 1;
        info.nPage = (UINT)client;
        info.nPos = position;
        SetScrollInfo(window, bar, &info, TRUE);
        EnableScrollBar(window, bar, ESB_ENABLE_BOTH);
    } else {
        SetScrollInfo(window, bar, &info, TRUE);
        EnableScrollBar(window, bar, ESB_DISABLE_BOTH);
    }
}

// Pulls the scroll offsets back so that no empty strip shows past the right or bottom edge, then
// sets both bars to match. With width 800, client 600 and scrollX 300 only 500 pixels would
// remain, so scrollX becomes 200.
static void ClampScrollOnce(ViewerRecord *record)
{
    RECT client;
    GetClientRect(record->window, &client);
    int cw = client.right, ch = client.bottom;
    if (record->width - record->scrollX < cw)
        record->scrollX = record->width - cw;
    if (record->height - record->scrollY < ch)
        record->scrollY = record->height - ch;
    // This has to follow the step above, which goes negative for a picture smaller than the
    // client: width 400 in a client of 600 gives -200, and here it returns to 0.
    if (record->scrollX < 0 || cw >= record->width)
        record->scrollX = 0;
    if (record->scrollY < 0 || ch >= record->height)
        record->scrollY = 0;
    SetBar(record->window, SB_HORZ, record->width, cw, record->scrollX);
    SetBar(record->window, SB_VERT, record->height, ch, record->scrollY);
}

/* Again when setting the bars changed the client area (a bar came or
 * went). */
static void ClampScroll(ViewerRecord *record)
{
    RECT before, after;
    GetClientRect(record->window, &before);
    ClampScrollOnce(record);
    GetClientRect(record->window, &after);
    if (after.right != before.right || after.bottom != before.bottom)
        ClampScrollOnce(record);
}

// Turns a scroll bar code into a new offset for one axis, keeps it between 0 and the excess, and
// repaints only if it changed. The arrow and page keys arrive here too, by way of the scroll
// messages.
static void OnScroll(ViewerRecord *record, int bar, int code, int thumb)
{
    RECT client;
    GetClientRect(record->window, &client);
    int size = bar == SB_HORZ ? record->width : record->height;
    int room = bar == SB_HORZ ? client.right : client.bottom;
    int *position = bar == SB_HORZ ? &record->scrollX : &record->scrollY;
    if (room >= size)
        return;
    // Steps are fractions of the hidden part, not of the client. An excess of 300 gives lines of
    // 60 and pages of 150; an excess of 3 would give 0 for a line, so both are raised to at least
    // 1.
    int excess = size - room;
    int line = excess / 5 > 1 ? excess / 5 : 1, page = excess / 2 > 1 ? excess / 2 : 1;
    int p = *position;
    switch (code) {
    case SB_LINEUP: p -= line; break;
    case SB_PAGEUP: p -= page; break;
    case SB_LINEDOWN: p += line; break;
    case SB_PAGEDOWN: p += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO info = {sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The message carries only 16 bits of thumb position, too few for a very large picture.
        // GetScrollInfo returns the full value, and thumb is used only when that call fails.
        p = GetScrollInfo(record->window, bar, &info) ? info.nTrackPos : thumb;
        break;
    }
    default:
        return;
    }
    if (p < 0)
        p = 0;
    if (p > excess)
        p = excess;
    if (p == *position)
        return;
    *position = p;
    SetScrollPos(record->window, bar, p, TRUE);
    InvalidateRect(record->window, 0, FALSE);
    // Paints at once instead of waiting for the queue to empty, so the picture keeps up with a
    // dragged thumb.
    UpdateWindow(record->window);
}

/* --- Painting. */

static void Paint(HWND window, ViewerRecord *record)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is no record to draw. Without them the window
    // would stay invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    if (IsIconic(window)) {
        DefWindowProcA(window, WM_ICONERASEBKGND, (WPARAM)dc, 0);
        DrawIcon(dc, 0, 0, LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_APPLICATION_ICON)));
    } else if (record && record->bits && record->header) {
        HPALETTE old = 0;
        UINT usage = DIB_RGB_COLORS;
        // On an 8-bit screen the header's colour table holds indices into gPalette, not colours.
        // DIB_PAL_COLORS resolves them through the palette selected in dc, so it must be selected
        // and realized before drawing.
        if (gApp.screenDepth == 8 && gPalette) {
            old = SelectPalette(dc, gPalette, FALSE);
            RealizePalette(dc);
            usage = DIB_PAL_COLORS;
        }
        DIB_DrawImage(0, dc, -record->scrollX, -record->scrollY, record->width - record->scrollX,
                      record->height - record->scrollY, 0, 0, 0, record->width, record->height,
                      record->bits, record->header, usage, SRCCOPY, record->transparent);
        // old doubles as the sign that a palette was selected. The previous one goes back before
        // EndPaint releases the dc.
        if (old)
            SelectPalette(dc, old, FALSE);
    }
    EndPaint(window, &ps);
}

/* --- Commands. */

static int EndsWith(const char *path, const char *extension)
{
    size_t n = strlen(path), k = strlen(extension);
    // The length test comes first, so a path shorter than the extension never yields a pointer
    // before its start.
    return n >= k && STR_CompareNoCase(path + n - k, extension) == 0;
}

int VIEWER_SaveAsBMP(const char *path, ViewerRecord *record)
{
    BITMAPINFO *header = record->header;
    BITMAPINFO *made = 0;
    /* A palette-index header means nothing in a file: write the colours. */
    if (gApp.screenDepth == 8 && gPalette)
        header = made = DIB_MakePaletteHeader(record->width, record->height, gPalette,
                                              PAL_BACKGROUND_ENTRY, 0);
    // On a palette screen header may be null here because building the colour header failed; that
    // counts as a failed save.
    int ok = header && DIB_SaveAsBMP(path, header, record->bits);
    // Only the temporary header is freed. record->header still belongs to the record, and free
    // accepts a null made.
    free(made);
    return ok;
}

// Copies the stored file as it is, without decoding and encoding again, so the saved GIF or JPEG
// is identical to what was loaded.
int VIEWER_CopyFile(const char *path, ViewerRecord *record)
{
    if (AUX_CopyFile(record->fileName, path))
        return 1;
    ERR_Report(record->windowRecord, IDS_SAVE_FAILED, path, 0);
    return 0;
}

// Changes path in place, so the caller's buffer needs room for four more characters. For a GIF,
// "cat" becomes "cat.BMP" with filter 2 and "cat.GIF" with filter 1, while "cat.gif" keeps its
// name and is saved as a GIF even with filter 2.
int VIEWER_SaveTo(ViewerRecord *record, char *path, int filter)
{
    const char *own = record->type == VIEWER_GIF ? ".GIF" : ".JPG";
    if (!AUX_HasExtension(path, own) && !AUX_HasExtension(path, ".BMP"))
        AUX_AddExtension(path, filter == 2 ? ".BMP" : own);
    /* By the extension the name ends with: "a.bmp.gif" is a GIF. */
    if (EndsWith(path, ".BMP"))
        return VIEWER_SaveAsBMP(path, record);
    if (EndsWith(path, own))
        return VIEWER_CopyFile(path, record);
    ERR_Report(record->windowRecord, IDS_SAVE_FAILED, path, 0);
    return 0;
}

static void SaveAs(ViewerRecord *record)
{
    char path[MAX_PATH + 1];
    int gif = record->type == VIEWER_GIF;
    AUX_ProposeName(path, record->address, ATOM_For(gif ? "image/gif" : "image/jpeg"));
    char title[64];
    RES_GetStringCopy(IDS_SAVE_AS_TITLE, title, sizeof title);
    int filter = DLG_SaveAs(record->window, 0, path, gif ? SAVEAS_GIF : SAVEAS_JPEG, title);
    // A result of 0 or less means no file was chosen, and nothing is written. Otherwise path now
    // holds the user's choice in place of the proposed name.
    if (filter > 0)
        VIEWER_SaveTo(record, path, filter);
}

int VIEWER_Copy(ViewerRecord *record)
{
    HANDLE data = 0;
    UINT format;
    if (gApp.screenDepth == 8 && record->deviceBitmap) {
        /* The clipboard owns what it is given: hand it a copy. */
        data = CopyImage(record->deviceBitmap, IMAGE_BITMAP, 0, 0, 0);
        format = CF_BITMAP;
    } else {
        /* Colours, never palette indices, go to the clipboard. */
        BITMAPINFO *made = gApp.screenDepth == 8 && gPalette
                               ? DIB_MakePaletteHeader(record->width, record->height, gPalette,
                                                       PAL_BACKGROUND_ENTRY, 0)
                               : 0;
        const BITMAPINFO *header = made ? made : record->header;
        const BITMAPINFOHEADER *h = &header->bmiHeader;
        // CF_DIB wants one block: header, colour table, then pixels with no gap. The table's
        // length depends on the header, so it is computed instead of using sizeof.
        size_t headerSize = h->biSize + (size_t)DIB_ColorCount(h) * sizeof(RGBQUAD);
        // Rows count with their padding: 10 pixels of 24 bits take 30 bytes but occupy 32, so 5
        // rows need 160 bytes.
        size_t pixels = (size_t)DIB_RowBytes(h) * record->height;
        // The clipboard requires movable global memory, which is why malloc will not do here.
        data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerSize + pixels);
        uint8_t *p = data ? (uint8_t *)GlobalLock(data) : 0;
        if (p) {
            memcpy(p, header, headerSize);
            memcpy(p + headerSize, record->bits, pixels);
            GlobalUnlock(data);
        }
        free(made);
        format = CF_DIB;
    }
    if (data && OpenClipboard(record->window)) {
        // Emptying makes record->window the clipboard's owner and must come before
        // SetClipboardData.
        EmptyClipboard();
        int ok = SetClipboardData(format, data) != 0;
        CloseClipboard();
        // Once SetClipboardData succeeds the system owns the handle, so this returns before the
        // cleanup below. Freeing it as well would destroy the clipboard's contents.
        if (ok)
            return 1;
    }
    // Reached when the clipboard could not be opened or refused the data, so the handle is still
    // ours. A bitmap and a global block need different calls to release them.
    if (data) {
        if (format == CF_BITMAP)
            DeleteObject(data);
        else
            GlobalFree(data);
    }
    ERR_Report(record->windowRecord, IDS_SAVE_FAILED, "Clipboard", 0);
    return 0;
}

RECT VIEWER_PrintRect(int width, int height, const PageSetupRecord *setup, int dpiX, int dpiY,
                      int pageWidth, int pageHeight)
{
    RECT area = PRINT_PrintableArea(setup, pageWidth, pageHeight, dpiX, dpiY);
    // 144 pixels at 600 dots per inch become 144 * 600 / 72 = 1200 dots. The two axes are scaled
    // separately because a printer's resolutions can differ. The result is not cut to the page, so
    // a large picture can reach past the printable area.
    RECT r = {area.left, area.top, area.left + MulDiv(width, dpiX, 72),
              area.top + MulDiv(height, dpiY, 72)};
    return r;
}

void VIEWER_Print(ViewerRecord *record)
{
    /* On a palette screen the bits are indices of the shared palette. */
    BITMAPINFO *header = record->header, *made = 0;
    if (gApp.screenDepth == 8 && gPalette)
        header = made = DIB_MakePaletteHeader(record->width, record->height, gPalette,
                                              PAL_BACKGROUND_ENTRY, 0);
    if (header)
        PRINT_Picture(record->windowRecord, record->window, record->address, header, record->bits);
    free(made);
}

int VIEWER_OnCommand(ViewerRecord *record, int id)
{
    switch (id) {
    case CMD_SAVE_AS:
        SaveAs(record);
        return 1;
    case CMD_PRINT:
        VIEWER_Print(record);
        return 1;
    case CMD_PAGE_SETUP:
        // The dialog works on the settings in gPrefs, which do not belong to this viewer's record.
        DLG_PageSetupOpen(record->window, &gPrefs.pageSetup);
        return 1;
    case CMD_COPY:
        VIEWER_Copy(record);
        return 1;
    }
    // Commands that are not special to pictures go to the shared handler. Its result tells
    // VIEWER_WndProc whether to pass the message on to DefWindowProcA.
    return AUX_OnCommand(record->window, record->windowRecord, id, record->address);
}

/* --- The window. */

static void OnDestroy(HWND window, ViewerRecord *record)
{
    // Detaches the record first, so messages that still arrive while the window goes away find
    // null instead of freed memory. The list entry goes next, also before the record is freed.
    SetWindowLongPtrA(window, 0, 0);
    if (gViewerList) {
        int index = HLIST_FindByData(gViewerList, 0, 0, (uintptr_t)record);
        if (index >= 0)
            HLIST_RemoveAt(gViewerList, index);
    }
    FreeRecord(record);
}

static LRESULT CALLBACK VIEWER_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null while CreateWindowExA is still running and again after OnDestroy. Every case that uses
    // the record has to allow for that.
    ViewerRecord *record = (ViewerRecord *)GetWindowLongPtrA(window, 0);
    switch (message) {
    case WM_DESTROY:
        if (record)
            OnDestroy(window, record);
        return 0;
    case WM_SIZE:
        // A minimized window has no useful client size, so the offsets and bars keep their state
        // until it is restored.
        if (record && wParam != SIZE_MINIMIZED) {
            ClampScroll(record);
            InvalidateRect(window, 0, FALSE);
        }
        return 0;
    case WM_PAINT:
        Paint(window, record);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased here for an icon, because Paint asks for the icon background itself.
        if (IsIconic(window))
            return 1;
        break;
    case WM_SETCURSOR:
        AUX_OnSetCursor(window, lParam);
        break;
    case WM_QUERYDRAGICON:
        return (LRESULT)LoadIconA(Instance(), MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    case WM_KEYDOWN:
        // Keys are sent on as scroll messages, so keyboard and scroll bars share the steps and
        // limits in OnScroll. SB_LINELEFT and SB_LINERIGHT have the same values as SB_LINEUP and
        // SB_LINEDOWN, so one switch there serves both axes.
        switch (wParam) {
        case VK_PRIOR: SendMessageA(window, WM_VSCROLL, SB_PAGEUP, 0); return 0;
        case VK_NEXT: SendMessageA(window, WM_VSCROLL, SB_PAGEDOWN, 0); return 0;
        case VK_UP: SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0); return 0;
        case VK_DOWN: SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0); return 0;
        case VK_LEFT: SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0); return 0;
        case VK_RIGHT: SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0); return 0;
        }
        break;
    case WM_COMMAND:
        if (record && VIEWER_OnCommand(record, LOWORD(wParam)))
            return 0;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (record)
            OnScroll(record, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam),
                     (short)HIWORD(wParam));
        return 0;
    case WM_INITMENU:
        // Position 3 counts from zero, so this is the fourth popup of the menu in IDM_VIEWER_MENU.
        // Reordering that menu means changing this number. The window list is built afresh
        // whenever the menu is entered.
        WMENU_BuildWindowList(window, GetSubMenu((HMENU)wParam, 3), 0);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static int RegisterViewerClass(void)
{
    // Registering the same class name twice would fail, so success is remembered. A failure is
    // not, and the next download tries again.
    if (sClassRegistered)
        return 1;
    WNDCLASSA c;
    memset(&c, 0, sizeof c);
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = VIEWER_WndProc;
    // Room for one pointer, the ViewerRecord at offset 0 that VIEWER_WndProc and VIEWER_RecordOf
    // read.
    c.cbWndExtra = sizeof(LONG_PTR);
    c.hInstance = Instance();
    c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    c.hCursor = LoadCursorA(0, IDC_ARROW);
    c.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    c.lpszMenuName = MAKEINTRESOURCEA(IDM_VIEWER_MENU);
    c.lpszClassName = ClassName();
    if (!RegisterClassA(&c)) {
        GWC_ReportError(0, IDS_CANNOT_REGISTER_CLASS, ClassName(), 0);
        return 0;
    }
    sClassRegistered = 1;
    return 1;
}

/* --- Opening. */

Stream *VIEWER_HandleDownload(WindowRecord *window, Request *request, void *parameter,
                              Atom inputType, Atom outputFormat, Stream *sink)
{
    (void)parameter, (void)outputFormat, (void)sink;
    int type;
    if (inputType == ATOM_For("image/gif"))
        type = VIEWER_GIF;
    else if (inputType == ATOM_For("image/jpeg"))
        type = VIEWER_JPEG;
    else
        return 0;
    // Comes before the record is made, so a failure here leaves nothing to release.
    if (!RegisterViewerClass())
        return 0;
    ViewerRecord *record = (ViewerRecord *)AUX_NewPresented(window, &gViewerList, sizeof(ViewerRecord));
    if (!record)
        return 0;
    record->type = type;
    // -1 because 0 is a valid colour index and would make that colour transparent.
    record->transparent = -1;
    record->requesting = window;
    // The file name and the foreign flag are filled in through these pointers. The record travels
    // along as the context that VIEWER_OnDownloaded gets back.
    return AUX_SaveBody(window, request, &record->fileName, &record->foreign, record, inputType,
                        VIEWER_OnDownloaded, Discard);
}

// Takes over the record: it is freed here on failure, otherwise VIEWER_Create frees it or attaches
// it to a window.
void VIEWER_OnDownloaded(void *context, const char *address, int failed)
{
    ViewerRecord *record = (ViewerRecord *)context;
    if (failed || !address) {
        FreeRecord(record);
        return;
    }
    // The browser window may have closed during the download, leaving a stale pointer. It is used
    // only while still listed.
    WindowRecord *requesting = WIN_IsListed(record->requesting) ? record->requesting : 0;
    const char *visit = requesting && requesting->pendingURL ? requesting->pendingURL : address;
    GH_AddVisit(visit, address, time(0));
    VIEWER_Create(record, address);
}

/* The whole file in memory; null (and *length -1 when memory ran out). */
static uint8_t *ReadWholeFile(const char *path, long *length)
{
    *length = 0;
    FILE *file = fopen(path, "rb");
    if (!file)
        return 0;
    uint8_t *data = 0;
    if (fseek(file, 0, SEEK_END) == 0 && (*length = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        // At least one byte is requested, so an empty file still gives a non-null pointer and goes
        // on to Decode instead of looking like a failed read.
        data = (uint8_t *)malloc(*length ? (size_t)*length : 1);
        if (!data)
            *length = -1;
        else if (fread(data, 1, (size_t)*length, file) != (size_t)*length) {
            free(data);
            data = 0;
            *length = 0;
        }
    }
    fclose(file);
    return data;
}

// Fills in the pixels, header, size and transparent index for the picture type and screen depth.
// It returns nothing: VIEWER_Create recognises failure by null bits or a null header, and
// FreeRecord then releases whichever part was made.
static void Decode(ViewerRecord *record, const uint8_t *data, long length)
{
    int width = 0, height = 0, depth = gApp.screenDepth;
    if (length > 0x7FFFFFFF)
        return;
    if (record->type == VIEWER_GIF) {
        uint8_t table[256][4];
        int transparent = -1;
        // Colours the decoder does not set stay zero, since GIF_MakePalette receives the whole
        // table.
        memset(table, 0, sizeof table);
        record->bits = GIF_DecodeMemory(data, (int)length, &width, &height, table, &transparent);
        if (!record->bits)
            return;
        if (depth == 8) {
            /* The pixels are cube indices; transparent ones hold the
             * background entry. */
            record->header = DIB_MakeMaskOrCubeHeader(width, height, 0);
            record->transparent = transparent >= 0 ? PAL_BACKGROUND_ENTRY : -1;
        } else {
            // The palette only serves to build the header and is deleted straight after. If it
            // cannot be made, the header stays null and the picture counts as invalid.
            HPALETTE palette = GIF_MakePalette(table);
            record->header = palette ? DIB_MakeImageHeader(width, height, palette, transparent, 0) : 0;
            if (palette)
                DeleteObject(palette);
            record->transparent = transparent;
        }
    } else {
        // Each decoder writes a different pixel format, so it must stay paired with its header: 16
        // colours at depth 4, cube indices at depth 8, 24-bit colour at any other depth.
        if (depth == 4) {
            record->bits = JPG_DecodeMemory16(data, (int)length, &width, &height);
            record->header = record->bits ? DIB_Make16ColorHeader(width, height) : 0;
        } else if (depth == 8) {
            record->bits = JPG_DecodeMemory256(data, (int)length, &width, &height);
            record->header = record->bits ? DIB_MakeMaskOrCubeHeader(width, height, 0) : 0;
        } else {
            record->bits = JPG_DecodeMemoryTrue(data, (int)length, &width, &height);
            record->header = record->bits ? DIB_Make24BitHeader(width, height) : 0;
        }
        record->transparent = -1;
    }
    record->width = width;
    record->height = height;
}

// Gives the client the wanted size by adding the difference to the outer size, so borders, menu
// and bars need no calculation. With an outer width of 820, a client of 800 and a wanted 500, the
// window becomes 520 wide. A negative argument leaves that dimension alone.
static void AdjustSize(HWND window, int clientWidth, int clientHeight)
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    if (clientWidth >= 0)
        w += clientWidth - client.right;
    if (clientHeight >= 0)
        h += clientHeight - client.bottom;
    SetWindowPos(window, 0, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* Places the window beside the top frame and gives it a client of the
 * picture's size, or the screen's where the picture does not fit. */
static void PlaceAndSize(ViewerRecord *record)
{
    HWND window = record->window;
    AUX_PlaceBesideTopFrame(window);
    record->sized = 1;

    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    int cxFrame = GetSystemMetrics(SM_CXFRAME), cyFrame = GetSystemMetrics(SM_CYFRAME);
    int fullWidth = GetSystemMetrics(SM_CXFULLSCREEN), fullHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    int caption = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    // Estimates where the right and bottom edges would fall if the client had the full picture
    // size at the present position.
    int right = origin.x + record->width + GetSystemMetrics(SM_CXVSCROLL) + 2 * cxFrame - 1;
    int bottom = origin.y + record->height + GetSystemMetrics(SM_CYHSCROLL) + 2 * cyFrame +
                 caption - 2;
    RECT r;
    GetWindowRect(window, &r);
    int x = r.left, y = r.top;
    // Moves the window left by the overshoot, but not past the screen edge. With fullWidth 1024
    // and right 1200 the shift is 176: x 300 becomes 124, while x 100 stops at 0.
    if (right > fullWidth)
        x = x - (right - fullWidth) > 0 ? x - (right - fullWidth) : 0;
    if (bottom > fullHeight)
        y = y - (bottom - fullHeight) > 0 ? y - (bottom - fullHeight) : 0;
    SetWindowPos(window, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // These use the edges from before the move. An axis counts as too large when the window
    // overshot and was pushed all the way to 0; its client is then limited to the screen.
    int wide = x == 0 && right > fullWidth, tall = y == 0 && bottom > fullHeight;
    if (!wide)
        EnableScrollBar(window, SB_HORZ, ESB_DISABLE_BOTH);
    // Width is settled before height because a narrower window can wrap the menu bar, which
    // changes the client height.
    AdjustSize(window, wide ? fullWidth - 2 * cxFrame : record->width, -1);
    UpdateWindow(window);
    if (!tall)
        EnableScrollBar(window, SB_VERT, ESB_DISABLE_BOTH);
    AdjustSize(window, -1, tall ? fullHeight - 2 * cyFrame - caption + 2 : record->height);
    /* A menu bar that wrapped when the width changed takes client height. */
    AdjustSize(window, -1, tall ? fullHeight - 2 * cyFrame - caption + 2 : record->height);
    /* Those sizes leave out the menu and the scroll bars: keep the window,
     * and so its scroll bars, on the screen. */
    GetWindowRect(window, &r);
    int overX = r.right - GetSystemMetrics(SM_CXSCREEN), overY = r.bottom - GetSystemMetrics(SM_CYSCREEN);
    // Trims only an axis that was limited to the screen. If the right edge lies 16 pixels beyond
    // it, the window becomes 16 narrower.
    if ((wide && overX > 0) || (tall && overY > 0))
        SetWindowPos(window, 0, 0, 0, r.right - r.left - (wide && overX > 0 ? overX : 0),
                     r.bottom - r.top - (tall && overY > 0 ? overY : 0),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ClampScroll(record);
    // The window was created without WS_VISIBLE, so it is shown only once its place, size and
    // scroll ranges are settled.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

// Called only on an 8-bit screen with gPalette set, after record->window is known. If
// CreateDIBitmap fails, deviceBitmap is null and VIEWER_Copy falls back to a DIB.
static void MakeBitmap(ViewerRecord *record)
{
    HDC dc = GetDC(record->window);
    // DIB_PAL_COLORS looks the header's indices up in the palette selected in dc, so this must
    // come before CreateDIBitmap.
    HPALETTE old = SelectPalette(dc, gPalette, FALSE);
    RealizePalette(dc);
    record->deviceBitmap = CreateDIBitmap(dc, &record->header->bmiHeader, CBM_INIT, record->bits,
                                          record->header, DIB_PAL_COLORS);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(record->window, dc);
}

// Owns the record from the start. Each failure path frees it and returns 0; after success the
// window holds it and WM_DESTROY frees it.
int VIEWER_Create(ViewerRecord *record, const char *address)
{
    WindowRecord *requesting = WIN_IsListed(record->requesting) ? record->requesting : 0;
    long length = 0;
    uint8_t *data = ReadWholeFile(record->fileName, &length);
    if (!data) {
        if (length < 0)
            ERR_Report(requesting, IDS_NO_MEMORY, 0, 0);
        FreeRecord(record);
        return 0;
    }
    Decode(record, data, length);
    free(data);
    if (!record->bits || !record->header) {
        ERR_Report(requesting, IDS_IMAGE_INVALID, 0, 0);
        FreeRecord(record);
        return 0;
    }
    // Keeps at most 1023 characters, leaving the last byte for the terminator. The list and the
    // title use this copy, not the argument.
    STR_CopyN(record->address, address, sizeof record->address - 1);
    record->scrollX = record->scrollY = 0;
    // The size of 1500 by 1500 is provisional; PlaceAndSize replaces it before the window is
    // shown.
    HWND window = CreateWindowExA(0, ClassName(), "", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 1500, 1500, gApp.hiddenWindow, 0,
                                  Instance(), 0);
    record->windowRecord = window ? AUX_NewRecord(window) : 0;
    if (!window || !record->windowRecord) {
        // The record is not attached to the window yet, so WM_DESTROY finds null and does not free
        // it. That leaves the single FreeRecord below.
        if (window)
            DestroyWindow(window);
        else
            GWC_ReportError(requesting, IDS_CANNOT_CREATE_WINDOW, ClassName(), 0);
        FreeRecord(record);
        return 0;
    }
    // From here on, destroying the window frees the record, so no later step may call FreeRecord
    // itself.
    SetWindowLongPtrA(window, 0, (LONG_PTR)record);
    // Set before the record is listed, because WindowOf reads it for the list functions, and
    // before MakeBitmap and PlaceAndSize, which work on this window.
    record->window = window;
    AUX_ListByAddress(gViewerList, record->address, record);
    if (gApp.screenDepth == 8 && gPalette)
        MakeBitmap(record);
    SetWindowTextA(window, STR_ShortenURL(record->address));
    PlaceAndSize(record);
    return 1;
}

/* --- The list. */

static HWND WindowOf(void *record)
{
    // The shared list functions know entries only as untyped pointers; this callback gives them
    // the window behind one.
    return ((ViewerRecord *)record)->window;
}

int VIEWER_ActivateForURL(const char *address)
{
    return AUX_ActivateListed(gViewerList, address, WindowOf);
}

void VIEWER_CloseAll(void)
{
    // Destroying a viewer's window runs OnDestroy, which takes the record off the list and frees
    // it, so a record must not be discarded again after its window has gone.
    AUX_CloseListed(&gViewerList, WindowOf, Discard);
}

HWND VIEWER_Enumerate(int first)
{
    return AUX_NextListed(gViewerList, &sCursor, first, WindowOf);
}

int VIEWER_IsViewerWindow(HWND window)
{
    char name[64];
    // GetClassNameA returns 0 for a handle that is no longer a window, so a stale handle gives 0
    // here.
    return window && GetClassNameA(window, name, sizeof name) &&
           STR_CompareNoCase(name, ClassName()) == 0;
}
