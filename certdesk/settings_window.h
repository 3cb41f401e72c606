#pragma once
// "Параметры": the address masks with a live example, the separator, the
// start address, the city whose districts are offered, the look and the OA
// procedures, with the mask help read from "ZELAddrMaskHelp.txt" beside the
// program. The separator, the start address and the city take effect at
// once; "ОК" stores every value, "Отмена" stores nothing.
#include "certdesk/desk_session.h"

#include "ZelLib_tlb.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace zel::widgets {
class ButtonEdit;
}

namespace certdesk {

inline constexpr char kMaskHelpFile[] = "ZELAddrMaskHelp.txt";

// The help text of the masks in the folder given, or the error line that
// says the file is missing.
QString MaskHelpText(const QString& folder);

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(DeskSession& session, QWidget* parent = nullptr);

    // The two lines of the example for the main mask: the sample address and
    // the start address; empty when the main mask is empty.
    QString exampleText();
    // What the address dialogs hand back, for the start address and the city.
    void takeStartAddress(const ZelLib::IAddressPtr& address);
    void takeCity(const ZelLib::IAddressPtr& address);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString formatted(const QString& adrId, const QString& mask);
    QString cityIdentifier();
    void showExample();
    void chooseStartAddress();
    void chooseCity();
    ZelLib::IAddressPtr dialogAddress(const QString& adrId, bool showLikv);

    DeskSession& session_;
    QLineEdit* separator_;
    QCheckBox* styleXP_;
    QCheckBox* oaSp_;
    QLineEdit* mask_;
    QLineEdit* maskSpr_;
    QLineEdit* maskUved_;
    QLineEdit* maskPril_;
    zel::widgets::ButtonEdit* startAddress_;
    zel::widgets::ButtonEdit* city_;
    QPlainTextEdit* example_;
    QPlainTextEdit* help_;
    QLineEdit* mapServer_;
    QLineEdit* mapDb_;
    QLineEdit* mapFile_;
};

}  // namespace certdesk
