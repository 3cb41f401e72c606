#pragma once
// Reads the version block of one file; every Version object of a library is a
// thin view of its library's reader.
#include "version_block.h"

#include <optional>

namespace zel {

class VersionReader {
public:
    explicit VersionReader(QString fileName) { setFileName(std::move(fileName)); }

    void setFileName(QString fileName);  // drops the block and reads the new file
    const QString& fileName() const { return fileName_; }
    bool valid() const { return block_.has_value(); }

    QString value(const QString& name) const;  // empty when missing or unread
    QString fileVersion() const;               // "FileVersion", else the fixed file version
    QString productVersion() const;            // "ProductVersion", else the fixed product version
    int32_t versionNum() const;                // major in the high word, minor in the low word

private:
    QString fileName_;
    std::optional<VersionBlock> block_;
};

}  // namespace zel
