#pragma once
// What the sheets of one workbook share: the package, the workbook part
// with its sheet list and names, the styles and the shared strings.
#include "stylesheet.h"
#include "workbook_error.h"
#include "zip_package.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel::workbook {

struct Relationship {
    std::string type;    // the last segment of the type, e.g. "worksheet"
    std::string target;  // the part's path inside the package
    std::string id;
};

struct SheetEntry {
    std::string name;
    std::string part;
};

struct WorkbookParts {
    explicit WorkbookParts(const std::string& templatePath);

    ZipPackage package;
    std::string workbookPart;
    pugi::xml_document workbook;
    std::vector<SheetEntry> sheets;
    std::string stylesPart;
    std::string sharedStringsPart;
    std::string calcChainPart;

    std::vector<Relationship> relationships(const std::string& part) const;
    pugi::xml_document parsed(const std::string& part) const;
    Stylesheet& styles();
    const Stylesheet* loadedStyles() const { return styles_.get(); }
    const std::vector<std::string>& sharedStrings();
    // A refusal naming the template and the sheet.
    WorkbookError refusal(const std::string& sheet, const std::string& what) const;

private:
    std::unique_ptr<Stylesheet> styles_;
    std::optional<std::vector<std::string>> sharedStrings_;
};

}  // namespace zel::workbook
