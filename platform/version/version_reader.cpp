/*
 * Answers lookups against the block read from fileName_: string values are keyed by translation
 * plus name, and the two version texts fall back to the fixed versions when the string is absent.
 */
#include "version_reader.h"

namespace zel {

void VersionReader::setFileName(QString fileName)
{
    fileName_ = std::move(fileName);
    // Replaces the old block, with none when the new file cannot be read.
    block_ = VersionBlock::readFile(fileName_);
}

QString VersionReader::value(const QString& name) const
{
    // Without a block or a translation no key can be formed, so every name gives an empty string.
    if (!block_ || block_->translation.isEmpty())
        return {};
    return block_->strings.value(block_->translation + u'\\' + name);
}

QString VersionReader::fileVersion() const
{
    const QString text = value(QStringLiteral("FileVersion"));
    return text.isEmpty() && block_ ? formatFixedVersion(block_->fileVersion) : text;
}

QString VersionReader::productVersion() const
{
    const QString text = value(QStringLiteral("ProductVersion"));
    return text.isEmpty() && block_ ? formatFixedVersion(block_->productVersion) : text;
}

int32_t VersionReader::versionNum() const
{
    if (!block_)
        return 0;
    // Version 2.5 gives 0x00020005, that is 131077; release and build are dropped.
    return int32_t((uint32_t(block_->fileVersion[0]) << 16) | block_->fileVersion[1]);
}

}  // namespace zel
