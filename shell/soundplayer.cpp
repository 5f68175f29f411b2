/* The sound player window (see soundplayer.h).
 *
 * The whole sound goes to the device in one header from a movable copy of
 * the samples.  The device's callback runs on a thread of the system: it
 * only posts PM_SOUND_DONE to the player named as its instance, so two
 * players each learn of their own end.  A completion that a stop of the
 * player's own caused is ignored, as is one that arrives for a header the
 * device has not finished (left over from an earlier playing). */
#include "shell/soundplayer.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/app.h"
#include "core/atom.h"
#include "core/error.h"
#include "core/res.h"
#include "core/strutil.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "media/imgdisplay.h"
#include "shell/auxwindow.h"
#include "shell/gwc.h"
#include "shell/saveas.h"
#include "shell/sound.h"
#include "shell/winmenu.h"

// Plays one loaded sound per dialog and reaches the wave device through this table. SND_OpenPlayer
// creates the dialog, InitDialog fills the format and the sample copy, and a posted click on Play
// starts SND_Play at the bar's position. A timer moves the bar, and PM_SOUND_DONE brings the end
// to OnDone. Pausing and scrolling close the device and later open it anew from the bar, so the
// bar is the one memory of where to go on. Positions and lengths are in tenths of a second.
SoundDevice gSoundDevice = {
    waveOutGetNumDevs, waveOutGetDevCapsA, waveOutOpen,  waveOutPrepareHeader,
    waveOutWrite,      waveOutReset,       waveOutUnprepareHeader, waveOutClose,
    waveOutGetPosition,
};

// One tick per tenth of a second, the unit of the bar.
enum { POSITION_TIMER = 1, POSITION_PERIOD_MS = 100 };

static int sDevice16;        /* wave device 0 takes 16-bit samples */
static UINT sDeviceCount;    /* devices seen when the last player opened */
static int sReported;        /* one set-up problem was reported this run */
static HWND sLastOpened;     /* the player that last opened a device */
// Shared by all players; the first index is the control's id less IDC_SND_PLAY.
static HBITMAP sFaces[3][2]; /* play, stop, pause: raised and pressed */

void SND_CheckDevice(void)
{
    WAVEOUTCAPSA caps;
    memset(&caps, 0, sizeof caps);
    sDevice16 = 0;
    if (gSoundDevice.getDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR)
        sDevice16 = (caps.dwFormats & (WAVE_FORMAT_1M16 | WAVE_FORMAT_1S16 | WAVE_FORMAT_2M16 |
                                       WAVE_FORMAT_2S16 | WAVE_FORMAT_4M16 | WAVE_FORMAT_4S16)) != 0;
}

/* --- Pure parts. */

uint32_t SND_LengthTenths(uint32_t loaded, int bytesPerSample, uint32_t channels, uint32_t rate)
{
    uint64_t frameBytes = (uint64_t)(bytesPerSample > 0 ? bytesPerSample : 1) * channels;
    // Zero channels or a zero rate gives length 0 instead of a division by zero.
    if (!frameBytes || !rate)
        return 0;
    // Multiplied in 64 bits, as ten times the size passes 32 bits above about 429 million bytes.
    // For example, 88200 bytes of 2-byte mono at 44100 give 882000 / 2 / 44100 = 10 tenths.
    return (uint32_t)((uint64_t)loaded * 10 / frameBytes / rate);
}

// Turns a bar position into a byte offset on a block boundary, since a start inside a block would
// mix up the bytes of samples and channels. With 1003 bytes, blocks of 4, length 10 and position
// 5: 1003 * 5 / 10 = 501, rounded down to 500.
uint32_t SND_StartByte(uint32_t loaded, uint32_t position, uint32_t length, uint32_t blockAlign)
{
    if (!blockAlign)
        blockAlign = 1;
    uint32_t last = loaded / blockAlign * blockAlign;
    if (!length)
        return 0;
    uint64_t start = (uint64_t)loaded * position / length / blockAlign * blockAlign;
    // A position past the end gives the end of the last whole block, 1000 in that example, which
    // leaves nothing to play.
    return start > last ? last : (uint32_t)start;
}

/* --- Display. */

static SoundRecord *RecordOf(HWND dialog)
{
    // Null until WM_INITDIALOG stores the record and again once WM_DESTROY has cleared it.
    return (SoundRecord *)GetWindowLongPtrA(dialog, DWLP_USER);
}

static void ShowTenths(HWND control, int stringId, uint32_t tenths)
{
    char format[64], text[64];
    RES_GetStringCopy(stringId, format, sizeof format);
    // The format takes two integers, whole seconds and the tenth: 37 becomes 3 and 7.
    snprintf(text, sizeof text, format, (int)(tenths / 10), (int)(tenths % 10));
    SetWindowTextA(control, text);
}

static uint32_t BarPosition(SoundRecord *record)
{
    // Zeroed beforehand, so a failed query reads as position 0.
    SCROLLINFO info = {sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(record->player.positionBar, SB_CTL, &info);
    return info.nPos < 0 ? 0 : (uint32_t)info.nPos;
}

static void SetBar(SoundRecord *record, uint32_t position)
{
    SetScrollPos(record->player.positionBar, SB_CTL, (int)position, TRUE);
}

static void ShowPosition(SoundRecord *record, uint32_t position)
{
    ShowTenths(record->player.positionText, IDS_SOUND_SECOND, position);
    SetBar(record, position);
}

/* --- The device. */

static void CALLBACK SND_WaveCallback(HWAVEOUT device, UINT message, DWORD_PTR instance,
                                      DWORD_PTR first, DWORD_PTR second)
{
    (void)device, (void)first, (void)second;
    if (message == WOM_OPEN)
        sLastOpened = (HWND)instance;
    else if (message == WOM_DONE)
        PostMessageA((HWND)instance, PM_SOUND_DONE, 0, 0);
}

static void CloseDevice(SoundPlayer *p)
{
    // Set before the reset, because the reset itself completes a header still queued and so posts
    // PM_SOUND_DONE.
    p->ignoreCompletion = 1;
    // The order matters: the reset takes the header back from the device, a header still queued
    // cannot be unprepared, and a device with a queued header does not close.
    gSoundDevice.reset(p->device);
    gSoundDevice.unprepare(p->device, p->header, sizeof(WAVEHDR));
    gSoundDevice.close(p->device);
    p->device = 0;
}

// Closes the device but leaves the bar where it is, so a later SND_Play goes on from there. It
// also clears paused; a caller that wants the paused state sets it afterwards.
void SND_Stop(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    // A paused player has no device, so there is just the flag to clear.
    if (!p->device) {
        p->paused = 0;
        return;
    }
    if (p->timerRunning) {
        KillTimer(p->window, POSITION_TIMER);
        p->timerRunning = 0;
    }
    CloseDevice(p);
    p->paused = 0;
}

void SND_Play(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    // An open device means it is playing already. After a failed set-up settingUp stays set, which
    // keeps the player silent.
    if (p->device || p->settingUp || !p->format)
        return;
    if (sDeviceCount == 0) {
        ERR_Report(record->errorWindow, IDS_SOUND_NO_DEVICE, 0, 0);
        return;
    }
    HWAVEOUT device = 0;
    // The window goes along as the callback's instance, which is how a completion finds its own
    // player.
    if (gSoundDevice.open(&device, WAVE_MAPPER, (LPCWAVEFORMATEX)p->format,
                          (DWORD_PTR)SND_WaveCallback, (DWORD_PTR)p->window,
                          CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        ERR_Report(record->errorWindow, IDS_SOUND_BUSY, 0, 0);
        return;
    }
    p->device = device;
    p->ignoreCompletion = 0;
    uint32_t position = BarPosition(record);
    // At the end, playing starts over from the beginning; a sound of length 0 also comes here.
    if (position >= p->length) {
        position = 0;
        SetBar(record, 0);
    }
    uint32_t align = p->format->wf.nBlockAlign ? p->format->wf.nBlockAlign : 1;
    uint32_t start = SND_StartByte(record->loaded, position, p->length, align);
    // The device counts from the start of this playing, so SND_UpdatePosition adds this to what it
    // reports.
    p->startPosition = position;
    memset(p->header, 0, sizeof(WAVEHDR));
    p->header->lpData = (LPSTR)(p->sampleCopy + start);
    // An incomplete block at the end is left out: 1003 bytes from 500 in blocks of 4 give 503 / 4
    // * 4 = 500 bytes.
    p->header->dwBufferLength = (record->loaded - start) / align * align;
    p->paused = 0;
    if (p->header->dwBufferLength == 0) {
        /* Nothing to play: at the end at once. */
        p->header->dwFlags = WHDR_DONE;
        // Ends through the same message as a real playing. WHDR_DONE is set by hand first, as
        // OnDone takes a header without it for a stale one.
        PostMessageA(p->window, PM_SOUND_DONE, 0, 0);
    } else if (gSoundDevice.prepare(device, p->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
               gSoundDevice.write(device, p->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        CloseDevice(p);
        // Nothing was queued, so no completion will come for the flag to swallow.
        p->ignoreCompletion = 0;
        ERR_Report(record->errorWindow, IDS_SOUND_BUSY, 0, 0);
        return;
    }
    // If the timer cannot be had the sound still plays, with the bar standing still until the end.
    if (!p->timerRunning && SetTimer(p->window, POSITION_TIMER, POSITION_PERIOD_MS, 0))
        p->timerRunning = 1;
}

void SND_UpdatePosition(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    if (!p->device)
        return;
    MMTIME time;
    memset(&time, 0, sizeof time);
    // Bytes are a request: the device may answer in another unit and says which in wType, hence
    // the cases below.
    time.wType = TIME_BYTES;
    if (gSoundDevice.getPosition(p->device, &time, sizeof time) != MMSYSERR_NOERROR)
        return;
    uint64_t position = p->startPosition;
    uint32_t rate = p->format->wf.nSamplesPerSec;
    switch (time.wType) {
    case TIME_MS:
        position += time.u.ms / 100;
        break;
    case TIME_SAMPLES:
        // Samples to tenths: 22050 samples at a rate of 44100 give 5.
        position += rate ? (uint64_t)time.u.sample * 10 / rate : 0;
        break;
    case TIME_BYTES:
        // The share of the bytes played, scaled to the length: 20000 of 100000 bytes in a sound of
        // 50 tenths give 10.
        position += record->loaded ? (uint64_t)p->length * time.u.cb / record->loaded : 0;
        break;
    default:
        // Another unit cannot be converted here, so the bar stays as it is.
        return;
    }
    if (position > p->length)
        position = p->length;
    ShowPosition(record, (uint32_t)position);
}

static void OnDone(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    // A message may come late: after a stop, after the device closed, or from an earlier playing
    // while the new header still runs.
    int stale = p->ignoreCompletion || !p->device || !(p->header->dwFlags & WHDR_DONE);
    // The flag covers one message, so the next real end is heard.
    p->ignoreCompletion = 0;
    if (stale)
        return;
    SND_Stop(record);
    // The stop has just set the flag, but this header had already ended and leaves no completion
    // to ignore.
    p->ignoreCompletion = 0;
    // Rounding or the last tick may leave the bar short of the end. Standing at the end also makes
    // the next Play start over.
    ShowPosition(record, p->length);
}

static void ResetPosition(SoundRecord *record)
{
    SetWindowTextA(record->player.positionText, RES_GetString(IDS_SOUND_ZERO));
    SetBar(record, 0);
}

void SND_Pause(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    if (p->settingUp)
        return;
    // The bar was moved while paused, and the scroll's end replaced paused by this flag. It is
    // tested before the check for position 0, so a bar dragged back to the start still resumes.
    if (!p->device && p->resumePending) {
        p->resumePending = 0;
        SND_Play(record);
        return;
    }
    if (BarPosition(record) == 0)
        return;
    if (!p->paused) {
        if (p->device) {
            SND_Stop(record);
            // Set after SND_Stop, which clears it.
            p->paused = 1;
        }
        return;
    }
    // Paused: SND_Play opens the device again at the bar's position.
    SND_Play(record);
}

static void OnScroll(SoundRecord *record, int code)
{
    SoundPlayer *p = &record->player;
    int position = (int)BarPosition(record), length = (int)p->length;
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        if (position == 0)
            return;
        // An arrow moves a tenth, a page a whole second. From 7 a page to the left gives -3, which
        // becomes 0.
        position -= code == SB_LINELEFT ? 1 : 10;
        if (position < 0)
            position = 0;
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        if (position == length)
            return;
        position += code == SB_LINERIGHT ? 1 : 10;
        if (position > length)
            position = length;
        break;
    case SB_THUMBTRACK: {
        SCROLLINFO info = {sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The thumb is read from the bar because the message carries 16 bits of it, too few beyond
        // 65535 tenths, or about 109 minutes.
        GetScrollInfo(p->positionBar, SB_CTL, &info);
        position = info.nTrackPos;
        break;
    }
    case SB_ENDSCROLL:
        // The sound was playing when the scroll began, so it goes on from the new place.
        if (p->resumeAfterScroll) {
            p->resumeAfterScroll = 0;
            SND_Play(record);
        } else if (p->paused) {
            // The device is closed already, so this just drops the paused state; resumePending
            // makes the next Pause click play.
            SND_Stop(record);
            p->resumePending = 1;
        }
        return;
    default:
        return;
    }
    ShowPosition(record, (uint32_t)position);
    // Paints the seconds at once, so the text keeps up with a dragged thumb.
    UpdateWindow(p->positionText);
    // The first step of a scroll silences the sound and notes that it played. Later steps find no
    // device and leave the note for SB_ENDSCROLL.
    if (p->device && !p->paused) {
        p->resumeAfterScroll = 1;
        SND_Stop(record);
    }
}

/* --- Set-up and release. */

static void InitDialog(HWND dialog, SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    // Stays set on the early returns below: that is how SND_OpenPlayer learns of a failure and why
    // the buttons and the bar then do nothing.
    p->settingUp = 1;
    p->positionText = GetDlgItem(dialog, IDC_SND_POSITION);
    p->positionBar = GetDlgItem(dialog, IDC_SND_BAR);
    p->formatMemory = GlobalAlloc(GHND, sizeof(PCMWAVEFORMAT));
    p->headerMemory = GlobalAlloc(GHND, sizeof(WAVEHDR));
    // At least one byte, since a movable block of size 0 cannot be locked.
    p->sampleCopyMemory = GlobalAlloc(GMEM_MOVEABLE, record->loaded ? record->loaded : 1);
    record->errorWindow = AUX_NewRecord(dialog);
    if (!p->formatMemory || !p->headerMemory || !p->sampleCopyMemory || !record->errorWindow)
        return;
    p->format = (PCMWAVEFORMAT *)GlobalLock(p->formatMemory);
    p->header = (WAVEHDR *)GlobalLock(p->headerMemory);
    p->sampleCopy = (uint8_t *)GlobalLock(p->sampleCopyMemory);
    if (!p->format || !p->header || !p->sampleCopy)
        return;
    memcpy(p->sampleCopy, record->samples, record->loaded);

    uint32_t channels = record->auHeader[AU_CHANNELS], rate = record->auHeader[AU_RATE];
    // Bytes per block: 16-bit stereo gives 2 * 2 = 4, and at a rate of 44100 that makes 176400
    // bytes a second.
    uint32_t align = (uint32_t)record->bytesPerSample * channels;
    p->format->wf.wFormatTag = WAVE_FORMAT_PCM;
    p->format->wf.nChannels = (WORD)channels;
    p->format->wf.nSamplesPerSec = rate;
    /* What the device really consumes, whatever device 0 reports. */
    p->format->wf.nAvgBytesPerSec = rate * align;
    p->format->wf.nBlockAlign = (WORD)align;
    p->format->wBitsPerSample = (WORD)(record->bytesPerSample * 8);

    p->length = SND_LengthTenths(record->loaded, record->bytesPerSample, channels, rate);
    ShowTenths(GetDlgItem(dialog, IDC_SND_LENGTH), IDS_SOUND_SECONDS, p->length);
    // The range is the length in tenths, so bar positions need no scaling.
    SetScrollRange(p->positionBar, SB_CTL, 0, (int)p->length, FALSE);
    SetScrollPos(p->positionBar, SB_CTL, 0, TRUE);
    p->settingUp = 0;
}

static void FreeGlobal(HGLOBAL *memory)
{
    // A set-up that stopped halfway leaves some handles null; those are passed over.
    if (*memory) {
        GlobalUnlock(*memory);
        GlobalFree(*memory);
        *memory = 0;
    }
}

static void DestroyPlayer(SoundRecord *record)
{
    SoundPlayer *p = &record->player;
    if (p->timerRunning)
        KillTimer(p->window, POSITION_TIMER);
    p->timerRunning = 0;
    // The device reads the header and the samples, so it must be closed before their memory goes.
    if (p->device)
        CloseDevice(p);
    FreeGlobal(&p->formatMemory);
    FreeGlobal(&p->headerMemory);
    FreeGlobal(&p->sampleCopyMemory);
    p->format = 0, p->header = 0, p->sampleCopy = 0;
    AUX_FreeRecord(record->errorWindow);
    record->errorWindow = 0;
    p->window = 0;
    // Last, because the player is a part of the record freed here.
    SND_FreeRecord(record);
}

/* --- Buttons. */

static void DrawGlyph(HDC dc, int id, int width, int height, int pressed)
{
    TEXTMETRICA metrics;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, oldFont);
    // The glyph is as tall as the system font's characters without their leading, so it follows
    // the font's size: 16 - 3 = 13.
    int g = metrics.tmHeight - metrics.tmInternalLeading;
    if (g < 1)
        g = 1;
    // An odd size gives the triangle a middle row to end in.
    if (g % 2 == 0)
        g++;
    // Centred, and one pixel further right and down when pressed.
    int x = width / 2 - g / 2 + pressed, y = height / 2 - g / 2 + pressed;
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    if (id == IDC_SND_PLAY) {
        /* Pairs of columns, one pixel shorter at both ends per pair. */
        for (int column = 0, top = 0; top <= g / 2; column += 2, top++) {
            // For g = 13 the columns are 13, 11, 9 and so on down to 1 pixel high, two pixels wide
            // except the single one at the tip.
            RECT r = {x + column, y + top, x + column + (g - 2 * top > 1 ? 2 : 1), y + g - top};
            FillRect(dc, &r, brush);
        }
    } else if (id == IDC_SND_STOP) {
        RECT r = {x, y, x + g, y + g};
        FillRect(dc, &r, brush);
    } else {
        // For g = 13 the bars are 4 wide and the gap 3, 11 in all; tiny sizes keep at least one
        // pixel of each.
        int bar = g / 3 > 0 ? g / 3 : 1, gap = g / 3 - 1 > 0 ? g / 3 - 1 : 1;
        RECT left = {x, y, x + bar, y + g}, right = {x + bar + gap, y, x + 2 * bar + gap, y + g};
        FillRect(dc, &left, brush);
        FillRect(dc, &right, brush);
    }
    DeleteObject(brush);
}

static void Line(HDC dc, int x1, int y1, int x2, int y2, HPEN pen)
{
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, 0);
    // LineTo leaves out the end point, so the callers' end coordinates lie one past the last pixel
    // drawn.
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

static HBITMAP MakeFace(HDC screen, int id, int width, int height, int pressed)
{
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC dc = CreateCompatibleDC(screen);
    // Frees whichever of the two was made. The empty slot is tried again when the next player
    // opens.
    if (!bitmap || !dc) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height}, inner = {1, 1, width - 1, height - 1};
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FillRect(dc, &all, frame);
    DeleteObject(frame);
    // This brush belongs to the system and is not deleted, unlike the one made for the frame.
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
    // Whitens the four corner pixels of the frame.
    for (int cx = 0; cx < 2; cx++)
        for (int cy = 0; cy < 2; cy++)
            SetPixel(dc, cx * (width - 1), cy * (height - 1), RGB(255, 255, 255));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (pressed) {
        Line(dc, 1, 1, width - 1, 1, shadow), Line(dc, 1, 2, width - 1, 2, shadow);
        Line(dc, 1, 1, 1, height - 1, shadow), Line(dc, 2, 1, 2, height - 1, shadow);
    } else {
        Line(dc, 1, 1, width - 2, 1, light), Line(dc, 1, 2, width - 3, 2, light);
        Line(dc, 1, 1, 1, height - 2, light), Line(dc, 2, 1, 2, height - 3, light);
        Line(dc, width - 2, 1, width - 2, height - 1, shadow);
        Line(dc, width - 3, 2, width - 3, height - 1, shadow);
        Line(dc, 1, height - 2, width - 1, height - 2, shadow);
        Line(dc, 2, height - 3, width - 1, height - 3, shadow);
    }
    DeleteObject(shadow);
    DeleteObject(light);
    DrawGlyph(dc, id, width, height, pressed);
    // The bitmap must leave this DC, as one still selected here could not be selected for drawing
    // or deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

static void CreateButtonBitmaps(HWND dialog)
{
    HDC screen = GetDC(dialog);
    for (int i = 0; i < 3; i++) {
        // Faces made for an earlier player are kept; just the missing ones are drawn.
        if (sFaces[i][0] && sFaces[i][1])
            continue;
        RECT r;
        // The size comes from this dialog's control, whose ids for Play, Stop and Pause must
        // follow one another.
        GetClientRect(GetDlgItem(dialog, IDC_SND_PLAY + i), &r);
        for (int pressed = 0; pressed < 2; pressed++)
            if (!sFaces[i][pressed])
                sFaces[i][pressed] = MakeFace(screen, IDC_SND_PLAY + i, r.right, r.bottom, pressed);
    }
    ReleaseDC(dialog, screen);
}

void SND_FreeButtonBitmaps(void)
{
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 2; k++)
            if (sFaces[i][k]) {
                DeleteObject(sFaces[i][k]);
                sFaces[i][k] = 0;
            }
}

void SND_RefreshButtons(void)
{
    HWND first = SND_NextWindow(1);
    if (!first)
        return;
    // System colours are drawn into the bitmaps, so taking up new ones means making them again.
    SND_FreeButtonBitmaps();
    CreateButtonBitmaps(first);
    // Goes on with the walk begun above; nothing in between may start another, as the cursor is
    // shared.
    for (HWND w = first; w; w = SND_NextWindow(0))
        InvalidateRect(w, 0, TRUE);
}

static void DrawButton(const DRAWITEMSTRUCT *item)
{
    int i = (int)item->CtlID - IDC_SND_PLAY;
    if (i < 0 || i > 2)
        return;
    int pressed = (item->itemState & ODS_SELECTED) != 0;
    RECT r = item->rcItem;
    // A face that could not be made leaves the button blank.
    if (sFaces[i][pressed])
        DIB_BltBitmap(item->hDC, sFaces[i][pressed], r.left, r.top, r.right - r.left,
                      r.bottom - r.top);
    if (item->itemState & ODS_FOCUS) {
        RECT focus = {r.left + 6 + pressed, r.top + 5 + pressed, r.right - 6 + pressed,
                      r.bottom - 5 + pressed};
        DrawFocusRect(item->hDC, &focus);
    }
}

/* --- Save As. */

static void SaveAs(SoundRecord *record)
{
    int au = record->kind == SND_KIND_AU;
    char path[MAX_PATH + 1];
    AUX_ProposeName(path, record->URL, ATOM_For(au ? "audio/basic" : "audio/x-aiff"));
    char title[64];
    RES_GetStringCopy(IDS_SAVE_AS_TITLE, title, sizeof title);
    int filter = DLG_SaveAs(record->player.window, 0, path, au ? SAVEAS_AU : SAVEAS_AIFF, title);
    // A cancelled dialog gives -1, while real filters count from 1.
    if (filter > 0)
        SND_SaveTo(record, path, filter);
}

int SND_SaveTo(SoundRecord *record, char *path, int filter)
{
    // The first filter is the sound's own format, so the name is given its extension.
    if (filter == 1)
        AUX_AddExtension(path, record->kind == SND_KIND_AU ? ".AU" : ".AIF");
    // Copies the saved body and not the converted samples, so the file must last as long as the
    // player.
    if (AUX_CopyFile(record->fileName, path))
        return 1;
    ERR_Report(record->errorWindow, IDS_SAVE_FAILED, path, 0);
    return 0;
}

/* --- The dialog. */

static void OnCommand(HWND dialog, SoundRecord *record, int id, int code)
{
    switch (id) {
    case IDC_SND_PLAY:
        if (code == BN_CLICKED)
            SND_Play(record);
        return;
    case IDC_SND_STOP:
        // A player whose set-up failed keeps its display as it is.
        if (code == BN_CLICKED && !record->player.settingUp) {
            SND_Stop(record);
            ResetPosition(record);
        }
        return;
    case IDC_SND_PAUSE:
        if (code == BN_CLICKED)
            SND_Pause(record);
        return;
    case CMD_SAVE_AS:
        SaveAs(record);
        return;
    }
    /* Escape reaches a dialog as IDCANCEL, which is also New Window's id:
     * only the menu's and the accelerator's command opens a window. */
    if (id == IDCANCEL && (GetKeyState(VK_ESCAPE) & 0x8000))
        return;
    AUX_OnCommand(dialog, record->errorWindow, id, record->URL);
}

static INT_PTR CALLBACK SND_PlayerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    GWC_ModelessDialogMessage(dialog, message, wParam);
    // During WM_INITDIALOG the record is not stored yet and comes with the message. Messages
    // before that, or after WM_DESTROY, find none and get the default handling.
    SoundRecord *record = message == WM_INITDIALOG ? (SoundRecord *)lParam : RecordOf(dialog);
    if (!record)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)record);
        record->player.window = dialog;
        CreateButtonBitmaps(dialog);
        InitDialog(dialog, record);
        // Posted, so that SND_OpenPlayer has shown the window and counted the devices before
        // SND_Play looks at the count.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SND_PLAY, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, IDC_SND_PLAY));
        /* The focus on Play, not on the bar (whose focus mark would stay
         * behind where the thumb was). */
        SetFocus(GetDlgItem(dialog, IDC_SND_PLAY));
        return FALSE;
    case WM_COMMAND:
        OnCommand(dialog, record, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_HSCROLL:
        if ((HWND)lParam == record->player.positionBar && !record->player.settingUp)
            OnScroll(record, LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        if (wParam == POSITION_TIMER)
            SND_UpdatePosition(record);
        return TRUE;
    case PM_SOUND_DONE:
        OnDone(record);
        return TRUE;
    case WM_DRAWITEM:
        DrawButton((const DRAWITEMSTRUCT *)lParam);
        return TRUE;
    case WM_INITMENU:
        WMENU_BuildWindowList(dialog, GetSubMenu((HMENU)wParam, 2), 0);
        return FALSE;
    case WM_SETCURSOR:
        AUX_OnSetCursor(dialog, lParam);
        return FALSE;
    case WM_ENABLE:
        if (wParam && !IsWindowEnabled(dialog))
            GWC_ActivateEnabledWindow(dialog);
        return FALSE;
    case WM_QUERYDRAGICON:
        return (INT_PTR)LoadIconA(gApp.instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    case WM_CLOSE:
        GWC_ReturnActivation(dialog);
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the record is freed, so that messages still to come do not reach freed
        // memory.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        DestroyPlayer(record);
        return TRUE;
    }
    return FALSE;
}

int SND_OpenPlayer(SoundRecord *record, const char *url)
{
    // Falls back to the running program's own module when no instance is set.
    HINSTANCE instance = gApp.instance ? gApp.instance : GetModuleHandleA(0);
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_SOUND_PLAYER),
                                     gApp.hiddenWindow, SND_PlayerDlgProc, (LPARAM)record);
    if (!dialog) {
        GWC_ReportError(record->owner, IDS_CANNOT_CREATE_DIALOG, "Sound Player", 0);
        return 0;
    }
    AUX_PlaceBesideTopFrame(dialog);
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APPLICATION_ICON));
    SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)icon);
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, (LPARAM)icon);
    SetWindowTextA(dialog, STR_ShortenURL(url));
    ShowWindow(dialog, SW_SHOW);
    // SND_Play refuses to start while this count is 0.
    sDeviceCount = gSoundDevice.getNumDevs();
    if (!sReported && sDeviceCount == 0) {
        ERR_Report(record->errorWindow, IDS_SOUND_NO_DEVICE, 0, 0);
        sReported = 1;
    } else if (record->player.settingUp) {
        /* Every player that cannot play says so, not only the first. */
        WindowRecord *target = record->errorWindow;
        if (!target && WIN_IsListed(record->owner))
            target = record->owner;
        ERR_Report(target, IDS_SOUND_NO_MEMORY, 0, 0);
    }
    // A player that cannot play also counts as opened: its window holds the record now and frees
    // it on closing.
    return 1;
}
