/*
 * Wraps libjpeg for reading JPEG headers, decoding at reduced scale and encoding Qt images. Each
 * operation fills a plain state struct (Decoding or Encoding) that is held by a small RAII owner,
 * and runs one or more step functions through runGuarded. A fatal libjpeg error jumps back there,
 * and the owner turns it into a PictureError. Decoding must call readHeaderStep, then
 * prepareOutputStep, then decodeStep, with the size limits checked between steps.
 */
#include "platform/picture/jpeg_codec.h"

#include "platform/picture/picture_error.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back with longjmp to the one place that called setjmp
// (runGuarded). Every libjpeg call runs inside a plain step function, so the
// frames the jump skips hold no C++ objects with destructors; the C++ side
// (images, messages, exceptions) lives outside the steps.
namespace zel::picture {
namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// QImage::Format_RGB32 stores each pixel as the 32-bit value 0xffRRGGBB. Laid out in memory, that
// is B, G, R, X on a little-endian machine and X, R, G, B on a big-endian one.
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

struct ErrorManager {
    // pub must stay the first member: the callbacks reinterpret libjpeg's jpeg_error_mgr pointer
    // as the whole ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set by onMessage when the data ran out early; decodeJpeg checks it after a decode that
    // otherwise succeeded.
    bool truncated;
};

void onFatalError(j_common_ptr info)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (damaged entropy data and the like) are tolerated as viewers do,
// except the end of data reached early: a cut file is refused.
void onMessage(j_common_ptr info, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // Negative levels are warnings; trace messages (level 0 and above) are ignored.
    if (level < 0) {
        ++err->pub.num_warnings;
        // On premature end of data, libjpeg pads the rest of the image and carries on, so only
        // this flag lets the caller refuse the file.
        if (err->pub.msg_code == JWRN_JPEG_EOF)
            err->truncated = true;
    }
}

void installErrorManager(ErrorManager& err)
{
    // Fills in the default handlers before two of them are replaced. Each caller runs this before
    // any jpeg_create_* call, which needs err in place.
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onFatalError;
    err.pub.emit_message = onMessage;
    err.message[0] = '\0';
    err.truncated = false;
}

template <typename Context>
bool runGuarded(ErrorManager& err, void (*step)(Context*), Context* context)
{
    // setjmp returns 0 on the direct call and nonzero when onFatalError jumps back, so false means
    // the step failed partway.
    if (setjmp(err.jump))
        return false;
    step(context);
    return true;
}

[[noreturn]] void fail(const ErrorManager& err)
{
    throw PictureError(QStringLiteral("Рисунок JPEG не читается: %1").arg(QString::fromLocal8Bit(err.message)));
}

QString megapixels(qint64 pixels)
{
    // One decimal place: for example, 150'000'000 pixels shows as "150.0".
    return QString::number(double(pixels) / 1e6, 'f', 1);
}

// ----- decoding -----

struct Decoding {
    jpeg_decompress_struct info;
    ErrorManager err;
    // Borrowed from the caller's QByteArray, which must outlive the Decoder.
    const unsigned char* data;
    unsigned long size;
    std::size_t maxWorkMemory;
    // The scale denominator, which decodeJpeg has already checked to be 1, 2, 4 or 8.
    int scale;
    unsigned char* rows;  // first pixel of the target image
    qsizetype bytesPerLine;
    // Allocated from libjpeg's image pool, so libjpeg frees it; no C++ owner needs to run after a
    // jump.
    JSAMPARRAY cmykRow;   // one row of CMYK samples, from libjpeg's pool
    // Only true once jpeg_create_decompress has run, so the destructor never destroys a struct
    // that was never created.
    bool created;
};

void readHeaderStep(Decoding* d)
{
    jpeg_create_decompress(&d->info);
    d->created = true;
    // The memory manager exists only after create, and the limit must be set before reading
    // starts.
    d->info.mem->max_memory_to_use = static_cast<long>(d->maxWorkMemory);
    jpeg_mem_src(&d->info, d->data, d->size);
    // TRUE makes a stream that holds only tables, and no image, a fatal error.
    jpeg_read_header(&d->info, TRUE);
}

void prepareOutputStep(Decoding* d)
{
    d->info.scale_num = 1;
    d->info.scale_denom = static_cast<unsigned>(d->scale);
    // CMYK and YCCK streams are decoded as CMYK and converted by hand, because libjpeg does not
    // convert them to RGB. Everything else is decoded straight into the RGB32 byte layout.
    const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
    d->info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
    d->info.dct_method = JDCT_ISLOW;
    // Fills in output_width and output_height for the chosen scale: for example, 400×240 at 1/4
    // gives 100×60.
    jpeg_calc_output_dimensions(&d->info);
}

// Adobe writes CMYK inverted; plain CMYK is stored as ink amounts.
void cmykToRgb32(const JSAMPLE* in, unsigned char* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        // Each channel is scaled by the key. For example, inverted c=255, m=0, y=0, k=255 gives
        // R=255, G=0, B=0, so 0xffff0000, with alpha always opaque.
        const unsigned rgb = 0xff000000u | unsigned(c * k / 255) << 16 | unsigned(m * k / 255) << 8 | unsigned(y * k / 255);
        *reinterpret_cast<unsigned*>(out) = rgb;
    }
}

void decodeStep(Decoding* d)
{
    jpeg_start_decompress(&d->info);
    const bool cmyk = d->info.out_color_space == JCS_CMYK;
    if (cmyk)
        d->cmykRow = (*d->info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d->info), JPOOL_IMAGE,
                                                  d->info.output_width * 4, 1);
    while (d->info.output_scanline < d->info.output_height) {
        // One target row per call, found from the scanline libjpeg will deliver next and the
        // image's stride.
        unsigned char* target = d->rows + d->bytesPerLine * d->info.output_scanline;
        if (cmyk) {
            jpeg_read_scanlines(&d->info, d->cmykRow, 1);
            // The Adobe marker decides whether the samples are already inverted.
            cmykToRgb32(d->cmykRow[0], target, d->info.output_width, d->info.saw_Adobe_marker);
        } else {
            JSAMPROW row = target;
            jpeg_read_scanlines(&d->info, &row, 1);
        }
    }
    jpeg_finish_decompress(&d->info);
}

class Decoder {
public:
    // Wires the error manager in before any libjpeg call. d_ is zero-initialised, so created
    // starts false and the pointers start null.
    Decoder(const QByteArray& bytes, std::size_t maxWorkMemory)
    {
        d_.data = reinterpret_cast<const unsigned char*>(bytes.constData());
        d_.size = static_cast<unsigned long>(bytes.size());
        d_.maxWorkMemory = maxWorkMemory;
        d_.info.err = &d_.err.pub;
        installErrorManager(d_.err);
    }
    ~Decoder()
    {
        if (d_.created)
            jpeg_destroy_decompress(&d_.info);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The PictureError is thrown here, outside the frame that called setjmp.
    void run(void (*step)(Decoding*))
    {
        if (!runGuarded(d_.err, step, &d_))
            fail(d_.err);
    }
    Decoding& state() { return d_; }

private:
    Decoding d_{};
};

void refuseEmpty(const QByteArray& bytes)
{
    // An empty buffer is refused before libjpeg sees it, with its own message.
    if (bytes.isEmpty())
        throw PictureError(QStringLiteral("Файл рисунка пуст"));
}

// ----- encoding -----

struct Encoding {
    jpeg_compress_struct info;
    ErrorManager err;
    // Allocated by jpeg_mem_dest and released by ~Encoder with std::free, which also accepts the
    // null it starts as.
    unsigned char* output;
    unsigned long outputSize;
    const unsigned char* rows;
    qsizetype bytesPerLine;
    int width;
    int height;
    int quality;
    bool created;
};

void encodeStep(Encoding* e)
{
    jpeg_create_compress(&e->info);
    e->created = true;
    jpeg_mem_dest(&e->info, &e->output, &e->outputSize);
    e->info.image_width = static_cast<JDIMENSION>(e->width);
    e->info.image_height = static_cast<JDIMENSION>(e->height);
    e->info.input_components = 4;
    // The colour space must be set before jpeg_set_defaults, which picks its defaults from it.
    e->info.in_color_space = kRgb32Space;
    jpeg_set_defaults(&e->info);
    // TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&e->info, e->quality, TRUE);
    jpeg_start_compress(&e->info, TRUE);
    while (e->info.next_scanline < e->info.image_height) {
        // libjpeg only reads the input rows; the cast just matches its non-const row type.
        JSAMPROW row = const_cast<unsigned char*>(e->rows + e->bytesPerLine * e->info.next_scanline);
        jpeg_write_scanlines(&e->info, &row, 1);
    }
    jpeg_finish_compress(&e->info);
}

class Encoder {
public:
    Encoder()
    {
        e_.info.err = &e_.err.pub;
        installErrorManager(e_.err);
    }
    ~Encoder()
    {
        if (e_.created)
            jpeg_destroy_compress(&e_.info);
        // Frees the output buffer whether or not the encode succeeded.
        std::free(e_.output);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    QByteArray run()
    {
        if (!runGuarded(e_.err, encodeStep, &e_))
            throw PictureError(QStringLiteral("Рисунок не сохраняется в JPEG: %1").arg(QString::fromLocal8Bit(e_.err.message)));
        return QByteArray(reinterpret_cast<const char*>(e_.output), static_cast<qsizetype>(e_.outputSize));
    }
    Encoding& state() { return e_; }

private:
    Encoding e_{};
};

// Transparent parts become white, as on paper.
QImage opaqueRgb32(const QImage& image)
{
    // Without alpha, a format conversion is enough; otherwise the image is painted over a white
    // canvas.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage canvas(image.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    return canvas;
}

}  // namespace

bool looksLikeJpeg(const QByteArray& bytes)
{
    // The JPEG start-of-image marker FF D8 must be followed by the FF that begins the next marker.
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QSize readJpegSize(const QByteArray& bytes)
{
    refuseEmpty(bytes);
    // Only the header is read, with the default work memory limit.
    Decoder decoder(bytes, PictureLimits{}.maxWorkMemory);
    decoder.run(readHeaderStep);
    const auto& info = decoder.state().info;
    return QSize(int(info.image_width), int(info.image_height));
}

int jpegScaleFor(QSize image, QSize box)
{
    // An empty box (a dimension of 0 or less) means no scaling, and also keeps the divisions below
    // from dividing by zero.
    if (box.isEmpty() || (image.width() <= box.width() && image.height() <= box.height()))
        return 1;
    // Integer division truncates: for example, 1115 against 446 gives 2, so the scale is 2.
    const int k = std::max(image.height() / box.height(), image.width() / box.width());
    if (k > 4)
        return 8;
    if (k > 2)
        return 4;
    if (k > 1)
        return 2;
    return 1;
}

QImage decodeJpeg(const QByteArray& bytes, int scaleDenominator, const PictureLimits& limits)
{
    // libjpeg could handle other denominators, but only these four are accepted.
    if (scaleDenominator != 1 && scaleDenominator != 2 && scaleDenominator != 4 && scaleDenominator != 8)
        throw PictureError(QStringLiteral("Недопустимый масштаб рисунка: 1/%1").arg(scaleDenominator));
    refuseEmpty(bytes);
    Decoder decoder(bytes, limits.maxWorkMemory);
    auto& d = decoder.state();
    d.scale = scaleDenominator;
    decoder.run(readHeaderStep);

    // Checked from the header alone, before any output is sized, so even a 1/8 decode of a huge
    // source is refused.
    const qint64 sourcePixels = qint64(d.info.image_width) * d.info.image_height;
    if (sourcePixels > limits.maxSourcePixels)
        throw PictureError(QStringLiteral("Рисунок слишком велик: %1×%2 точек (допустимо не более %3 млн точек)")
                               .arg(d.info.image_width).arg(d.info.image_height).arg(megapixels(limits.maxSourcePixels)));
    decoder.run(prepareOutputStep);
    const qint64 decodedPixels = qint64(d.info.output_width) * d.info.output_height;
    // Example: 320×320 at 1/2 gives 160×160, which is 25,600 pixels and over a 10,000 limit; at
    // 1/4 it gives 6,400 and passes.
    if (decodedPixels > limits.maxDecodedPixels)
        throw PictureError(QStringLiteral("Рисунок слишком велик для показа: %1×%2 точек (допустимо не более %3 млн точек)")
                               .arg(d.info.output_width).arg(d.info.output_height).arg(megapixels(limits.maxDecodedPixels)));

    QImage image(int(d.info.output_width), int(d.info.output_height), QImage::Format_RGB32);
    // QImage comes back null when its buffer cannot be allocated.
    if (image.isNull())
        throw PictureError(QStringLiteral("Не хватает памяти для рисунка %1×%2 точек").arg(d.info.output_width).arg(d.info.output_height));
    d.rows = image.bits();
    d.bytesPerLine = image.bytesPerLine();
    decoder.run(decodeStep);
    // The decode succeeded, but part of the image was padding libjpeg supplied in place of the
    // missing data.
    if (d.err.truncated)
        throw PictureError(QStringLiteral("Файл рисунка JPEG обрезан: данные кончаются раньше рисунка"));
    return image;
}

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("Нет рисунка для сохранения"));
    const QImage rgb = opaqueRgb32(image);
    Encoder encoder;
    auto& e = encoder.state();
    // rgb is declared before encoder, so the rows stay valid for the whole run.
    e.rows = rgb.constBits();
    e.bytesPerLine = rgb.bytesPerLine();
    e.width = rgb.width();
    e.height = rgb.height();
    // Out-of-range quality is pulled in: 0 becomes 1 and 150 becomes 100.
    e.quality = std::clamp(quality, 1, 100);
    return encoder.run();
}

}  // namespace zel::picture
