#pragma once
// The about box "О программе": the product, its makers, and the file, version
// and path of the program and of the libraries it runs with.
#include <QDialog>

namespace ZelForm3 {

class TdlgVersion final : public QDialog {
    Q_OBJECT
public:
    explicit TdlgVersion(QWidget* owner);
};

}  // namespace ZelForm3
