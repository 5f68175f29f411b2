// Pictures made by the editor's tests: a small GIF encoder (LZW with code
// growth, interlacing, extensions and the odd malformed variant) and JPEG
// files written with the library's compressor.
#ifndef TESSARY_TEST_PICTURES_H
#define TESSARY_TEST_PICTURES_H

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <stdio.h>
extern "C" {
#include <jpeglib.h>
}

// Builds picture files in memory from pixel values the caller knows. For a GIF, MakeGif writes the
// header, tables and extensions the options ask for, puts the rows in file order and hands them to
// PutLzw for packing. For a JPEG, MakeJpeg runs raw samples through the library. PatternPixels and
// SolidRgb supply ready-made input, and the results are byte vectors that the caller may store.
struct GifOptions {
    bool interlaced = false;
    bool globalTable = true;
    bool localTable = false;
    bool extensions = false;      // a graphic-control, a comment and an unknown extension first
    bool trailerFirst = false;    // the trailer before any image
    bool secondImage = false;     // another image (all pixels 1) after the first
    int minCodeSize = 0;          // 0: from the colour count
    // MakeGif copies exactly six characters, so a replacement must be at least that long.
    const char* signature = "GIF89a";
};

inline void PutWord(std::vector<BYTE>& out, int v)
{
    out.push_back((BYTE)(v & 0xFF));
    out.push_back((BYTE)(v >> 8));
}

// LZW data of the pixel values, in sub-blocks, ending with the terminator.
inline void PutLzw(std::vector<BYTE>& out, const std::vector<BYTE>& pixels, int minCode)
{
    std::vector<BYTE> data;
    // Codes are packed from the low bit up. At most 7 bits are left over between codes, so a
    // 12-bit code fits easily.
    DWORD acc = 0;
    int bits = 0;
    int size = minCode + 1;
    const int clear = 1 << minCode, eoi = clear + 1;
    auto emit = [&](int code) {
        acc |= (DWORD)code << bits;
        bits += size;
        while (bits >= 8) {
            data.push_back((BYTE)(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    std::map<std::pair<int, int>, int> dict;
    int next = eoi + 1;
    emit(clear);
    int prefix = pixels.empty() ? 0 : pixels[0];
    for (size_t i = 1; i < pixels.size(); i++) {
        int c = pixels[i];
        auto it = dict.find({ prefix, c });
        if (it != dict.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        // The width is tested before the new entry is counted, because a decoder's table runs one
        // entry behind. With minCode 2, next starts at 6; the third pixel code finds it at 8, so
        // the code after that takes 4 bits.
        if (next >= (1 << size) && size < 12)
            size++;
        dict[{ prefix, c }] = next++;
        // Restarts the table before 12-bit codes run out at 4096. The clear code must still go out
        // at the old width, so size is reset after it.
        if (next >= 4000) {
            emit(clear);
            dict.clear();
            next = eoi + 1;
            size = minCode + 1;
        }
        prefix = c;
    }
    if (!pixels.empty()) {
        emit(prefix);
        // The decoder counts an entry for the last prefix too, so the end code may need the wider
        // size.
        if (next >= (1 << size) && size < 12)
            size++;
    }
    emit(eoi);
    // Zero bits fill the last partial byte. No pixels and minCode 2 give codes 4 and 5, packed as
    // 2C, and the output 02 01 2C 00.
    if (bits > 0)
        data.push_back((BYTE)(acc & 0xFF));
    out.push_back((BYTE)minCode);
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        out.push_back((BYTE)n);
        out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    out.push_back(0);
}

// pixels: width x height values, top row first, as shown.
inline std::vector<BYTE> MakeGif(int width, int height, int colourBits, const std::vector<BYTE>& pixels,
                                 const GifOptions& o = GifOptions())
{
    std::vector<BYTE> out(o.signature, o.signature + 6);
    PutWord(out, width);
    PutWord(out, height);
    // The low three bits hold colourBits - 1, so colourBits must be 1 to 8; four colours are
    // stored as 1.
    out.push_back((BYTE)((o.globalTable ? 0x80 : 0) | (colourBits - 1)));
    out.push_back(0);
    out.push_back(0);
    int colours = 1 << colourBits;
    if (o.globalTable) {
        for (int i = 0; i < colours; i++) {
            out.push_back((BYTE)(i * 3));
            out.push_back((BYTE)(i * 5));
            out.push_back((BYTE)(255 - i));
        }
    }
    if (o.extensions) {
        const BYTE gce[] = { 0x21, 0xF9, 4, 1, 0, 0, 3, 0 };
        out.insert(out.end(), gce, gce + sizeof(gce));
        const BYTE comment[] = { 0x21, 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0 };
        out.insert(out.end(), comment, comment + sizeof(comment));
        // The data byte 2C equals the image separator: a reader that searches for it instead of
        // skipping sub-blocks would start an image here.
        const BYTE unknown[] = { 0x21, 0x77, 1, 0x2C, 0 };
        out.insert(out.end(), unknown, unknown + sizeof(unknown));
    }
    if (o.trailerFirst)
        out.push_back(0x3B);
    std::vector<BYTE> order = pixels;
    if (o.interlaced) {
        order.clear();
        // Eight rows are stored as 0, 4, 2, 6, 1, 3, 5, 7; a pass that starts below a short
        // picture adds nothing.
        static const int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; pass++)
            for (int y = start[pass]; y < height; y += step[pass])
                order.insert(order.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    }
    int minCode = o.minCodeSize != 0 ? o.minCodeSize : std::max(2, colourBits);
    auto image = [&](const std::vector<BYTE>& data) {
        out.push_back(0x2C);
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, width);
        PutWord(out, height);
        BYTE packed = o.interlaced ? 0x40 : 0;
        if (o.localTable)
            packed |= 0x80 | (colourBits - 1);
        out.push_back(packed);
        // The local table is all black, unlike the global one, so decoded colours show which was
        // used.
        if (o.localTable)
            for (int i = 0; i < 3 * colours; i++)
                out.push_back(0);
        PutLzw(out, data, minCode);
    };
    image(order);
    // Equal pixels need no reordering, even when the interlace flag is set.
    if (o.secondImage)
        image(std::vector<BYTE>(width * height, 1));
    out.push_back(0x3B);
    return out;
}

// A test pattern: value (x + 3y) modulo the colour count.
inline std::vector<BYTE> PatternPixels(int width, int height, int colours)
{
    // With 3 colours the 3y term vanishes and the rows are alike.
    std::vector<BYTE> p(width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            p[y * width + x] = (BYTE)((x + 3 * y) % colours);
    return p;
}

// A JPEG file of an RGB picture (rgb: 3 bytes per pixel, top row first) or a
// greyscale one (1 byte per pixel).
inline std::vector<BYTE> MakeJpeg(int width, int height, const std::vector<BYTE>& samples, bool grey,
                                  bool progressive = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = NULL;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and progression then
    // adjust them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    int stride = width * c.input_components;
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = (JSAMPROW)&samples[c.next_scanline * stride];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer is complete after jpeg_finish_compress. Destroying the compressor does not
    // release it, hence the copy and the separate free.
    std::vector<BYTE> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    free(buffer);
    return out;
}

inline std::vector<BYTE> SolidRgb(int width, int height, BYTE r, BYTE g, BYTE b)
{
    std::vector<BYTE> p;
    for (int i = 0; i < width * height; i++) {
        p.push_back(r);
        p.push_back(g);
        p.push_back(b);
    }
    return p;
}

#endif
