// Mutated copies of good files for the robustness runs of the tests: a fixed
// seed, so that a failing case can be found again by its number, and a few
// kinds of damage that real files meet (flipped bits, bytes set to 0, 0xFF
// or random values, cuts, lost, repeated and inserted ranges, huge numbers
// in text).  A guarded copy puts the data right before a page that may not
// be read, so that a decoder reading past its input faults at once.
#ifndef TESTS_MUTATE_H
#define TESTS_MUTATE_H

#include <windows.h>
#include <stdint.h>
#include <string.h>

#include <string>

class Mutator {
public:
    explicit Mutator(uint32_t seed) : state_(seed ? seed : 1) {}

    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    size_t Below(size_t n) { return n ? Next() % n : 0; }

    // One to four kinds of damage applied to a copy of the file.
    std::string Mutate(const std::string &good)
    {
        std::string s = good;
        int count = 1 + (int)Below(4);
        for (int i = 0; i < count && !s.empty(); i++) {
            size_t at = Below(s.size());
            switch (Below(9)) {
            case 0: s[at] = (char)(s[at] ^ (1 << Below(8))); break;
            case 1: s[at] = 0; break;
            case 2: s[at] = (char)0xFF; break;
            case 3: s[at] = (char)Next(); break;
            case 4: s.resize(at); break;
            case 5: s.erase(at, 1 + Below(64)); break;
            case 6: s.insert(at, s.substr(at, 1 + Below(256))); break;
            case 7: {
                std::string noise(1 + Below(32), 0);
                for (char &c : noise)
                    c = (char)Next();
                s.insert(at, noise);
                break;
            }
            default: {
                static const char *const big[] = {"99999999999", "-2147483648", "4294967295", "65535", "0"};
                s.insert(at, big[Below(5)]);
                break;
            }
            }
        }
        return s;
    }

private:
    uint32_t state_;
};

// The bytes at the end of a readable region, followed by one that is not.
class GuardedCopy {
public:
    explicit GuardedCopy(const std::string &bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        size_t page = info.dwPageSize;
        size_t body = (bytes.size() + page - 1) / page * page;
        if (!body)
            body = page;
        base_ = (uint8_t *)VirtualAlloc(0, body + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(base_ + body, page, PAGE_NOACCESS, &old);
        data_ = base_ + body - bytes.size();
        memcpy(data_, bytes.data(), bytes.size());
        length_ = (int)bytes.size();
    }
    ~GuardedCopy() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedCopy(const GuardedCopy &) = delete;
    GuardedCopy &operator=(const GuardedCopy &) = delete;

    const uint8_t *data() const { return data_; }
    int length() const { return length_; }

private:
    uint8_t *base_ = 0;
    uint8_t *data_ = 0;
    int length_ = 0;
};

#endif
