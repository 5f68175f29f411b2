/* Fonts of every window after the text size or the font faces changed. */
#ifndef SHELL_WINFONTS_H
#define SHELL_WINFONTS_H

/* Every cached document of every window gets the new size, and shown
 * documents are laid out again. */
void WIN_RefreshAllFonts(void);

#endif
