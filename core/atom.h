/* Atoms: small positive integers standing for strings (content types,
 * encodings, charsets, the output formats "www/present" and the like) in one
 * program-wide table.  Two texts are the same atom only when they are equal
 * byte for byte; 0 is "none".  An atom keeps its meaning until the table is
 * freed at exit. */
#ifndef CORE_ATOM_H
#define CORE_ATOM_H

typedef int Atom;

/* The atom of the text, added to the table when new (the table is made on
 * first use).  0 for a null text or when memory runs out. */
Atom ATOM_For(const char *text);

/* The text of an atom, owned by the table and valid until ATOM_FreeAll;
 * null for 0 and for an atom the table does not hold. */
const char *ATOM_Name(Atom atom);

/* Frees the table and every name (at exit). */
void ATOM_FreeAll(void);

#endif
