// The scratch files and run helpers of the network tests, built into the
// shell tests too (their downloads meet the shell's dialogs).
#include "net/load_fixture.cpp"
