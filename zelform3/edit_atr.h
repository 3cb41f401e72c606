#pragma once
// The attribute editor "Редактирование атрибута": the full name (locked for
// an attribute that exists), three short names, the levels it may be used on
// and where it stands beside a name. Its "ОК" needs a name and a level.
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ZelForm3 {

struct AttributeFields {
    QString fullNaim;
    QString naim;
    QString naim1;
    QString naim2;
    int32_t levels = 0;  // level bits, country 256 to flat 1
    int showMode = 0;    // enShowMode
};

class TfrmEdit_Atr final : public QDialog {
    Q_OBJECT
public:
    // With fields: an attribute that exists, whose full name is not edited.
    explicit TfrmEdit_Atr(QWidget* owner, const AttributeFields* fields = nullptr);

    AttributeFields Fields() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btOKClick();

    QLineEdit* edFullNaim;
    QLineEdit* edNaim;
    QLineEdit* edNaim1;
    QLineEdit* edNaim2;
    std::array<QCheckBox*, 9> cbLevel{};  // cbLevel1 "Страна" … cbLevel9 "Квартира"
    QComboBox* cbVisible;
};

}  // namespace ZelForm3
