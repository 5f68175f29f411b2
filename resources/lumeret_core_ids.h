/* Resource identifiers of the browser core. */
#ifndef LUMERET_CORE_IDS_H
#define LUMERET_CORE_IDS_H

/* Window titles. */
#define IDS_NO_DOCUMENT 20046
#define IDS_UNTITLED 20047

/* Error reporting. */
#define IDS_TEXT_PAIR 20054          /* "%s%s": a text made by the caller */
#define IDS_NO_MEMORY 20055
#define IDS_SERVER_PROBLEM 20069

/* File locations and the Custom URL menu. */
#define IDS_START_PAGE_FILE 127
#define IDS_HOTLIST_FILE 128
#define IDS_GLOBHIST_FILE 129
#define IDS_LAUNCH_FAILED_PATH 130
#define IDS_LAUNCH_FAILED_DIR 131

/* Start-up and external programs. */
#define IDS_EMPTY_FILE 119              /* "<!-- Empty file -->" */
#define IDS_RUN_PROGRAM_FAILED 132
#define IDS_PREVIOUS_INSTANCE 144
#define IDS_NO_NETWORK 20060
#define IDS_STARTUP_FAILED 21000        /* "%s could not start: %s" */

#endif
