// A plain blocking Winsock loop over one kept-alive connection to 127.0.0.1.
#ifndef BENCH_PLAINLOOP_H
#define BENCH_PLAINLOOP_H

// Requests the paths one after another and prints "plain SECONDS DONE";
// 0 when every reply arrived whole.
int PLAIN_Loop(int port, int count, char **paths);

#endif
