/* The MIME table of the tests: the defaults for each test, freed at the
 * end, and the names of type atoms. */
#ifndef TESTS_NET_MIME_FIXTURE_H
#define TESTS_NET_MIME_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "core/atom.h"

/* The atom's name; "" for none. */
std::string typeName(Atom a);

class MimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif
