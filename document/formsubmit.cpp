/* Form submission.  Encoding the fields and sending them joins this file
 * with the form controls' windows; until then a submission sends nothing. */
#include "document/formsubmit.h"

void FORM_Submit(WindowRecord *window, int element, const POINT *point)
{
    (void)window;
    (void)element;
    (void)point;
}

void FORM_SubmitIsIndex(WindowRecord *window, int element)
{
    (void)window;
    (void)element;
}
