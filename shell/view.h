/* The document view of a frame (class "%s_HTML"): the child window in which
 * the window's current document is painted, scrolled, selected and clicked.
 * The view owns no document data: everything it reads or changes lives in
 * the WindowRecord, in the current Document, or (for the one pointer press
 * that can be in progress) in gViewPress. */
#ifndef SHELL_VIEW_H
#define SHELL_VIEW_H

#include <windows.h>

struct WindowRecord;
struct Document;
struct TextPosition;
struct ImageInfo;

enum {
    VIEW_CHILD_ID = 32626,
    VIEW_DRAG_TIMER = 43969,     /* auto-scroll while the button is held */
    VIEW_DRAG_PERIOD = 150,      /* milliseconds */
    VIEW_DRAG_THRESHOLD = 25,    /* squared pixels the pointer must pass to start a drag */
    VIEW_URL_MAX = 1024          /* characters of the view's address buffers */
};

/* The state of the pointer press in progress.  One for the program: only
 * one view can hold the mouse capture at a time. */
struct ViewPressState {
    int pending;        /* a left press in a view awaits its release */
    int buttonDown;
    int dragStarted;    /* the pointer passed the threshold: a selection is being made */
    POINT press;        /* client point of the press */
    int pressScrollX;   /* the view's horizontal offset at the press */
    POINT last;         /* latest pointer point, for the drag timer */
};
extern ViewPressState gViewPress;

/* The link cursor and the arrow, loaded once by GDOC_RegisterClass. */
extern HCURSOR gLinkCursor;
extern HCURSOR gArrowCursor;

/* ---- Class, window and painting (view.cpp) ---- */
int GDOC_RegisterClass(void);
/* The record in the view's window word 0 while it is listed, else 0. */
WindowRecord *GDOC_GetRecord(HWND view);
int GDOC_Create(WindowRecord *window);
LRESULT CALLBACK GDOC_WndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
/* Lays out when the width changed and paints the document into dc. */
void GDOC_DrawContent(HWND view, HDC dc);
/* The background rule of WM_ERASEBKGND; -1 asks for the default processing. */
int GDOC_EraseBackground(WindowRecord *window, HDC dc);
void GDOC_RefreshToolbarState(WindowRecord *window);
void GDOC_InvalidateAll(WindowRecord *window);
void GDOC_InvalidateRect(WindowRecord *window, const RECT *rect);
/* Walking the element chain: element 0 (or -1 without elements), and the
 * next element or -1 (a link out of range also ends the walk). */
int GDOC_FirstElement(Document *document);
int GDOC_NextElement(Document *document, int element);
/* Copies into a view address buffer (VIEW_URL_MAX + 1), cut to fit. */
void GDOC_CopyURL(char *to, const char *from);
/* Copies pool text into a view buffer (VIEW_URL_MAX + 1), cut to fit;
 * empty for a range outside the pool. */
void GDOC_CopyPoolText(Document *document, int offset, int length, char *to);
/* The address a new window opens for a link: a fragment link ("#...")
 * joins the page's address (whose own fragment gives way to it); any other
 * link stays as it is. */
void GDOC_NewWindowTarget(char *out, const char *page, const char *href);

/* ---- Scrolling (viewscroll.cpp) ---- */
/* {0, 0, w, h}: the view's full width less a vertical scroll bar, and its
 * full height, whether or not the bars are shown. */
void GDOC_GetScrollArea(WindowRecord *window, RECT *area);
void GDOC_UpdateScrollBars(WindowRecord *window);
/* GDOC_UpdateScrollBars without placing the form controls; 1 when a scroll
 * offset had to be reduced (the controls then move), else 0. */
int GDOC_SetScrollBars(WindowRecord *window);
void GDOC_SetScrollRange(HWND window, int bar, int minimum, int maximum, int page, BOOL redraw);
void GDOC_OnVScroll(HWND view, int code, int thumb);
void GDOC_OnHScroll(HWND view, int code, int thumb);
/* Scrolls to document offsets, clamped to the scroll range. */
void GDOC_ScrollTo(HWND view, int x, int y);
/* Scrolls the view so that the element's top is at the top of the view
 * (element 0: the top of the document); 1 when that top was reached, 0 when
 * the range limited it or the document has no scroll range. */
int GDOC_ScrollToElement(WindowRecord *window, int element);

/* ---- Selection (viewselect.cpp) ---- */
int GDOC_HasSelection(WindowRecord *window);
void GDOC_ClearSelection(WindowRecord *window);
/* Makes a..b the selection (a the anchor), first scrolling by dx, dy, and
 * repaints only what changed. */
void GDOC_ExtendSelection(WindowRecord *window, const TextPosition *a, const TextPosition *b,
                          int dx, int dy);
/* -1, 0 or 1 by the order along the element chain; a position without an
 * element orders after every real one. */
int GDOC_ComparePositions(Document *document, const TextPosition *a, const TextPosition *b);
/* The text position at a document point, as the start or as the end of a
 * selection; element -1 when the document has no text run. */
void GDOC_HitTestTextStart(WindowRecord *window, Document *document, POINT point,
                           TextPosition *out);
void GDOC_HitTestTextEnd(WindowRecord *window, Document *document, POINT point,
                         TextPosition *out);
/* The button-down half of a pointer move, and the drag timer. */
void GDOC_DragTo(WindowRecord *window, POINT client);
void GDOC_OnTimer(HWND view, UINT_PTR id);

/* ---- Mouse and links (viewmouse.cpp) ---- */
void GDOC_OnLButtonDown(HWND view, int x, int y);
void GDOC_OnLButtonUp(HWND view, int x, int y);
void GDOC_OnCancelMode(HWND view);
void GDOC_OnMouseMove(HWND view, int x, int y, WPARAM keys);
void GDOC_OnContextMenu(HWND view, int x, int y);
/* Whether pointer moves are acted on: a document is shown, the frame is in
 * front, the window is not modal-busy and answers no DDE transaction. */
int GDOC_PointerActive(WindowRecord *window);
/* What a click at a document point does (GDOC_ClickTarget). */
enum {
    CLICK_NO_LINK = 0,      /* no link there: the selection is cleared */
    CLICK_SUBMIT = 1,       /* an input image: its form is submitted */
    CLICK_UNUSABLE_MAP = 2, /* an image map whose picture is not loaded: message 20076 */
    CLICK_NO_AREA = 3,      /* a client-side map without an area there: nothing */
    CLICK_FOLLOW = 4        /* url is to be followed */
};
/* The click road's decision for a document point: the action, the element
 * found (-1 none) in *element, and for CLICK_FOLLOW the address in url
 * (VIEW_URL_MAX + 1 characters). */
int GDOC_ClickTarget(WindowRecord *window, POINT point, int *element, char *url);
/* Follows a link address as the click road does: Shift opens a new window,
 * Ctrl downloads, else the address loads into the window. */
void GDOC_FollowLink(WindowRecord *window, const char *url, int shift, int control);

/* ---- Commands and menus (viewcmd.cpp) ---- */
void GDOC_OnCommand(HWND view, int id, HWND control, int code);
void GDOC_OnInitMenuPopup(HWND view);
/* Writes the current document to the file: its source as it came, or its
 * text; reports 133 or 20074 and answers 0 on failure. */
int GDOC_SaveDocument(WindowRecord *window, const char *path, int asHtml);
/* Puts the selection's text on the clipboard; reports 20080 and answers 0
 * when it cannot. */
int GDOC_CopySelection(WindowRecord *window);
/* Writes the picture as a BMP file and makes it the desktop wallpaper. */
int GDOC_SetWallpaper(ImageInfo *image);
int GDOC_FocusInToolbar(WindowRecord *window);
int GDOC_CopyImageToClipboard(HWND view, ImageInfo *image);
HBITMAP GDOC_MakeDeviceBitmap(HWND view, ImageInfo *image);
int GDOC_SaveImageBMP(const char *path, ImageInfo *image);
/* The packed device-independent bitmap of an image (header, colour table,
 * rows) in movable global memory, or 0. */
HGLOBAL GDOC_PackImageDIB(ImageInfo *image);
/* Builds the view's pop-up menu for the context element; 0 when it cannot
 * be made.  The caller destroys it. */
HMENU GDOC_BuildContextMenu(WindowRecord *window);

/* ---- Form fields (viewforms.cpp) ---- */
/* Moves every field window of the current document to its element's place
 * in the view. */
void GDOC_PlaceFormControls(WindowRecord *window);
/* Whether two elements are one radio group: the same element, or the same
 * NAME (case counts), in whatever form. */
int GDOC_SameRadioGroup(Document *document, int a, int b);
/* Checks the clicked radio button and unchecks every other radio button of
 * the document in its group. */
void GDOC_CheckRadioGroup(Document *document, int clicked);
/* Gives the focus to the next field (the previous one with Shift held) and
 * scrolls it into view. */
void GDOC_TabToNextControl(HWND field);
/* Scrolls the view vertically, the least that shows the element whole. */
void GDOC_ScrollControlIntoView(WindowRecord *window, int element);
/* Install the view's procedures for the field windows, made by the form
 * code: text, password and TEXTAREA edits; check boxes, radio, submit and
 * reset buttons; list and multiple selections; drop-down selections. */
void GDOC_SubclassEditField(HWND field);
void GDOC_SubclassButtonField(HWND field);
void GDOC_SubclassListField(HWND field);
void GDOC_SubclassComboField(HWND field);

#endif
