/* Form submission: a submit button, an image input, Enter in a text field
 * or the ISINDEX prompt sends the form's fields to its action address. */
#ifndef DOCUMENT_FORMSUBMIT_H
#define DOCUMENT_FORMSUBMIT_H

#include <windows.h>

struct WindowRecord;

/* Submits the form of the element (the field, button or image input that
 * caused it); point is the click in document coordinates for an image
 * input, else null. */
void FORM_Submit(WindowRecord *window, int element, const POINT *point);

/* The ISINDEX search of the element's field. */
void FORM_SubmitIsIndex(WindowRecord *window, int element);

#endif
