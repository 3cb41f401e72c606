/*
 * Opens a template package, finds the workbook part, its sheets, styles, shared strings and
 * calculation chain through the relationship parts, and writes the filled workbook on save.
 * WorkbookParts holds the package, which every Sheet shares, and loads the Stylesheet and shared
 * strings on first use. Workbook creates Sheet objects on request by 1-based number. saveAs puts
 * changed sheets into the package, rewrites the print-area, print-title and filter names of sheets
 * that got lines, drops the calculation chain and writes changed styles before the package itself
 * is written.
 */
#include "workbook.h"

#include "workbook_parts.h"
#include "xml_text.h"

#include <QFile>

#include <algorithm>

namespace zel::workbook {
namespace {

// E.g. ".../relationships/styles" gives "styles"; without a slash rfind yields npos, npos + 1 is
// 0, and the whole string is returned.
std::string lastSegment(std::string_view type) { return std::string(type.substr(type.rfind('/') + 1)); }

bool isMovedName(std::string_view name)
{
    // Built-in names whose ranges point at sheet rows and so must follow inserted lines.
    return name == "_xlnm.Print_Area" || name == "_xlnm.Print_Titles" || name == "_xlnm._FilterDatabase";
}

// The calculation chain lists formula cells by their places; moved rows
// make it wrong, so it goes, and the workbook is recalculated when opened.
void dropCalculationChain(WorkbookParts& parts, pugi::xml_document& workbook)
{
    ZipPackage& package = parts.package;
    package.remove(parts.calcChainPart);
    const std::string relsPart = relationshipsPart(parts.workbookPart);
    pugi::xml_document rels = parts.parsed(relsPart);
    pugi::xml_node list = rels.child("Relationships");
    for (pugi::xml_node r = list.first_child(); r;) {
        // The sibling is taken before any removal, since a removed node can no longer lead to the
        // next one.
        const pugi::xml_node next = r.next_sibling();
        if (lastSegment(r.attribute("Type").value()) == "calcChain")
            list.remove_child(r);
        r = next;
    }
    package.replace(relsPart, printed(rels));

    pugi::xml_document types = parts.parsed("[Content_Types].xml");
    // Content-type overrides name parts with a leading slash, while relationship targets are
    // resolved without one.
    const std::string partName = "/" + parts.calcChainPart;
    for (pugi::xml_node o : types.child("Types").children("Override"))
        if (partName == o.attribute("PartName").value()) {
            types.child("Types").remove_child(o);
            break;
        }
    package.replace("[Content_Types].xml", printed(types));

    pugi::xml_node root = workbook.child("workbook");
    pugi::xml_node calcPr = root.child("calcPr");
    if (!calcPr) {
        pugi::xml_node before;
        // calcPr goes after the last of these elements present, which keeps the workbook's schema
        // order; without any of them it is appended.
        for (const char* name : {"sheets", "functionGroups", "externalReferences", "definedNames"})
            if (pugi::xml_node node = root.child(name))
                before = node;
        calcPr = before ? root.insert_child_after("calcPr", before) : root.append_child("calcPr");
    }
    (calcPr.attribute("fullCalcOnLoad") ? calcPr.attribute("fullCalcOnLoad") : calcPr.append_attribute("fullCalcOnLoad"))
        .set_value(1);
}

}  // namespace

// ---- the parts ---------------------------------------------------------

WorkbookParts::WorkbookParts(const std::string& templatePath) : package(templatePath)
{
    // The package-level relationships (part "") point to the workbook part through the
    // officeDocument type.
    for (const Relationship& r : relationships(""))
        if (r.type == "officeDocument")
            workbookPart = r.target;
    if (workbookPart.empty() || !package.contains(workbookPart))
        throw WorkbookError("Шаблон " + templatePath + " не является книгой Excel (.xlsx)");
    workbook = parsed(workbookPart);
    std::vector<Relationship> related = relationships(workbookPart);
    const auto target = [&](const std::string& id) {
        const auto it = std::find_if(related.begin(), related.end(), [&](const auto& r) { return r.id == id; });
        return it == related.end() ? std::string() : it->target;
    };
    for (const pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        std::string id;
        // Matches the relationship id by its ":id" suffix, so any namespace prefix works.
        for (const pugi::xml_attribute attribute : sheet.attributes())
            if (std::string_view(attribute.name()).ends_with(":id"))
                id = attribute.value();
        // A sheet whose id resolves to nothing gets an empty part, which sheet() refuses.
        sheets.push_back({sheet.attribute("name").value(), target(id)});
    }
    for (const Relationship& r : related) {
        // When a type appears twice, the later relationship wins.
        if (r.type == "styles")
            stylesPart = r.target;
        else if (r.type == "sharedStrings")
            sharedStringsPart = r.target;
        else if (r.type == "calcChain")
            calcChainPart = r.target;
    }
}

std::vector<Relationship> WorkbookParts::relationships(const std::string& part) const
{
    std::vector<Relationship> result;
    const std::string relsPart = relationshipsPart(part);
    // A part without a relationships part has no relationships.
    if (!package.contains(relsPart))
        return result;
    const pugi::xml_document rels = parsed(relsPart);
    for (const pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        // External targets are not parts of the package and are skipped.
        if (std::string_view(r.attribute("TargetMode").value()) == "External")
            continue;
        result.push_back({lastSegment(r.attribute("Type").value()), resolvePartPath(part, r.attribute("Target").value()),
                          r.attribute("Id").value()});
    }
    return result;
}

pugi::xml_document WorkbookParts::parsed(const std::string& part) const
{
    pugi::xml_document document;
    parsePart(document, package.read(part), part);
    return document;
}

Stylesheet& WorkbookParts::styles()
{
    // Loaded on first use; a template without a styles part fails only when styles are needed.
    if (!styles_) {
        if (stylesPart.empty())
            throw WorkbookError("Шаблон " + package.path() + " повреждён: нет части стилей");
        styles_ = std::make_unique<Stylesheet>(package.read(stylesPart), stylesPart);
    }
    return *styles_;
}

const std::vector<std::string>& WorkbookParts::sharedStrings()
{
    if (!sharedStrings_) {
        sharedStrings_.emplace();
        if (!sharedStringsPart.empty()) {
            const pugi::xml_document strings = parsed(sharedStringsPart);
            // Entries keep si order, so a cell's shared-string index selects the entry directly;
            // every t descendant is joined, so rich text runs become one string.
            for (const pugi::xml_node si : strings.child("sst").children("si")) {
                std::string text;
                for (const pugi::xpath_node t : si.select_nodes(".//t"))
                    text += t.node().text().get();
                sharedStrings_->push_back(std::move(text));
            }
        }
    }
    return *sharedStrings_;
}

WorkbookError WorkbookParts::refusal(const std::string& sheet, const std::string& what) const
{
    return WorkbookError("Шаблон " + package.path() + ", лист \"" + sheet + "\": " + what
                         + " — строки в такой шаблон вставить нельзя");
}

// ---- a line ------------------------------------------------------------

void Line::set(int column, CellValue value, CellStyle style)
{
    // Cells are kept in call order; setting the same column twice keeps both entries here.
    cells_.push_back({column, std::move(value), std::move(style)});
}

// ---- the workbook ------------------------------------------------------

Workbook::Workbook(const QString& templatePath)
    : parts_(std::make_unique<WorkbookParts>(QFile::encodeName(templatePath).toStdString()))
{
    // One empty slot per sheet; Sheet objects are made by sheet() on request.
    sheets_.resize(parts_->sheets.size());
}

Workbook::~Workbook() = default;

int Workbook::sheetCount() const { return int(parts_->sheets.size()); }

Sheet& Workbook::sheet(int number)
{
    if (number < 1 || number > sheetCount() || parts_->sheets[number - 1].part.empty()
        || !parts_->package.contains(parts_->sheets[number - 1].part))
        throw WorkbookError("В шаблоне " + parts_->package.path() + " нет листа " + std::to_string(number));
    std::unique_ptr<Sheet>& sheet = sheets_[number - 1];
    // Later calls return the same Sheet, so its edits accumulate until saving.
    if (!sheet)
        sheet = std::make_unique<Sheet>(*parts_, number);
    return *sheet;
}

void Workbook::saveAs(const QString& path) const
{
    ZipPackage& package = parts_->package;
    bool linesMoved = false;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        // Unopened or unchanged sheets keep the template's bytes.
        if (!sheets_[i] || !sheets_[i]->changed())
            continue;
        package.replace(parts_->sheets[i].part, sheets_[i]->content());
        linesMoved = linesMoved || sheets_[i]->hasLines();
    }
    if (linesMoved) {
        // Names of moved rows, and the calculation order that listed cells
        // by their old places.
        pugi::xml_document workbook;
        // Copies the parsed template workbook, so every save starts from the template's names
        // rather than from names already moved by an earlier save.
        workbook.reset(parts_->workbook);
        bool changed = false;
        for (pugi::xml_node name : workbook.child("workbook").child("definedNames").children("definedName")) {
            // Only sheet-local names are moved; localSheetId is a 0-based index in workbook sheet
            // order, the order of sheets_.
            if (!isMovedName(name.attribute("name").value()) || !name.attribute("localSheetId"))
                continue;
            const size_t index = name.attribute("localSheetId").as_uint();
            if (index >= sheets_.size() || !sheets_[index] || !sheets_[index]->hasLines())
                continue;
            const Sheet& sheet = *sheets_[index];
            const std::string sheetName = parts_->sheets[index].name;
            const auto moved = rewriteRowReferences(name.text().get(), [&](RowSpan& span) {
                // Spans on other sheets pass unchanged; the sheet's own moveReference may move or
                // refuse the rest.
                return span.sheet != sheetName || sheet.moveReference(span);
            });
            // A refused rewrite leaves the name as the template holds it.
            if (moved && *moved != name.text().get()) {
                name.text().set(moved->c_str());
                changed = true;
            }
        }
        // The calculation chain exists only in some templates; when it is dropped, the workbook
        // part must be written too.
        if (!parts_->calcChainPart.empty()) {
            dropCalculationChain(*parts_, workbook);
            changed = true;
        }
        if (changed)
            package.replace(parts_->workbookPart, printed(workbook));
    }
    // Styles are written only when they were loaded and derive appended something.
    if (const Stylesheet* styles = parts_->loadedStyles(); styles && styles->changed())
        package.replace(parts_->stylesPart, styles->content());
    package.saveAs(QFile::encodeName(path).toStdString());
}

}  // namespace zel::workbook
