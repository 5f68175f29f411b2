/* The DDE automation server (service "QUORIN"). */
#ifndef SHELL_DDESERVER_H
#define SHELL_DDESERVER_H

#include <windows.h>

int DDE_Init(void);
void DDE_Terminate(void);

#endif
