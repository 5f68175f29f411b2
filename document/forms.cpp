/* HTML form controls: field elements, their names and default texts, and
 * the SELECT, OPTION and TEXTAREA parse state.
 *
 * The fields are elements with their FormControl records; the Windows
 * controls that show them (and the option lists they fill) are not made
 * yet, so fields are not shown and a reset has nothing to restore. */
#include "document/forms.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/bytebuffer.h"
#include "core/document.h"
#include "core/res.h"
#include "core/strutil.h"
#include "document/builder.h"
#include "document/element.h"
#include "lumeret_document_ids.h"
#include "media/imagecache.h"

static DocElement *FORM_Element(DocBuilder *b, int index)
{
    return &b->document->elements[index];
}

static int FORM_Is(const char *value, const char *word)
{
    return value && STR_CompareNoCase(value, word) == 0;
}

/* Appends text for an element's offset and 16-bit length; -1 and 0 for
 * none or when nothing could be appended. */
static void FORM_SetText(DocBuilder *b, int index, const char *text, int which)
{
    int offset = -1, length = 0;
    if (text && *text) {
        offset = b->document->text.used;
        length = BLD_AppendText(b->document, text, -1, 0);
        if (length <= 0) {
            offset = -1;
            length = 0;
        }
    }
    DocElement *e = FORM_Element(b, index);
    if (length > 0xFFFF)
        length = 0xFFFF;
    if (which == 0) {
        e->textOffset = offset;
        e->textLength = (uint16_t)length;
    } else if (which == 1) {
        e->nameOffset = offset;
        e->nameLength = (uint16_t)length;
    } else {
        e->hrefOffset = offset;
        e->hrefLength = (uint16_t)length;
    }
}

enum { FORM_TEXT, FORM_NAME, FORM_HREF };

/* Appends a field element with its NAME and a FormControl; -1 when the
 * element cannot be made.  A field without its FormControl (no memory)
 * stays a plain element. */
static int FORM_AddField(DocBuilder *b, int kind, const char *name)
{
    int index = BLD_AddElement(b, kind);
    if (index < 0)
        return -1;
    FORM_SetText(b, index, name, FORM_NAME);
    FORM_SetText(b, index, NULL, FORM_TEXT);
    FormControl *control = (FormControl *)calloc(1, sizeof(FormControl));
    if (control) {
        control->formElement = b->formElement;
        FORM_Element(b, index)->control = control;
    }
    return index;
}

void FORM_Begin(DocBuilder *b, const char *action, const char *method)
{
    int index = BLD_AddElement(b, ELEM_FORM_BEGIN);
    if (index >= 0) {
        FORM_SetText(b, index, action && *action ? action : b->document->url, FORM_HREF);
        FORM_Element(b, index)->method = FORM_Is(method, "post") ? 2 : 1;
        b->formElement = index;
    }
    b->inSelect = 0;
    b->optionPending = 0;
    b->selectElement = -1;
}

void FORM_End(DocBuilder *b)
{
    BLD_AddElement(b, ELEM_FORM_END);
}

static int FORM_InputKind(const char *type)
{
    static const struct { const char *word; int kind; } kinds[] = {
        {"text", ELEM_INPUT_TEXT},       {"password", ELEM_INPUT_PASSWORD},
        {"checkbox", ELEM_INPUT_CHECKBOX}, {"radio", ELEM_INPUT_RADIO},
        {"submit", ELEM_INPUT_SUBMIT},   {"reset", ELEM_INPUT_RESET},
        {"hidden", ELEM_INPUT_HIDDEN},   {"image", ELEM_INPUT_IMAGE},
    };
    for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); i++) {
        if (FORM_Is(type, kinds[i].word))
            return kinds[i].kind;
    }
    return ELEM_INPUT_TEXT;
}

void FORM_AddInput(DocBuilder *b, int checked, int disabled, const char *max, const char *min,
                   const char *name, const char *size, const char *type, const char *value,
                   const char *maxLength, const char *align, const char *imageAddress)
{
    b->runOpen = 0;
    int kind = FORM_InputKind(type);
    int index = FORM_AddField(b, kind, name);
    if (index < 0)
        return;
    FormControl *control = FORM_Element(b, index)->control;
    char label[256];
    switch (kind) {
    case ELEM_INPUT_TEXT:
        if (control && size && strchr(size, ',') && BLD_ReadNumber(size) > 0) {
            int columns = 0, rows = 0;
            if (sscanf(size, "%d,%d", &columns, &rows) == 2 && rows > 1)
                control->multiLine = 1;
        }
        FORM_SetText(b, index, value, FORM_TEXT);
        break;
    case ELEM_INPUT_PASSWORD:
    case ELEM_INPUT_RADIO:
    case ELEM_INPUT_HIDDEN:
        FORM_SetText(b, index, value, FORM_TEXT);
        if (control && kind == ELEM_INPUT_RADIO)
            control->initialState = checked;
        break;
    case ELEM_INPUT_CHECKBOX:
        FORM_SetText(b, index, value ? value : "on", FORM_TEXT);
        if (control)
            control->initialState = checked;
        break;
    case ELEM_INPUT_SUBMIT:
        STR_CopyN(label, value ? value : RES_GetString(IDS_FORM_SUBMIT), sizeof(label) - 1);
        FORM_SetText(b, index, label, FORM_TEXT);
        break;
    case ELEM_INPUT_IMAGE: {
        FORM_SetText(b, index, "Submit form", FORM_HREF);
        DocElement *e = FORM_Element(b, index);
        e->flags |= EF_LINK | EF_ISMAP;
        e->align = FORM_Is(align, "top") ? ALIGN_TOP
                 : FORM_Is(align, "middle") ? ALIGN_MIDDLE : ALIGN_BOTTOM;
        /* The picture has this element as its user, like any image, so
         * that destroying the document releases it. */
        ImageInfo *image = IMG_GetImage(imageAddress, 0, 0, b->document, index);
        FORM_Element(b, index)->kindData2.image = image;
        break;
    }
    default:
        break;
    }
}

void FORM_BeginSelect(DocBuilder *b, const char *name, int multiple, const char *size)
{
    int rows = size ? BLD_ReadNumber(size) : 1;
    int kind = multiple ? ELEM_SELECT_MULTI : rows >= 2 ? ELEM_SELECT_LIST : ELEM_SELECT_COMBO;
    int index = FORM_AddField(b, kind, name);
    b->inSelect = 1;
    b->selectElement = index;
    b->selectIsList = kind == ELEM_SELECT_LIST;
    b->selectIsMulti = kind == ELEM_SELECT_MULTI;
    b->optionPending = 0;
    b->optionCount = 0;
    b->longestOption = 0;
    b->optionText[0] = '\0';
    b->optionTextLength = 0;
}

void FORM_BeginOption(DocBuilder *b, int selected, const char *value)
{
    FORM_FlushOption(b);
    if (!b->inSelect)
        return;
    b->optionPending = 1;
    b->optionSelected = selected;
    if (value) {
        STR_CopyN(b->optionValue, value, BLD_NAME_MAX);
        b->optionHasValue = 1;
    } else {
        b->optionHasValue = 0;
    }
}

void FORM_FlushOption(DocBuilder *b)
{
    if (!b->optionPending || b->selectElement == -1)
        return;
    while (b->optionTextLength > 0) {
        char c = b->optionText[b->optionTextLength - 1];
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f')
            break;
        b->optionText[--b->optionTextLength] = '\0';
    }
    if (b->optionTextLength > b->longestOption)
        b->longestOption = b->optionTextLength;
    b->optionCount++;
    if (b->optionSelected && !b->selectIsMulti)
        FORM_SetText(b, b->selectElement, b->optionText, FORM_TEXT);
    b->optionText[0] = '\0';
    b->optionTextLength = 0;
}

void FORM_EndSelect(DocBuilder *b)
{
    if (b->inSelect && b->selectElement != -1)
        FORM_FlushOption(b);
    b->optionSelected = 0;
    b->inSelect = 0;
    b->optionPending = 0;
    b->selectElement = -1;
    b->runOpen = 0;
}

void FORM_BeginTextArea(DocBuilder *b, const char *cols, const char *name, const char *rows)
{
    int index = FORM_AddField(b, ELEM_TEXTAREA, name);
    if (index < 0)
        return;
    FormControl *control = FORM_Element(b, index)->control;
    if (control)
        control->multiLine = 1;
    b->textAreaText = BUF_New();
    b->textAreaOpen = b->textAreaText != NULL;
}

void FORM_EndTextArea(DocBuilder *b)
{
    if (!b->textAreaOpen)
        return;
    /* Closed in every case, so that text after a field that could not be
     * made does not keep going into the field's buffer. */
    b->textAreaOpen = 0;
    ByteBuffer *text = b->textAreaText;
    b->textAreaText = NULL;
    if (FORM_Element(b, b->current)->control && BUF_PutChar(text, 0) == 0)
        FORM_SetText(b, b->current, (const char *)BUF_Data(text), FORM_TEXT);
    BUF_Delete(text);
    b->runOpen = 0;
}

void FORM_ShowFields(Document *document, int showCommand)
{
    if (!document || !document->elements || document->elementCount == 0)
        return;
    for (int i = 0; i >= 0 && i < document->elementCount; i = document->elements[i].next) {
        FormControl *control = document->elements[i].control;
        if (control && control->controlWindow)
            ShowWindow(control->controlWindow, showCommand);
    }
}

void FORM_Reset(WindowRecord *window, int element)
{
}
