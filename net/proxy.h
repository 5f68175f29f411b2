/* Which proxy, if any, an address is fetched through: per scheme from the
 * proxy settings, except for the hosts and ports listed in No_Proxy. */
#ifndef NET_PROXY_H
#define NET_PROXY_H

/* PROXY_FTP, PROXY_GOPHER or PROXY_HTTP (net/request.h) when the address's
 * scheme is exactly "ftp", "gopher" or "http", its proxy setting is not
 * empty and No_Proxy does not exempt it; else PROXY_NONE. */
int ACC_ProxyKindForURL(const char *address);

/* 1 when an entry of No_Proxy names the address's host (the whole name, or
 * its end at a "." boundary) and, when the entry has a port, its port. */
int ACC_IsNoProxyHost(const char *address);

#endif
