/* The MIME table of the tests. */
#include "mime_fixture.h"

#include "net/mime.h"

std::string typeName(Atom a)
{
    const char *n = ATOM_Name(a);
    return n ? n : "";
}

void MimeTest::SetUp()
{
    MIME_InitDefaults();
}

void MimeTest::TearDown()
{
    MIME_FreeAll();
}
