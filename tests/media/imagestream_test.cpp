/* The GIF and JPEG streams as the converter registry makes them: the
 * hand-over to the record, and how a stream's end decides the record's
 * state. */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/app.h"
#include "core/prefs.h"
#include "core/window.h"
#include "gif_writer.h"
#include "media/gif.h"
#include "media/imagecache.h"
#include "media/imgdisplay.h"
#include "media/jpeg.h"
#include "display_fixture.h"
#include "media_fixture.h"
#include "net/alloc_counter.h"
#include "net/converter.h"
#include "net/request.h"
#include "net/stream.h"
#include "picture_files.h"

namespace {

// Feeds GIF and JPEG data through the streams made for a request and checks what arrives in the
// cached image record. A test makes the record and the request, opens the stream, writes blocks
// until one is refused and then ends the stream once, by free or by abort. END_FREE selects free;
// another value is the code passed to abort. The record's flags, bits and ready rows are then
// compared with what that ending should leave, and allocations are counted to show that the
// streams release their memory.
enum { END_FREE = 1 };

class ImageStreams : public ImageStreamFixture {
protected:
    /* Writes the data in blocks, then ends the stream (END_FREE) or aborts
     * it with the code; the writes' answers are kept. */
    std::vector<int> Feed(Stream *stream, const std::string &data, int blockSize, int end)
    {
        std::vector<int> answers;
        // Each block is a copy because write takes a pointer to writable data. An answer of 0
        // means that the stream wants no more, so the loop ends there.
        for (std::string block : SplitData(data, blockSize)) {
            int answer = stream->cls->write(stream, &block[0], (int)block.size());
            answers.push_back(answer);
            if (!answer)
                break;
        }
        // Either call ends the stream's life, so the pointer must not be used afterwards.
        if (end == END_FREE)
            stream->cls->free(stream);
        else
            stream->cls->abort(stream, end);
        return answers;
    }
};

// The expected record contents: the buffer as the decoder lays it out, bottom row first, with rows
// padded to a multiple of 4 bytes (width 7 takes 8). The file has to be one that decodes.
std::vector<uint8_t> GifPixels(const std::string &file)
{
    int width, height, transparent;
    uint8_t table[256][4];
    uint8_t *pixels = GIF_DecodeMemory((const uint8_t *)file.data(), (int)file.size(), &width,
                                       &height, table, &transparent);
    std::vector<uint8_t> copy(pixels, pixels + (size_t)((width + 3) & ~3) * height);
    free(pixels);
    return copy;
}

// A record without bits gives an empty vector, so a comparison fails cleanly instead of reading
// through null.
std::vector<uint8_t> Bits(const ImageInfo *r, size_t bytes)
{
    return r->bits ? std::vector<uint8_t>(r->bits, r->bits + bytes) : std::vector<uint8_t>();
}

}  // namespace

TEST_F(ImageStreams, PicturesReachTheirRecords)
{
    for (int progressive : {0, 1}) {
        SCOPED_TRACE(progressive ? "progressive" : "at the end");
        // Set before the stream is opened, so that the whole picture is handled in one mode.
        gPrefs.Display_Images_Progressively = progressive;
        std::string gif = ReadPicture("noise-interlaced.gif");
        ImageInfo *record = CachedRecord("http://h/noise.gif");
        record->flags = IMG_NOT_LOADED | IMG_LOADING;  /* as the loader leaves it */
        Request *request = ImageRequest("http://h/noise.gif");
        Stream *stream = Open(request, "image/gif");
        ASSERT_NE(nullptr, stream);
        EXPECT_STREQ("GIF", stream->cls->name);
        EXPECT_EQ(0, stream->cls->putString(stream, "x"));
        Feed(stream, gif, 500, END_FREE);
        // The stream clears IMG_NOT_LOADED but leaves IMG_LOADING as it found it.
        EXPECT_EQ((uint32_t)IMG_LOADING, record->flags);
        EXPECT_EQ(NOISE_SIZE, record->width);
        EXPECT_NE(nullptr, record->palette);
        EXPECT_EQ(GifPixels(gif), Bits(record, (size_t)NOISE_SIZE * NOISE_SIZE));
        // The ready row and the header are checked only where rows are shown as they arrive.
        if (progressive) {
            EXPECT_EQ(NOISE_SIZE, record->readyRow);
            EXPECT_NE(nullptr, record->header);
        }

        std::string jpeg = ReadPicture("progressive.jpg");
        ImageInfo *photo = CachedRecord("http://h/p.jpg");
        Request *jpegRequest = ImageRequest("http://h/p.jpg");
        stream = Open(jpegRequest, "image/jpeg");
        ASSERT_NE(nullptr, stream);
        EXPECT_STREQ("JPEG", stream->cls->name);
        Feed(stream, jpeg, 64, END_FREE);
        // Unlike the GIF, whose record gets a palette, the JPEG is handed over in display format:
        // 48 pixels of 3 bytes make 144 bytes a row, for 32 rows.
        EXPECT_EQ((uint32_t)IMG_DISPLAY_FORMAT, photo->flags);
        EXPECT_EQ(48, photo->width);
        EXPECT_EQ(-1, photo->transparent);
        int w, h;
        uint8_t *expected = JPG_DecodeMemoryTrue((const uint8_t *)jpeg.data(), (int)jpeg.size(), &w, &h);
        EXPECT_EQ(std::vector<uint8_t>(expected, expected + 144 * 32), Bits(photo, 144 * 32));
        free(expected);
        FreeImageRequest(request);
        FreeImageRequest(jpegRequest);
        // The second round uses the same addresses and must start with new records.
        IMG_FreeAll();
    }
}

TEST_F(ImageStreams, HowTheEndDecidesTheRecord)
{
    GifPlan plan;
    plan.width = 8;
    plan.height = 16;
    plan.globalColors = GifPalette(256);
    plan.subBlock = 8;
    // The 128 indices all differ, so each pixel takes one 9-bit code. With clear and end that is
    // 147 bytes in 19 sub-blocks. Cutting 60 bytes from the file leaves 96 of them, or 85 whole
    // codes: the clear and 84 pixels, ten full rows of 16.
    for (int i = 0; i < 8 * 16; i++)
        plan.pixels.push_back((uint8_t)(i * 7));
    const std::string gif = GifFile(plan);
    const std::string jpeg = ReadPicture("baseline.jpg");
    const std::string cutGif = gif.substr(0, gif.size() - 60);    /* in the image data */
    const std::string cutJpeg = jpeg.substr(0, jpeg.size() - 20); /* in the last rows */
    struct Case {
        const char *name;
        const char *type;
        std::string data;
        int end;
        int progressive;
        uint32_t flags;
        bool bits;
    };
    // The rule behind the rows: free keeps whatever was decoded, provided the header was good.
    // Cancelling keeps rows already shown and marks them partial, or else returns the record to
    // not loaded. Aborting with 0 is a failure, which drops even rows already shown and marks the
    // record broken. The GIF cut at 40 bytes ends within its colour table, before any pixels.
    const Case cases[] = {
        {"GIF complete", "image/gif", gif, END_FREE, 1, 0, true},
        {"GIF cut, ended", "image/gif", cutGif, END_FREE, 1, 0, true},
        {"GIF cut, ended, not progressive", "image/gif", cutGif, END_FREE, 0, 0, true},
        {"GIF interrupted after rows", "image/gif", cutGif, STREAM_CANCELLED, 1, IMG_PARTIAL, true},
        {"GIF interrupted, not progressive", "image/gif", cutGif, STREAM_CANCELLED, 0, IMG_NOT_LOADED, false},
        {"GIF interrupted before rows", "image/gif", gif.substr(0, 40), STREAM_CANCELLED, 1, IMG_NOT_LOADED, false},
        {"GIF failed after rows", "image/gif", cutGif, 0, 1, IMG_BROKEN, false},
        {"GIF cut in its header", "image/gif", gif.substr(0, 10), END_FREE, 1, IMG_BROKEN, false},
        {"not a GIF", "image/gif", "GIF11a" + gif.substr(6), END_FREE, 1, IMG_BROKEN, false},
        {"JPEG complete", "image/jpeg", jpeg, END_FREE, 1, IMG_DISPLAY_FORMAT, true},
        {"JPEG cut, ended", "image/jpeg", cutJpeg, END_FREE, 1, IMG_DISPLAY_FORMAT, true},
        {"JPEG interrupted after rows", "image/jpeg", cutJpeg, STREAM_CANCELLED, 1, IMG_DISPLAY_FORMAT | IMG_PARTIAL, true},
        {"JPEG interrupted in its scan", "image/jpeg", jpeg.substr(0, 300), STREAM_CANCELLED, 1, IMG_NOT_LOADED, false},
        {"JPEG interrupted before rows", "image/jpeg", jpeg.substr(0, 100), STREAM_CANCELLED, 1, IMG_NOT_LOADED, false},
        {"JPEG failed", "image/jpeg", cutJpeg, 0, 1, IMG_BROKEN, false},
        {"not a JPEG", "image/jpeg", "GIF89a" + jpeg, END_FREE, 1, IMG_BROKEN, false},
    };
    Request *request = ImageRequest("http://h/end");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gPrefs.Display_Images_Progressively = c.progressive;
        ImageInfo *record = CachedRecord("http://h/end");
        record->flags = IMG_NOT_LOADED;
        std::vector<std::string> blocks = SplitData(c.data, 16);
        std::vector<int> answers;
        // Reserved in advance because a growing vector would allocate while the counter is
        // running.
        answers.reserve(blocks.size());
        ALLOC_Start();  /* the test's own containers are made already */
        Stream *stream = Open(request, c.type);
        ASSERT_NE(nullptr, stream);
        for (std::string &block : blocks) {
            answers.push_back(stream->cls->write(stream, &block[0], (int)block.size()));
            if (!answers.back())
                break;
        }
        // Checked before the stream ends, since it is about rows shown during the writes.
        if (c.flags & IMG_PARTIAL) {
            EXPECT_GT(record->readyRow, 0);  /* rows were shown before the end */
        }
        if (c.end == END_FREE)
            stream->cls->free(stream);
        else
            stream->cls->abort(stream, c.end);
        EXPECT_EQ(c.flags, record->flags);
        EXPECT_EQ(c.bits, record->bits != NULL);
        /* Data that is no picture tells the producer to stop. */
        EXPECT_EQ(strncmp(c.name, "not a", 5) != 0, answers.back());
        // The bits belong to the record, not the stream, so they are released before the count.
        // What is then still live would be a leak of the stream.
        DIB_FreeDisplayData(record);
        EXPECT_EQ(0, ALLOC_Live());
        EXPECT_EQ(0, ALLOC_DoubleFrees());
        ALLOC_Stop();
        // The record was made before counting began, so it is freed after counting stops.
        IMG_FreeAll();
    }

    /* Nobody waits for the picture: the stream still cleans up. */
    std::string gifCopy = gif, jpegCopy = jpeg;
    // The last round freed the records, so this address has none now. Both ways of ending must
    // release everything without one; the copies are made earlier to keep them out of the count.
    ALLOC_Start();
    Stream *stream = Open(request, "image/gif");
    ASSERT_NE(nullptr, stream);
    stream->cls->write(stream, &gifCopy[0], (int)gifCopy.size());
    stream->cls->free(stream);
    stream = Open(request, "image/jpeg");
    stream->cls->write(stream, &jpegCopy[0], (int)jpegCopy.size());
    stream->cls->abort(stream, STREAM_CANCELLED);
    EXPECT_EQ(0, ALLOC_Live());
    ALLOC_Stop();
    FreeImageRequest(request);
}
