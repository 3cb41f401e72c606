// Loading a large photograph as the certificate's scheme picture: the file is
// read, its size taken from the header and the JPEG decoded at the scale that
// fits the 446x446 box.
// Usage: bench_picture make FILE [SIDE]   writes a SIDE x SIDE JPEG (default 8000)
//        bench_picture load FILE          loads it once, prints time and peak memory
// Each load runs in a process of its own, so the peak memory is the load's own.
#include "platform/picture/jpeg_codec.h"
#include "platform/picture/picture_error.h"
#include "platform/picture/picture_loader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace zel::picture;

namespace {

const QSize kBox(446, 446);

// A photograph-like picture: smooth shading with fine texture, so that the
// stream is as large as a camera's.
QImage photograph(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const int texture = int(40 * std::sin(x * 0.21) * std::cos(y * 0.17)) + ((x * 7 + y * 13) % 23);
            row[x] = qRgb(std::clamp(x * 255 / side + texture, 0, 255), std::clamp(y * 255 / side - texture, 0, 255),
                          std::clamp(128 + texture, 0, 255));
        }
    }
    return image;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int make(const char* path, int side)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeJpeg(photograph(side), 90)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("wrote %s: %dx%d, %.1f MB\n", path, side, side, double(file.size()) / (1024 * 1024));
    return 0;
}

int load(const char* path)
{
    QElapsedTimer timer;
    timer.start();
    try {
        const QImage image = loadPictureFile(QString::fromLocal8Bit(path), kBox);
        std::printf("load %dx%d shown: %lld ms, peak %ld MB\n", image.width(), image.height(),
                    static_cast<long long>(timer.elapsed()), peakMegabytes());
        return 0;
    } catch (const PictureError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "make") == 0)
        return make(argv[2], argc >= 4 ? std::atoi(argv[3]) : 8000);
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return load(argv[2]);
    std::fprintf(stderr, "usage: bench_picture make FILE [SIDE] | load FILE\n");
    return 2;
}
