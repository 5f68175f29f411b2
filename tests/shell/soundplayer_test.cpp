/* The sound player: its arithmetic, and the player playing the files that
 * Python's writers made (tests/media/make_sounds.py) into the PulseAudio
 * null sink that the test run starts (tests/servers/pulseaudio.sh): playing
 * in real time to the end, pause, stop, the bar, two players at once; and
 * the messages without a device. */
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../media/picture_files.h"
#include "../net/alloc_counter.h"
#include "core/atom.h"
#include "core/error.h"
#include "core/window.h"
#include "lumeret_ids.h"
#include "media/soundfile.h"
#include "net/request.h"
#include "net/stream.h"
#include "shell/globhist.h"
#include "shell/sound.h"
#include "shell/soundplayer.h"
#include "shell_fixture.h"

namespace {

std::string SoundDir()
{
    // The Z: prefix makes a Windows path of a Unix directory, as Wine maps that drive to the root.
    // Without the variable the sounds are looked for below the current directory.
    const char *dir = getenv("TEST_BINARY_DIR");
    return std::string("Z:") + (dir ? dir : ".") + "/media_sounds/";
}

std::string PathOf(const std::string &name, const std::string &kind)
{
    return SoundDir() + name + "." + kind;
}

TEST(SoundPlayerArithmetic, LengthAndStartByte)
{
    // The length is bytes * 10 / (channels * bytes per sample * rate), rounded down: 80000 * 10 /
    // 8000 gives 100 tenths. A zero in the divisor gives 0. For 0xFFFFFFFF bytes the product with
    // 10 no longer fits 32 bits, so it needs a wider type to arrive at 21474836.
    EXPECT_EQ(100u, SND_LengthTenths(80000, 1, 1, 8000));      // 10.0 seconds
    EXPECT_EQ(10u, SND_LengthTenths(44100 * 4, 2, 2, 44100));  // 1.0 seconds
    EXPECT_EQ(0u, SND_LengthTenths(400, 1, 1, 8000));          // under 0.1 s
    EXPECT_EQ(0u, SND_LengthTenths(400, 1, 0, 8000));
    EXPECT_EQ(0u, SND_LengthTenths(400, 1, 1, 0));
    EXPECT_EQ(21474836u, SND_LengthTenths(0xFFFFFFFFu, 2, 1, 1000));  // no overflow

    // The start is loaded * position / length, rounded down to a multiple of align: 44100 * 1 / 10
    // is 4410, and with an align of 4 that becomes 4408. A length of 0 gives 0. The last row fails
    // if the product is formed in 32 bits.
    struct { uint32_t loaded, position, length, align, start; } starts[] = {
        {8000, 5, 10, 1, 4000},  {8001, 10, 10, 4, 8000},  {1003, 7, 7, 2, 1002},
        {1000, 3, 0, 4, 0},      {44100, 1, 10, 4, 4408},  {10, 1, 3, 6, 0},
        {0xFFFFFFF0u, 99, 100, 4, 4252017604u},
    };
    for (auto &s : starts) {
        uint32_t start = SND_StartByte(s.loaded, s.position, s.length, s.align);
        EXPECT_EQ(s.start, start) << s.loaded << " at " << s.position << "/" << s.length;
        // Playing must begin on a whole sample frame; from inside one, the bytes of samples and
        // channels would be paired wrongly.
        EXPECT_EQ(0u, start % s.align);
        EXPECT_LE(start, s.loaded);
    }
}

// --- The player.

std::string TextOf(HWND window)
{
    // Texts longer than 255 characters are cut. ErrorsOf reads through here too, so a message far
    // down a long report would not be found.
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ErrorsOf(WindowRecord *record)
{
    // A missing record or a window that was never opened counts as no errors, which lets tests
    // compare with "" directly.
    if (!record || !record->errorsWindow)
        return "";
    return TextOf(GetDlgItem(record->errorsWindow, IDC_ERRORS_TEXT));
}

/* The global history holds the address, with room in its text pool for
 * the visits a test records (which the allocation counts must not see). */
void PrimeHistory(const char *address)
{
    // This has to run before ALLOC_Start. The long titles make the pool grow now, and growth
    // during the counted part would look like a leak.
    std::string title(4000, 't');
    for (int i = 0; i < 8; i++)
        GH_AddVisit(address, title.c_str(), 0);
    GH_AddVisit(address, 0, 0);
}

/* A heap copy the counting allocator sees (strdup's block it would not). */
char *Copy(const std::string &text)
{
    char *copy = (char *)malloc(text.size() + 1);
    memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

/* Opens a sound the way a load of a local file does: the presenter, then
 * the end of the (empty) body. */
SoundRecord *Present(WindowRecord *window, const std::string &name)
{
    std::string path = PathOf(name, "au");
    std::string url = "file:///" + name + ".au";
    Request *request = REQ_New();
    request->address = URLREC_New(url.c_str());
    request->localFile = Copy(path);
    Stream *stream = SND_Present(window, request, 0, ATOM_For("audio/basic"), 0, 0);
    // The presenter returns null when it refuses the sound. Otherwise freeing the stream is what
    // tells it that the load has ended.
    if (stream)
        stream->cls->free(stream);
    // The address is freed here and the field cleared, so that the request holds no dangling
    // pointer when REQ_Free receives it.
    URLREC_Free(request->address);
    request->address = 0;
    REQ_Free(request);
    uintptr_t data = 0;
    // The record is looked up by its URL, as the presenter hands back only a stream. A sound that
    // was refused is not in the list and gives null, which the tests for failures rely on.
    if (!gSoundList || HLIST_Find(gSoundList, url.c_str(), 0, &data) < 0)
        return 0;
    return (SoundRecord *)data;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The owner is a member of the test object and not a window made by WIN_New, so it is
        // zeroed and linked into the global list by hand. TearDown must take it out again, or the
        // list would point into a destroyed object.
        memset(&owner, 0, sizeof owner);
        owner.type = WINDOW_BROWSER;
        owner.next = gWindowList;   // a listed window without windows
        gWindowList = &owner;
    }
    void TearDown() override
    {
        // The players are closed while the device table they were opened with is still in place.
        // In the other order the made-up handle of FakeDevice would be passed to the real sound
        // functions.
        SND_CloseAll();
        gSoundDevice = saved;
        if (owner.errorsWindow)
            DestroyWindow(owner.errorsWindow);
        // Walks the links themselves rather than the records, so that the owner can be taken out
        // wherever it stands, also when other windows were listed in front of it.
        for (WindowRecord **w = &gWindowList; *w; w = &(*w)->next)
            if (*w == &owner) {
                *w = owner.next;
                break;
            }
    }
    // The bar counts in tenths of a second, like SND_LengthTenths, so a sound of one second ends
    // at 10.
    uint32_t Bar(SoundRecord *r) { return (uint32_t)GetScrollPos(r->player.positionBar, SB_CTL); }
    void Click(SoundRecord *r, int id)
    {
        // Sent and not posted: the command has been carried out when Click returns, and the tests
        // can look at the player's state at once.
        SendMessageA(r->player.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     (LPARAM)GetDlgItem(r->player.window, id));
    }
    /* Pumps until the player has closed its device, at most ms. */
    int WaitForEnd(SoundRecord *r, int ms)
    {
        // Returns the milliseconds that passed. After a timeout the device is still open, so a
        // caller that needs the end to have come must check the device or the bar as well.
        DWORD start = GetTickCount();
        while (r->player.device && (int)(GetTickCount() - start) < ms)
            TEST_PumpMessages(10);
        return (int)(GetTickCount() - start);
    }
    WindowRecord owner;
    // Taken when the test object is built, before a test can install its own device, so TearDown
    // restores the real one.
    SoundDevice saved = gSoundDevice;
};

TEST_F(SoundPlayerTest, PlaysToItsEndInRealTimeAndPlaysAgainFromTheStart)
{
    ASSERT_GT(gSoundDevice.getNumDevs(), 0u) << "no sound device: is the PulseAudio fixture running?";
    SoundRecord *r = Present(&owner, "play_1s");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("1.0 seconds", TextOf(GetDlgItem(r->player.window, IDC_SND_LENGTH)));
    EXPECT_EQ("file:///play_1s.au", TextOf(r->player.window));
    EXPECT_TRUE(SND_IsSoundWindow(r->player.window));
    // An argument of 1 starts the walk through the sound windows and 0 goes on with it; null marks
    // the end, here after the only player.
    EXPECT_EQ(r->player.window, SND_NextWindow(1));
    EXPECT_EQ(nullptr, SND_NextWindow(0));

    TEST_PumpMessages(50);   // the player starts playing as soon as it opens
    ASSERT_TRUE(r->player.device) << ErrorsOf(r->errorWindow);
    TEST_PumpMessages(450);
    uint32_t middle = Bar(r);
    // About half a second has passed, so the bar should stand near 5. The wide limits leave room
    // for a slow start of the device and for the steps in which it reports its position.
    EXPECT_GE(middle, 2u);
    EXPECT_LE(middle, 7u);
    int elapsed = WaitForEnd(r, 3000);
    EXPECT_EQ(nullptr, r->player.device);
    // The 500 ms already pumped above are added to the time waited. A sound of 1000 ms may seem up
    // to 100 ms short, no more.
    EXPECT_GE(elapsed + 500, 900) << "played faster than real time";
    EXPECT_EQ(10u, Bar(r));
    EXPECT_EQ("1.0 second", TextOf(r->player.positionText));

    Click(r, IDC_SND_PLAY);   // from the end: from the start again
    TEST_PumpMessages(150);
    EXPECT_TRUE(r->player.device);
    EXPECT_LE(Bar(r), 3u);
    EXPECT_EQ("", ErrorsOf(r->errorWindow));
    // an open sound is brought forward instead of being loaded again
    EXPECT_EQ(1, SND_ActivateForURL("file:///play_1s.au"));
    EXPECT_EQ(0, SND_ActivateForURL("file:///other.au"));
}

TEST_F(SoundPlayerTest, PauseKeepsThePlaceAndStopGoesBackToTheStart)
{
    SoundRecord *r = Present(&owner, "play_1s");
    ASSERT_NE(nullptr, r);
    Click(r, IDC_SND_STOP);   // before the posted play: stop first...
    TEST_PumpMessages(30);                  // ...then the play arrives and plays
    ASSERT_TRUE(r->player.device) << ErrorsOf(r->errorWindow);
    TEST_PumpMessages(400);
    Click(r, IDC_SND_PAUSE);
    EXPECT_EQ(nullptr, r->player.device);
    EXPECT_TRUE(r->player.paused);
    // The place is read after the device was closed, so it is what the player itself remembers,
    // and the second Pause must start from exactly this value.
    uint32_t place = Bar(r);
    EXPECT_GE(place, 2u);
    TEST_PumpMessages(600);                 // paused: nothing moves, nothing ends
    EXPECT_EQ(place, Bar(r));
    EXPECT_EQ(nullptr, r->player.device);
    Click(r, IDC_SND_PAUSE);   // again: plays on from the same place
    ASSERT_TRUE(r->player.device);
    EXPECT_EQ(place, r->player.startPosition);
    TEST_PumpMessages(150);
    EXPECT_GE(Bar(r), place);
    Click(r, IDC_SND_STOP);
    EXPECT_EQ(nullptr, r->player.device);
    EXPECT_EQ(0u, Bar(r));
    EXPECT_EQ("0.0 second", TextOf(r->player.positionText));
    // Stopping makes the device report a completion that is still in the queue. Taken for a
    // natural end, it would move the bar to 10.
    TEST_PumpMessages(300);                 // the completion the stop caused changes nothing
    EXPECT_EQ(0u, Bar(r));
    Click(r, IDC_SND_PAUSE);   // at 0.0 seconds Pause does nothing
    EXPECT_EQ(nullptr, r->player.device);
    Click(r, IDC_SND_STOP);    // stop while idle: only the display
    Click(r, IDC_SND_PLAY);
    EXPECT_TRUE(r->player.device);
    WaitForEnd(r, 3000);       // and the next playing ends normally
    EXPECT_EQ(10u, Bar(r));
}

TEST_F(SoundPlayerTest, TwoPlayersEachStopAtTheirOwnEndAndAShortSoundPlays)
{
    SoundRecord *half = Present(&owner, "play_half");
    SoundRecord *whole = Present(&owner, "play_1s");
    SoundRecord *shortest = Present(&owner, "play_short");
    ASSERT_TRUE(half && whole && shortest);
    EXPECT_EQ("0.0 seconds", TextOf(GetDlgItem(shortest->player.window, IDC_SND_LENGTH)));
    // each ends at its own end: the half second first, its bar at its end
    auto ended = [this](SoundRecord *r, uint32_t bar) { return !r->player.device && Bar(r) == bar; };
    // A closed device alone does not prove an end, since a player whose posted play has not yet
    // arrived has none either. The bar must also stand at the sound's length, 5 or 10 tenths. A
    // time of 0 means that the end has not been seen.
    DWORD start = GetTickCount(), halfAt = 0, wholeAt = 0;
    while ((!halfAt || !wholeAt) && GetTickCount() - start < 8000) {
        TEST_PumpMessages(10);
        if (!halfAt && ended(half, 5u))
            halfAt = GetTickCount();
        if (!wholeAt && ended(whole, 10u))
            wholeAt = GetTickCount();
    }
    EXPECT_TRUE(halfAt && wholeAt) << "half " << Bar(half) << ", whole " << Bar(whole);
    // Both ends may be noticed in the same round of the loop, so equal times are accepted.
    EXPECT_LE(halfAt, wholeAt);
    EXPECT_EQ(nullptr, shortest->player.device);
    std::vector<HWND> listed;
    // The windows come in the order in which their sounds were opened, whether or not they have
    // finished playing.
    for (HWND h = SND_NextWindow(1); h; h = SND_NextWindow(0))
        listed.push_back(h);
    EXPECT_EQ((std::vector<HWND>{half->player.window, whole->player.window,
                                 shortest->player.window}),
              listed);
}

TEST_F(SoundPlayerTest, ClosingAPlayerFreesItsRecordAndKeepsTheUsersFile)
{
    PrimeHistory("file:///play_half.au");
    ALLOC_Start();
    SoundRecord *r = Present(&owner, "play_half");
    ASSERT_NE(nullptr, r);
    TEST_PumpMessages(100);
    // The handle is copied because closing frees the record; from the next line on, r must not be
    // used.
    HWND player = r->player.window;
    SendMessageA(player, WM_COMMAND, CMD_CLOSE, 0);
    TEST_PumpMessages(50);
    EXPECT_FALSE(IsWindow(player));
    EXPECT_EQ(0, HLIST_Count(gSoundList));
    EXPECT_EQ(0, SND_ActivateForURL("file:///play_half.au"));
    // Closing all sounds when none is left must be harmless, and it comes before the count so that
    // whatever is still live afterwards is a leak.
    SND_CloseAll();
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
    std::ifstream kept(PathOf("play_half", "au"));
    EXPECT_TRUE(kept.good());
}

TEST_F(SoundPlayerTest, SaveAsCopiesTheFileAndReportsAFailedCopy)
{
    SoundRecord *r = Present(&owner, "play_short");
    ASSERT_NE(nullptr, r);
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    char path[MAX_PATH + 1];
    snprintf(path, sizeof path, "%ssaved_tune.au", dir);
    // The path is a buffer that SND_SaveTo may extend, so it must be writable and have room. The
    // name without an extension further down shows this: "tune" is reported as "tune.AU".
    ASSERT_EQ(1, SND_SaveTo(r, path, 1));   // has ".au": nothing appended
    EXPECT_STREQ((std::string(dir) + "saved_tune.au").c_str(), path);
    EXPECT_EQ(ReadWholeFile(PathOf("play_short", "au")), ReadWholeFile(path));
    DeleteFileA(path);
    // The directory does not exist, so the copy cannot be created and the save has to return 0
    // with a report.
    snprintf(path, sizeof path, "%snot-a-directory\\tune", dir);
    EXPECT_EQ(0, SND_SaveTo(r, path, 1));
    EXPECT_NE(std::string::npos, ErrorsOf(r->errorWindow).find("Unable to save"));
    EXPECT_NE(std::string::npos, ErrorsOf(r->errorWindow).find("tune.AU"));
}

TEST_F(SoundPlayerTest, SaveAsOntoTheSoundsOwnFileLeavesItWhole)
{
    std::string tune = ReadWholeFile(PathOf("play_short", "au"));
    ASSERT_FALSE(tune.empty());
    std::string own = PathOf("play_self", "au");
    {
        // Works on a copy of its own, so a failure cannot spoil the file other tests play. The
        // inner block closes the stream, and with it writes out all data, before the player opens
        // the file.
        std::ofstream out(own, std::ios::binary);
        out << tune;
    }
    SoundRecord *r = Present(&owner, "play_self");
    ASSERT_NE(nullptr, r);
    std::string backslashed = own;
    for (char &c : backslashed)
        if (c == '/')
            c = '\\';
    char upper[MAX_PATH + 1];
    snprintf(upper, sizeof upper, "%s", own.c_str());
    CharUpperA(upper);
    // Three spellings of one file: as it was opened, in capitals, and with the "\\?\" prefix,
    // which requires backslashes. A comparison of the strings would recognise only the first, and
    // copying a file over itself could leave it empty.
    for (std::string spelt : {own, std::string(upper), "\\\\?\\" + backslashed}) {
        SCOPED_TRACE(spelt);
        char path[MAX_PATH + 1];
        snprintf(path, sizeof path, "%s", spelt.c_str());
        EXPECT_EQ(1, SND_SaveTo(r, path, 1));
        // Compared inside EXPECT_TRUE so that a failure prints the size and not the raw bytes of
        // the sound.
        EXPECT_TRUE(tune == ReadWholeFile(own)) << ReadWholeFile(own).size() << " bytes";
    }
    EXPECT_EQ("", ErrorsOf(r->errorWindow));
    SND_CloseAll();
    DeleteFileA(own.c_str());
}

// --- The player's states with a device of the test's own.

struct FakeDevice {
    // The log of the calls that matter for the order of things. Prepare, Unprepare and the queries
    // succeed without an entry, so expected lists must leave them out.
    static std::vector<std::string> calls;
    static UINT devices;
    static MMRESULT openResult;
    static HWND player;
    static DWORD playedBytes;
    static UINT WINAPI NumDevs(void) { return devices; }
    static MMRESULT WINAPI Caps(UINT_PTR, LPWAVEOUTCAPSA caps, UINT)
    {
        memset(caps, 0, sizeof *caps);
        caps->dwFormats = WAVE_FORMAT_1M08;
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Open(LPHWAVEOUT out, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR instance,
                                DWORD)
    {
        calls.push_back("open");
        // Only a successful open gives out a handle and notes the player's window, which arrives
        // as the callback instance. The handle just has to be non-null, because the tests take a
        // set device to mean playing.
        if (openResult == MMSYSERR_NOERROR) {
            *out = (HWAVEOUT)0x1234;
            player = (HWND)instance;
        }
        return openResult;
    }
    static MMRESULT WINAPI Prepare(HWAVEOUT, LPWAVEHDR, UINT) { return MMSYSERR_NOERROR; }
    static MMRESULT WINAPI Write(HWAVEOUT, LPWAVEHDR h, UINT)
    {
        // Nothing is played and no completion follows by itself; a test that wants the sound to
        // end must post the message.
        calls.push_back("write " + std::to_string(h->dwBufferLength));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Reset(HWAVEOUT)
    {
        calls.push_back("reset");
        // Posted and not sent, so it reaches the player after the stop is over, possibly when a
        // new device is already open.
        PostMessageA(player, PM_SOUND_DONE, 0, 0);   // what a real device does
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Unprepare(HWAVEOUT, LPWAVEHDR, UINT) { return MMSYSERR_NOERROR; }
    static MMRESULT WINAPI Close(HWAVEOUT)
    {
        calls.push_back("close");
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Position(HWAVEOUT, LPMMTIME t, UINT)
    {
        // Answers in bytes whatever unit was asked for, so the player has to look at wType.
        t->wType = TIME_BYTES;
        t->u.cb = playedBytes;
        return MMSYSERR_NOERROR;
    }
    static void Install()
    {
        // The members are static and outlive a test, so they are reset here. The functions in the
        // table below must stand in the order of the members of SoundDevice.
        calls.clear();
        devices = 1;
        openResult = MMSYSERR_NOERROR;
        playedBytes = 0;
        gSoundDevice = {NumDevs, Caps, Open, Prepare, Write, Reset, Unprepare, Close, Position};
    }
};
std::vector<std::string> FakeDevice::calls;
UINT FakeDevice::devices;
MMRESULT FakeDevice::openResult;
HWND FakeDevice::player;
DWORD FakeDevice::playedBytes;

TEST_F(SoundPlayerTest, ScrollingWhilePlayingOrPausedAndTheWrittenRange)
{
    FakeDevice::Install();
    SoundRecord *r = Present(&owner, "play_1s");   // 8000 bytes, 1.0 s
    ASSERT_NE(nullptr, r);
    TEST_PumpMessages(30);
    EXPECT_EQ((std::vector<std::string>{"open", "write 8000"}), FakeDevice::calls);
    FakeDevice::playedBytes = 2400;   // 0.3 s
    // Sends the timer message directly, so the display is updated now and the test need not wait
    // for a real tick. At 8000 bytes a second, 2400 bytes are 0.3 seconds.
    SendMessageA(r->player.window, WM_TIMER, 1, 0);
    EXPECT_EQ(3u, Bar(r));
    EXPECT_EQ("0.3 second", TextOf(r->player.positionText));
    // A newly opened device counts from zero again. With the old value, a timer tick after the
    // restart would add 0.3 seconds to the new start position.
    FakeDevice::playedBytes = 0;

    // dragging while playing stops; the end of the drag plays from there
    HWND bar = r->player.positionBar;
    FakeDevice::calls.clear();
    SendMessageA(r->player.window, WM_HSCROLL, SB_PAGERIGHT, (LPARAM)bar);
    EXPECT_EQ(nullptr, r->player.device);
    EXPECT_EQ(10u, Bar(r));   // 0.3 + 1.0 held at the length
    // Each line step is a tenth of a second, so two of them take the bar from 10 to 8. The end of
    // the drag then plays from byte 8000 * 8 / 10 = 6400, which leaves the 1600 bytes seen in the
    // log.
    SendMessageA(r->player.window, WM_HSCROLL, SB_LINELEFT, (LPARAM)bar);
    SendMessageA(r->player.window, WM_HSCROLL, SB_LINELEFT, (LPARAM)bar);
    SendMessageA(r->player.window, WM_HSCROLL, SB_ENDSCROLL, (LPARAM)bar);
    EXPECT_EQ((std::vector<std::string>{"reset", "close", "open", "write 1600"}), FakeDevice::calls);
    // The message left over from the reset arrives while the new device is open. The new buffer
    // does not carry WHDR_DONE, and the player must go on.
    TEST_PumpMessages(30);   // the completion of the stop is ignored
    EXPECT_TRUE(r->player.device);
    EXPECT_EQ(8u, Bar(r));

    // moved while paused: the next Pause plays
    Click(r, IDC_SND_PAUSE);
    EXPECT_TRUE(r->player.paused);
    // Moves the bar from 8 to 7. The end of a drag made while paused starts nothing; it exchanges
    // paused for resumePending, and the next Pause plays from byte 5600, leaving 2400.
    SendMessageA(r->player.window, WM_HSCROLL, SB_LINELEFT, (LPARAM)bar);
    SendMessageA(r->player.window, WM_HSCROLL, SB_ENDSCROLL, (LPARAM)bar);
    EXPECT_FALSE(r->player.paused);
    EXPECT_TRUE(r->player.resumePending);
    FakeDevice::calls.clear();
    Click(r, IDC_SND_PAUSE);
    EXPECT_EQ((std::vector<std::string>{"open", "write 2400"}), FakeDevice::calls);

    // the device's own completion ends the playing at the length
    r->player.header->dwFlags |= WHDR_DONE;
    // The same message as the stale one above, but now the buffer is marked as done, so it counts
    // as the real end. The bar goes to the full length although the device still reports 0 bytes
    // played.
    PostMessageA(r->player.window, PM_SOUND_DONE, 0, 0);
    TEST_PumpMessages(30);
    EXPECT_EQ(nullptr, r->player.device);
    EXPECT_EQ(10u, Bar(r));
}

TEST_F(SoundPlayerTest, NoDeviceAndABusyDeviceAreClearMessages)
{
    FakeDevice::Install();
    FakeDevice::devices = 0;
    // With no device the sound is refused altogether: there is no record, and the message goes to
    // the window that asked for it.
    EXPECT_EQ(nullptr, Present(&owner, "play_half"));
    EXPECT_NE(std::string::npos, ErrorsOf(&owner).find("There is no sound device in the system."));

    FakeDevice::devices = 1;
    FakeDevice::openResult = MMSYSERR_ALLOCATED;
    // A busy device is a different matter: the player opens, only its playing fails, and Play can
    // be tried again once the device is free.
    SoundRecord *r = Present(&owner, "play_half");
    ASSERT_NE(nullptr, r);
    TEST_PumpMessages(30);
    EXPECT_EQ(nullptr, r->player.device);
    EXPECT_NE(std::string::npos, ErrorsOf(r->errorWindow).find("The sound device is currently busy."));
    FakeDevice::openResult = MMSYSERR_NOERROR;
    Click(r, IDC_SND_PLAY);
    EXPECT_TRUE(r->player.device);
}

TEST_F(SoundPlayerTest, ACorruptFileIsReportedAndLeavesNothingBehind)
{
    std::string path = PathOf("au_encoding_4", "au");
    auto present = [&]() {
        Request *request = REQ_New();
        request->address = URLREC_New("file:///bad.au");
        request->localFile = Copy(path);
        Stream *stream = SND_Present(&owner, request, 0, ATOM_For("audio/basic"), 0, 0);
        if (stream)
            stream->cls->free(stream);
        URLREC_Free(request->address);
        request->address = 0;
        REQ_Free(request);
        // The text must be read before the errors window is destroyed below. Clearing the field
        // then lets the next round start without a dead handle and without the old message.
        std::string errors = ErrorsOf(&owner);
        SND_CloseAll();
        DestroyWindow(owner.errorsWindow);
        owner.errorsWindow = 0;
        return errors;
    };
    PrimeHistory("file:///bad.au");
    present();   // once first: what the program makes once per run
    ALLOC_Start();
    EXPECT_NE(std::string::npos,
              present().find("This sound file is corrupt or has unrecognized format."));
    // Covers the whole path of a refused file: request, address, copied path, stream and report
    // must all be released again.
    EXPECT_EQ(0, ALLOC_Live());
    EXPECT_EQ(0, ALLOC_DoubleFrees());
    ALLOC_Stop();
    std::ifstream kept(path);
    EXPECT_TRUE(kept.good());   // the user's own file stays
}

}  // namespace
