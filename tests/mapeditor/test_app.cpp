// The test program's application object: the editor's code reads its
// preferences and strings through the one CTessaryApp, as in the editor.
#include "mapeditor/tessary_app.h"

CTessaryApp gTestApp;
