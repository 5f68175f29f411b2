/* HTML form controls: the form operations of the builder.
 *
 * Each form field becomes a DocElement of a field kind with a FormControl
 * record; the HTML stream calls these at FORM, INPUT, SELECT, OPTION and
 * TEXTAREA, the builder at ISINDEX.  Every visible field is to get a real
 * Windows control, a child of the window's view. */
#ifndef DOCUMENT_FORMS_H
#define DOCUMENT_FORMS_H

#include <windows.h>

struct DocBuilder;
struct Document;
struct HashList;
struct WindowRecord;

/* One per field element; freed with the Document. */
struct FormControl {
    int formElement;           /* the ELEM_FORM_BEGIN opened last (0 before any FORM) */
    HashList *optionValues;    /* SELECT: key the option's VALUE (or text), data 1 when selected */
    int initialState;          /* check boxes and radio buttons: CHECKED given */
    HWND controlWindow;        /* none for hidden fields and image inputs */
    int multiLine;             /* multi-line text fields and text areas */
};

void FORM_Begin(DocBuilder *builder, const char *action, const char *method);
void FORM_End(DocBuilder *builder);
void FORM_AddInput(DocBuilder *builder, int checked, int disabled, const char *max,
                   const char *min, const char *name, const char *size, const char *type,
                   const char *value, const char *maxLength, const char *align,
                   const char *imageAddress);
void FORM_BeginSelect(DocBuilder *builder, const char *name, int multiple, const char *size);
/* An option ends at the next OPTION or at the end of the SELECT. */
void FORM_BeginOption(DocBuilder *builder, int selected, const char *value);
void FORM_FlushOption(DocBuilder *builder);
void FORM_EndSelect(DocBuilder *builder);
void FORM_BeginTextArea(DocBuilder *builder, const char *cols, const char *name, const char *rows);
/* Also called before any element is appended while a text area is open. */
void FORM_EndTextArea(DocBuilder *builder);

/* Shows (SW_SHOW) or hides (SW_HIDE) every control window of a document. */
void FORM_ShowFields(Document *document, int showCommand);
/* Restores the fields of the form that the element belongs to. */
void FORM_Reset(WindowRecord *window, int element);

#endif
