/* Resource identifiers of the browser core. */
#ifndef LUMERET_CORE_IDS_H
#define LUMERET_CORE_IDS_H

/* Window titles. */
#define IDS_NO_DOCUMENT 20046
#define IDS_UNTITLED 20047

#endif
