/* The windows' part in the tables through which the layers below them reach
 * up (see core/error.h, core/program.h, core/prefs.h, core/busy.h,
 * net/converter.h, net/present.h, net/filewriter.h, net/smtp.h, net/http.h,
 * net/loadurl.h, document/document.h, document/docview.h, document/wintitle.h). */
#ifndef SHELL_SERVE_H
#define SHELL_SERVE_H

/* Fills the windows' entries; start-up calls it once, before the settings
 * are read. */
void SHELL_ServeLowerLayers(void);

#endif
