#pragma once
// The organisation editor "Редактирование организации": the full name and
// the short one, which "ОК" needs.
#include <QDialog>

class QLineEdit;

namespace ZelForm3 {

class TfrmEditOrg final : public QDialog {
    Q_OBJECT
public:
    TfrmEditOrg(QWidget* owner, const QString& fullNaim = {}, const QString& naim = {});

    QString FullNaim() const;
    QString Naim() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btOKClick();

    QLineEdit* edFullNaim;
    QLineEdit* edNaim;
};

}  // namespace ZelForm3
