#pragma once
// Page "Версия": the library's version and where it was loaded from.
#include <QWidget>

class QLabel;

namespace libprobe {

class VersionPage : public QWidget {
    Q_OBJECT
public:
    explicit VersionPage(QWidget* parent = nullptr);

    // Reads the library's Version object; when it cannot be had, the fields
    // stay empty and the failure goes to the trace channel only.
    void showLibraryVersion();

    QLabel* const fileVersion;
    QLabel* const fileName;
};

}  // namespace libprobe
