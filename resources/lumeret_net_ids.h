/* Resource identifiers of the browser net. */
#ifndef LUMERET_NET_IDS_H
#define LUMERET_NET_IDS_H

/* Transfer status: sizes. */
#define IDS_SIZE_BYTES 20050       /* "%ld bytes" */
#define IDS_SIZE_THOUSANDS 20051   /* "%ld,%03ld bytes" */
#define IDS_SIZE_MEGABYTES 20052   /* "%ld.%ld MB" */

/* Host lookup. */
#define IDS_FINDING_ADDRESS 20003  /* "Finding the address for the system '%s'" */
#define IDS_HOST_NOT_FOUND 20061

/* Protocol choice. */
#define IDS_UNSUPPORTED_PROTOCOL 20088

/* HTTP client and response evaluation. */
#define IDS_HTTP_CONNECTING 20000
#define IDS_PAGE_INCOMPLETE 20302      /* the address */
#define IDS_HTTP_UNEXPECTED 20064
#define IDS_HTTP_BAD_REQUEST 20065
#define IDS_HTTP_FORBIDDEN 20066
#define IDS_HTTP_NOT_FOUND 20067
#define IDS_HTTP_NO_CONTENT 20068
#define IDS_RESPONSE_LOW_MEMORY 20072
#define IDS_SPM_ENVELOPE_ASKED 20098   /* the three join into one message */
#define IDS_SPM_ENVELOPE_MISSING 20099
#define IDS_SPM_ENVELOPE_ABORTED 20100
#define IDS_SPM_UNWRAP_ASKED 20101     /* the three join into one message */
#define IDS_SPM_UNWRAP_MISSING 20102
#define IDS_SPM_UNWRAP_SHOWN 20103
#define IDS_AUTH_TOO_MANY 20104
#define IDS_AUTH_NO_METHOD 20105
#define IDS_PAYMENT_NO_METHOD 20106

/* Loading into windows, downloads and header requests. */
#define IDS_ACCESSING_URL 20006    /* "Accessing URL: " */
#define IDS_DOCUMENT_MOVED 20040   /* "Document moved" */
#define IDS_DOWNLOADING 20041      /* "Downloading: " */
#define IDS_RETRIEVING_HEAD 20042  /* "Retrieving HTTP HEAD information: " */
#define IDS_LOAD_FAILED 20062      /* "The attempt to load '%s' failed." */
#define IDS_NO_URL 20063           /* "No URL was specified." */

/* Local files, the file writer and the telnet hand-off. */
#define IDS_NOT_FOUND 20056        /* "'%s' could not be found." */
#define IDS_CANNOT_SAVE 20074      /* "Unable to save '%s'.  Disk may be full." */
#define IDS_TELNET_HOST 20089
#define IDS_TELNET_HOST_USER 20090

/* Security protocol modules. */
#define IDS_SPM_FAULT_LOADING 134   /* "... while loading a Security Protocol Module '%s'." */
#define IDS_SPM_CANNOT_LOAD 135     /* each reason is followed by the INI line */
#define IDS_SPM_NO_LIBRARY 136
#define IDS_SPM_NO_ENTRY 137
#define IDS_SPM_VERSION 138
#define IDS_SPM_FAULT_IN 141        /* "... in '%s' in Security Protocol Module '%s'." */

/* FTP client. */
#define IDS_FTP_CONNECTING 20007          /* "Connecting to FTP server" */
#define IDS_FTP_LOGGING_IN 20008
#define IDS_FTP_DATA_CONNECTION 20009
#define IDS_FTP_SENDING 20010
#define IDS_FTP_RECEIVING_LISTING 20011
#define IDS_FTP_NO_PASSIVE 20087

/* Gopher and CSO client. */
#define IDS_GOPHER_CONNECTING 20012
#define IDS_GOPHER_SENDING 20013
#define IDS_GOPHER_RECEIVING 20014
#define IDS_GOPHER_SEARCHABLE 20121       /* the text of a Gopher search page */
#define IDS_CSO_SEARCHABLE 20122          /* the text of a CSO search page */
#define IDS_GOPHER_SELECT 20123           /* "Select one of:" before a menu */
#define IDS_CSO_RESULTS 20124

/* News client. */
#define IDS_NEWS_GROUPS_TITLE 20027       /* "Available Newsgroups" */
#define IDS_NEWS_LIST_TITLE 20028         /* "Newsgroup %s (Articles %d - %d)" */
#define IDS_NEWS_LIST_INTRO 20029
#define IDS_NEWS_EARLIER 20030
#define IDS_NEWS_LATER 20031
#define IDS_NEWS_NO_SUBJECT 20032
#define IDS_NEWS_NEWSGROUPS 20033
#define IDS_NEWS_REFERENCES 20034
#define IDS_NEWS_CONNECTING 20035
#define IDS_NEWS_RETRIEVING_ARTICLE 20036
#define IDS_NEWS_RETRIEVING_GROUPS 20037
#define IDS_NEWS_RETRIEVING_LIST 20038
#define IDS_NEWS_NOT_CONFIGURED 20081
#define IDS_NEWS_NOT_ALLOWED 20082
#define IDS_NEWS_NO_GROUP 20083
#define IDS_NEWS_BAD_RANGE 20084
#define IDS_NEWS_EMPTY_GROUP 20085
#define IDS_NEWS_NO_XHDR 20086

/* Mail client. */
#define IDS_MAIL_CONNECTING 20015
#define IDS_MAIL_BAD_SENDER 20107
#define IDS_MAIL_NO_CONNECTION 20108
#define IDS_MAIL_UNKNOWN_RECIPIENT 20109
#define IDS_MAIL_NO_SERVER 20110
#define IDS_MAIL_BAD_SERVER 20111
#define IDS_MAIL_SENDING_GREETING 20112
#define IDS_MAIL_SENDING_SENDER 20113
#define IDS_MAIL_SENDING_RECIPIENT 20114
#define IDS_MAIL_SENDING_DATA 20115
#define IDS_MAIL_BAD_RECIPIENT 20116
#define IDS_MAIL_BAD_SUBJECT 20117        /* a subject with a line break is not sent */
#define IDS_MAIL_BAD_RECIPIENTS 20118     /* nor are To or Cc with one */

#endif
