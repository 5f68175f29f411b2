/* Test pictures of the media tests: the files that pictures/make-pictures.sh
 * wrote with ImageMagick, and the generator of the noise pictures' colours. */
#ifndef TESTS_MEDIA_PICTURE_FILES_H
#define TESTS_MEDIA_PICTURE_FILES_H

#include <string>

#include "gif_writer.h"

/* The bytes of tests/media/pictures/<name>; empty when it cannot be read. */
std::string ReadPicture(const char *name);
/* The bytes of a file; empty when it cannot be read. */
std::string ReadWholeFile(const std::string &path);

enum { NOISE_SIZE = 72 };
/* The colours of the noise pictures' pixels, top row first. */
std::vector<Rgb> NoiseColors(void);

/* The data cut into blocks: 0 one block, n > 0 blocks of n bytes, n < 0
 * blocks of pseudo-random lengths from 1 to -n (seeded). */
std::vector<std::string> SplitData(const std::string &data, int blockSize, unsigned seed = 7);

#endif
