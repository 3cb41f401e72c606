/*
 * Wraps a libzip archive opened read-only. Reads look first in an in-memory map of replaced parts
 * and then in the archive, and removed parts read as absent. replace and remove only record
 * changes. saveAs copies the template file to a temporary file beside the target, applies the
 * deletions and replacements to that copy through libzip, closes it to write it out, and renames
 * it over the target. The template archive itself is opened read-only, so the package can be saved
 * again and again.
 */
#include "zip_package.h"

#include "workbook_error.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::workbook {
namespace {

std::string zipErrorText(int code)
{
    // The zip_error_t has to be initialised before strerror and finished after it; the text is
    // copied into the std::string before fini releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string archiveErrorText(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// A file in the target's folder that is removed unless it was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        // A hidden ".name.XXXXXX" in the target's own folder, so the final rename stays within one
        // file system; mkstemp replaces the X's and creates the file.
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            throw WorkbookError("Файл " + target.string() + " не записан: " + std::strerror(errno));
        ::close(fd);
        path_ = pattern;
    }
    // Unless renameTo cleared the path, the file is removed, so any exception after construction
    // leaves no temporary file behind.
    ~TemporaryFile()
    {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void renameTo(const std::filesystem::path& target)
    {
        // mkstemp creates the file with mode 0600. The umask can only be read by setting it, so it
        // is set and restored at once, and the file gets the mode a newly created file would have:
        // with umask 022, 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(path_.c_str(), 0666 & ~mask);
        if (std::rename(path_.c_str(), target.c_str()) != 0)
            throw WorkbookError("Файл " + target.string() + " не записан: " + std::strerror(errno));
        // Cleared so the destructor does not delete the file now standing at the target.
        path_.clear();
    }

private:
    std::string path_;
};

struct ArchiveDiscarder {
    // Discards without writing; used when saveAs throws before zip_close has written the copy.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

void ZipPackage::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipPackage::ZipPackage(std::string path) : path_(std::move(path))
{
    // Checked first so a missing file gets its own message rather than a libzip error.
    if (!std::filesystem::is_regular_file(path_))
        throw WorkbookError("Шаблон " + path_ + " не найден");
    int code = 0;
    zip_t* archive = zip_open(path_.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        throw WorkbookError("Шаблон " + path_ + " не является книгой Excel (.xlsx): " + zipErrorText(code));
    archive_.reset(archive);
}

ZipPackage::~ZipPackage() = default;

bool ZipPackage::contains(const std::string& part) const
{
    // replace and remove each erase the part from the other container, so a part is in at most one
    // of them and the later call wins.
    if (removed_.count(part))
        return false;
    return replaced_.count(part) || zip_name_locate(archive_.get(), part.c_str(), 0) >= 0;
}

std::string ZipPackage::read(const std::string& part) const
{
    if (const auto it = replaced_.find(part); it != replaced_.end())
        return it->second;
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    if (!removed_.count(part) && zip_stat(archive_.get(), part.c_str(), 0, &stat) == 0)
        file = zip_fopen(archive_.get(), part.c_str(), 0);
    if (!file)
        throw WorkbookError("Шаблон " + path_ + " повреждён: нет части " + part);
    // stat.size is the uncompressed size, which sizes the buffer; a read that returns less counts
    // as damage.
    std::string content(stat.size, '\0');
    const zip_int64_t got = zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    if (got < 0 || zip_uint64_t(got) != stat.size)
        throw WorkbookError("Шаблон " + path_ + " повреждён: часть " + part + " не читается");
    return content;
}

void ZipPackage::replace(const std::string& part, std::string content)
{
    removed_.erase(part);
    replaced_[part] = std::move(content);
}

void ZipPackage::remove(const std::string& part)
{
    replaced_.erase(part);
    removed_.insert(part);
}

void ZipPackage::saveAs(const std::string& targetPath) const
{
    const std::filesystem::path target = std::filesystem::absolute(targetPath);
    const auto failed = [&](const std::string& why) {
        return WorkbookError("Файл " + target.string() + " не записан: " + why);
    };
    TemporaryFile temporary(target);
    std::error_code copyError;
    // mkstemp has already created the file, so without overwrite_existing the copy would fail.
    std::filesystem::copy_file(path_, temporary.path(), std::filesystem::copy_options::overwrite_existing, copyError);
    if (copyError)
        throw failed(copyError.message());

    // Opening the copy and changing some of its entries lets libzip carry
    // the others over in their stored form.
    int code = 0;
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(zip_open(temporary.path().c_str(), 0, &code));
    if (!archive)
        throw failed(zipErrorText(code));
    for (const std::string& part : removed_) {
        const zip_int64_t index = zip_name_locate(archive.get(), part.c_str(), 0);
        if (index >= 0 && zip_delete(archive.get(), zip_uint64_t(index)) != 0)
            throw failed(archiveErrorText(archive.get()));
    }
    for (const auto& [part, content] : replaced_) {
        // With freep 0 libzip does not free the buffer; it is read when zip_close writes, and the
        // strings in replaced_ stay alive through this call.
        zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
        if (!source)
            throw failed(archiveErrorText(archive.get()));
        zip_int64_t index = zip_name_locate(archive.get(), part.c_str(), 0);
        // An existing entry is replaced in place; a new one is added with a UTF-8 name, and index
        // then holds the new entry's index for the compression call below.
        const bool done = index >= 0 ? zip_file_replace(archive.get(), zip_uint64_t(index), source, 0) == 0
                                     : (index = zip_file_add(archive.get(), part.c_str(), source, ZIP_FL_ENC_UTF_8)) >= 0;
        if (!done) {
            // A source the archive did not take stays owned here and is freed before throwing.
            zip_source_free(source);
            throw failed(archiveErrorText(archive.get()));
        }
        // Compressing a long sheet costs more than everything else; the
        // fastest level still shrinks sheet text about tenfold. (Asking for
        // the method the entry already has would reset the level.)
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFAULT, 1) != 0)
            throw failed(archiveErrorText(archive.get()));
    }
    // zip_close does the actual writing. On failure the archive is still open, so ArchiveDiscarder
    // discards it and TemporaryFile removes the file.
    if (zip_close(archive.get()) != 0)
        throw failed(archiveErrorText(archive.get()));
    // A successful zip_close has already freed the archive; releasing stops a second free by the
    // discarder.
    archive.release();
    temporary.renameTo(target);
}

}  // namespace zel::workbook
