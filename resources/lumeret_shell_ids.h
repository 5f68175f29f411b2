/* Resource identifiers of the browser shell. */
#ifndef LUMERET_SHELL_IDS_H
#define LUMERET_SHELL_IDS_H

#endif
