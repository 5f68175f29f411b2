/* Resource identifiers of the browser media. */
#ifndef LUMERET_MEDIA_IDS_H
#define LUMERET_MEDIA_IDS_H

/* Inline images. */
#define IDS_FETCHING_IMAGE 20004     /* "Fetching image '%s'" */
#define IDS_LOADING_IMAGES 20005
#define IDS_IMAGE_LOW_MEMORY 20071
#define IDS_SAVE_FAILED 20074        /* the file writer's string, in the net fragment */
#define IDS_IMAGE_INVALID 20092

/* The image viewer. */
#define IDM_VIEWER_MENU 32631

/* Sounds and the sound player. */
#define IDS_SOUND_SECONDS 114        /* "%d.%d seconds" (the length) */
#define IDS_SOUND_SECOND 115         /* "%d.%d second" (the position) */
#define IDS_SOUND_ZERO 116           /* "0.0 second" */
#define IDS_SOUND_PROCESSING_AIFF 20019
#define IDS_SOUND_PROCESSING_AU 20020
#define IDS_SOUND_NO_DEVICE 20093
#define IDS_SOUND_NO_MEMORY 20094
#define IDS_SOUND_CORRUPT 20095
#define IDS_SOUND_BUSY 20096
#define IDD_SOUND_PLAYER 3872
#define IDC_SND_POSITION_LABEL 101
#define IDC_SND_POSITION 102
#define IDC_SND_LENGTH_LABEL 103
#define IDC_SND_LENGTH 104
#define IDC_SND_BAR 105
#define IDC_SND_PLAY 106
#define IDC_SND_STOP 107
#define IDC_SND_PAUSE 108

#endif
