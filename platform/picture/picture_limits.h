#pragma once

#include <QtGlobal>

#include <cstddef>

namespace zel::picture {

// What a picture may cost before any pixel is decoded. The source size is
// read from the file's header; the decoded size is the source divided by the
// scale; the work memory caps the decoder's own buffers (a progressive JPEG
// keeps all its coefficients).
struct PictureLimits {
    qint64 maxFileBytes = 64 * 1024 * 1024;
    qint64 maxSourcePixels = 150'000'000;
    qint64 maxDecodedPixels = 40'000'000;
    std::size_t maxWorkMemory = 96 * 1024 * 1024;
};

}  // namespace zel::picture
