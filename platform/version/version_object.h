/*
 * Implements a library's Version object as a stateless view over the VersionReader returned by
 * Reader, which each call fetches again. Named string properties go through text, which looks the
 * key up under the block's translation. FileVersion and ProductVersion fall back to the fixed
 * versions, Valid tells whether a block was read, and Values looks up any key. Setting FileName
 * makes the reader reread, so every object sharing that reader sees the new file. Every member
 * returns Status::ok(), and a missing value is an empty string.
 */
#pragma once
// The Version object of a library: every member reads its library's reader.
// Itf is the library's IVersion interface; Reader gives the library's reader.
#include "platform/com/object.h"
#include "version_reader.h"

namespace zel {

// Reader is fixed at compile time, so all instances of one instantiation share one reader and hold
// no state of their own.
template <class Itf, VersionReader& (*Reader)()>
class VersionObject : public Dispatchable<Itf> {
public:
    Status get_Comments(QString* r) override { return text(r, "Comments"); }
    Status get_CompanyName(QString* r) override { return text(r, "CompanyName"); }
    Status get_FileDescription(QString* r) override { return text(r, "FileDescription"); }
    Status get_FileName(QString* r) override
    {
        *r = Reader().fileName();
        return Status::ok();
    }
    Status put_FileName(const QString& value) override
    {
        Reader().setFileName(value);
        return Status::ok();
    }
    Status get_FileVersion(QString* r) override
    {
        *r = Reader().fileVersion();
        return Status::ok();
    }
    Status get_InternalName(QString* r) override { return text(r, "InternalName"); }
    Status get_LegalCopyright(QString* r) override { return text(r, "LegalCopyright"); }
    Status get_LegalTrademarks(QString* r) override { return text(r, "LegalTrademarks"); }
    Status get_OriginalFilename(QString* r) override { return text(r, "OriginalFilename"); }
    Status get_PrivateBuild(QString* r) override { return text(r, "PrivateBuild"); }
    Status get_ProductName(QString* r) override { return text(r, "ProductName"); }
    Status get_ProductVersion(QString* r) override
    {
        *r = Reader().productVersion();
        return Status::ok();
    }
    Status get_SpecialBuild(QString* r) override { return text(r, "SpecialBuild"); }
    Status get_Valid(VBool* r) override
    {
        *r = toVBool(Reader().valid());
        return Status::ok();
    }
    Status get_Values(const QString& name, QString* r) override
    {
        *r = Reader().value(name);
        return Status::ok();
    }
    Status get_VersionNum(int32_t* r) override
    {
        *r = Reader().versionNum();
        return Status::ok();
    }

private:
    static Status text(QString* r, const char* name)
    {
        *r = Reader().value(QLatin1String(name));
        return Status::ok();
    }
};

}  // namespace zel
