/* The test GIF writer: a plain LZW encoder (variable code size from the
 * minimum code size plus one up to 12 bits) and the file's blocks. */
#include "gif_writer.h"

#include <map>

// Turns a GifPlan into the bytes of a GIF file. GifCodes compresses the pixels into codes with
// their widths, GifSubBlocks packs codes into length-prefixed blocks, and GifFileWithCodes puts
// the header, tables and descriptor around them. GifFile joins these steps, while tests of
// malformed data pass their own codes to GifFileWithCodes.
static void Put16(std::string &out, int value)
{
    out += (char)(value & 0xFF);
    out += (char)((value >> 8) & 0xFF);
}

/* Bits of the size field for a table of n colours (2 entries at least). */
static int TableBits(size_t n)
{
    int bits = 0;
    // A field value b stands for 2 << b entries: 5 colours give 2, meaning 8 entries, and 256 give
    // 7, the largest value.
    while ((size_t)(2 << bits) < n && bits < 7)
        bits++;
    return bits;
}

static void PutTable(std::string &out, const std::vector<Rgb> &colors)
{
    size_t entries = (size_t)2 << TableBits(colors.size());
    // Fills the table up to the announced size with black, so 5 colours are written as 8 entries.
    for (size_t i = 0; i < entries; i++) {
        Rgb c = i < colors.size() ? colors[i] : Rgb{0, 0, 0};
        out += (char)c.r;
        out += (char)c.g;
        out += (char)c.b;
    }
}

std::vector<int> GifInterlaceOrder(int height)
{
    // Height 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    std::vector<int> rows;
    for (int pass = 0; pass < 4; pass++)
        for (int r = start[pass]; r < height; r += step[pass])
            rows.push_back(r);
    return rows;
}

std::vector<Rgb> GifPalette(int n)
{
    std::vector<Rgb> colors;
    // The values wrap at 256. Since 37 is odd, i * 37 differs for each i below 256, so up to 256
    // colours are distinct.
    for (int i = 0; i < n; i++)
        colors.push_back(Rgb{(uint8_t)(i * 37), (uint8_t)(255 - i * 11), (uint8_t)(i * 73 + 5)});
    return colors;
}

std::vector<std::pair<int, int>> GifCodes(const GifPlan &plan)
{
    std::vector<uint8_t> order;
    if (plan.interlaced) {
        for (int r : GifInterlaceOrder(plan.height))
            for (int x = 0; x < plan.width; x++)
                order.push_back(plan.pixels[(size_t)r * plan.width + x]);
    } else {
        order = plan.pixels;
    }
    // With a minimum code size of 2, clear is 4, end is 5, the first new entry is 6 and codes
    // start at 3 bits. Pixels 1, 1, 1 become 4, 1, 6, 5.
    const int clear = 1 << plan.minCodeSize, end = clear + 1;
    int size = plan.minCodeSize + 1, next = clear + 2, sinceClear = 0;
    std::map<std::pair<int, int>, int> table;
    std::vector<std::pair<int, int>> codes;
    codes.push_back({clear, size});
    if (order.empty()) {
        codes.push_back({end, size});
        return codes;
    }
    auto restart = [&]() {
        // The clear code goes out at the old width, because the reader changes its width only
        // after reading it.
        codes.push_back({clear, size});
        table.clear();
        size = plan.minCodeSize + 1;
        next = clear + 2;
        sinceClear = 0;
    };
    int prefix = order[0];
    for (size_t i = 1; i < order.size(); i++) {
        int k = order[i];
        auto found = table.find({prefix, k});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        codes.push_back({prefix, size});
        sinceClear++;
        if (next < 4096) {
            // At minimum size 2, entries 6 and 7 keep the width at 3; entry 8 makes next 9, above
            // 8, and the width 4.
            table[{prefix, k}] = next++;
            /* The reader adds its entry one code later, so the width grows
             * when the entry after the last of this width is made. */
            if (next > (1 << size) && size < 12)
                size++;
        }
        // The unmatched pixel starts the next string. It survives a restart and becomes the first
        // code after the clear.
        prefix = k;
        if ((plan.clearEvery && sinceClear >= plan.clearEvery) ||
            (next >= 4096 && plan.clearWhenFull))
            restart();
    }
    // The last string is still pending when the pixels run out.
    codes.push_back({prefix, size});
    codes.push_back({end, size});
    return codes;
}

std::string GifSubBlocks(const std::vector<std::pair<int, int>> &codes, int subBlock)
{
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    for (const auto &c : codes) {
        // Fewer than 8 bits wait here, so a 12-bit code fits easily. The 3-bit codes 4, 1, 6, 5
        // become the bytes 0x8C and 0x0B.
        bits |= (uint32_t)c.first << count;
        count += c.second;
        while (count >= 8) {
            data += (char)(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        data += (char)(bits & 0xFF);
    std::string out;
    // The length must be 1 to 255: it is written as one byte, and 0 would never advance.
    for (size_t at = 0; at < data.size(); at += (size_t)subBlock) {
        size_t n = data.size() - at < (size_t)subBlock ? data.size() - at : (size_t)subBlock;
        out += (char)n;
        out += data.substr(at, n);
    }
    out += '\0';
    return out;
}

std::string GifFileWithCodes(const GifPlan &plan, const std::vector<std::pair<int, int>> &codes)
{
    std::string out = plan.version87 ? "GIF87a" : "GIF89a";
    Put16(out, plan.width);
    Put16(out, plan.height);
    int packed = plan.globalColors.empty() ? 0 : 0x80 | TableBits(plan.globalColors.size());
    out += (char)packed;
    out += '\0';
    out += '\0';
    if (!plan.globalColors.empty())
        PutTable(out, plan.globalColors);
    out += plan.beforeImage;
    // The flag 1 marks the index as valid; two zero bytes of delay come before it.
    if (plan.transparent >= 0) {
        out += "\x21\xF9\x04\x01";
        out += std::string(2, '\0');
        out += (char)plan.transparent;
        out += '\0';
    }
    out += ',';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, plan.width);
    Put16(out, plan.height);
    // Only sets the interlace bit; GifCodes puts the rows in that order.
    int image = (plan.interlaced ? 0x40 : 0) |
                (plan.localColors.empty() ? 0 : 0x80 | TableBits(plan.localColors.size()));
    out += (char)image;
    if (!plan.localColors.empty())
        PutTable(out, plan.localColors);
    out += (char)plan.minCodeSize;
    out += GifSubBlocks(codes, plan.subBlock);
    out += plan.afterImage;
    out += ';';
    return out;
}

std::string GifFile(const GifPlan &plan)
{
    return GifFileWithCodes(plan, GifCodes(plan));
}
