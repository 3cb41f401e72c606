#pragma once
// The parts of a workbook file: read from a zip archive, and written back as
// a copy of it in which only the replaced parts differ. Parts nobody
// replaced are carried over as they are stored, byte for byte.
#include <map>
#include <memory>
#include <set>
#include <string>

struct zip;

namespace zel::workbook {

class ZipPackage {
public:
    // Throws WorkbookError when the file is missing or not a zip archive.
    explicit ZipPackage(std::string path);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    const std::string& path() const { return path_; }
    bool contains(const std::string& part) const;
    // The part's content; throws WorkbookError when it is missing.
    std::string read(const std::string& part) const;

    void replace(const std::string& part, std::string content);
    void remove(const std::string& part);

    // Writes the archive with the replacements to `target`: first into a
    // temporary file in the target's folder, then renamed over it, so a
    // failure never leaves a half-written file. Throws WorkbookError.
    void saveAs(const std::string& target) const;

private:
    struct Closer {
        void operator()(zip* archive) const;
    };
    std::string path_;
    std::unique_ptr<zip, Closer> archive_;
    std::map<std::string, std::string> replaced_;
    std::set<std::string> removed_;
};

}  // namespace zel::workbook
