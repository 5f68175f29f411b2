/* The viewer table as the INI file keeps it: the MIME rows in the sections
 * [Viewers], [TDI_Viewers], [Suffixes], [Encodings], [MIME Descriptions],
 * plus [Helpers]. */
#ifndef NET_PREFS_VIEWERS_H
#define NET_PREFS_VIEWERS_H

/* Reads the rows into the MIME table, then writes the table back. */
void PREF_ReadViewers(void);
void PREF_WriteViewers(void);

#endif
