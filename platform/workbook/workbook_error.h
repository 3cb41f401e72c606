#pragma once
// The one error of the workbook layer: a template that cannot be read, a
// feature that cannot be carried over safely, a file that cannot be written.
// The message is meant for the clerk.
#include <stdexcept>
#include <string>

namespace zel::workbook {

class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zel::workbook
