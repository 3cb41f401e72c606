#pragma once
// The element editors opened from the registry browser: TfrmCountry
// ("Страна/Регион/Район рег./Город", levels country to city district),
// TfrmStreet ("Улицы", settlements and streets) and TfrmHome ("Дом", houses).
// They share the decrees of award and liquidation, the attribute, the
// previous element and the comment; each adds the panels of its levels.
// An editor only shows and checks: the element is read back with
// ReadBack() and saved by the caller (element_saving.h).
#include "editor_rules.h"

#include "platform/db/recordset.h"

#include "ZelLib_tlb.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace zel::widgets {
class NullableDateEdit;
}

namespace ZelForm3 {

// A city district an element lies in.
struct DistrictRef {
    int32_t id = 0;
    QString naim;
    bool operator==(const DistrictRef& other) const { return id == other.id; }
};

// What the browser hands an editor.
struct EditorSetup {
    EditMode mode = EditMode::Edit;
    int level = 0;
    ZelLib::IAdrReestrPtr registry;
    ZelLib::IObjectsClassPtr element;   // prepared: loaded (edit, rename) or new (add)
    ZelLib::IObjectsClassPtr previous;  // the element's previous element, loaded; null when none
    double superiorAward = 0;           // the superior's dates (0: none)
    double superiorLikv = 0;
    bool mayChangeLiquidated = true;    // the user may save a liquidated element
    std::shared_ptr<zel::db::Recordset> attributes;     // allowed at the level: id_attr, FullNaim
    std::shared_ptr<zel::db::Recordset> organisations;  // id_org, Naim, FullNaim
    // The districts the element may lie in: for a settlement or street its
    // city's (or settlement's) districts (none outside a city), for a house
    // its street's or settlement's. id_elemAdr, Naim, ShortNaim.
    std::shared_ptr<zel::db::Recordset> districtSource;
    int districtSourceLevel = 0;          // 40 a city, 60 a settlement, 0 none
    std::vector<DistrictRef> districts;   // settlement, street: the districts it lies in
    int32_t houseDistrict = 0;            // house: its district (0: none)
};

class TfrmElementEditor : public QDialog {
    Q_OBJECT
public:
    ~TfrmElementEditor() override;

    // The element with every control read back into it; the previous
    // element's id in id_parent (0 when cleared).
    const ZelLib::IObjectsClassPtr& ReadBack();
    // The chosen previous element (null when none).
    const ZelLib::IObjectsClassPtr& Previous() const { return previous_; }
    // "Применить для всех подчиненных объектов".
    bool ApplyToChildren() const;
    // Settlement, street: the districts listed; house: the chosen one (0: none).
    virtual std::vector<DistrictRef> Districts() const { return {}; }
    virtual int32_t HouseDistrict() const { return 0; }

    // Takes the element chosen as the previous one (through the address
    // dialog or a nested browser); refuses one of another level or the
    // element itself with a message and keeps the former choice.
    void ChoosePrevious(const ZelLib::IObjectsClassPtr& chosen);

protected:
    TfrmElementEditor(QWidget* owner, EditorSetup setup, const QString& objectName, const QString& caption);

    // Laid out by the editors: the common groups are made here and placed by
    // the editor with these.
    QWidget* AwardGroup();
    QWidget* LikvGroup(bool withChildren);
    QWidget* PreviousGroup();
    QWidget* ButtonsRow();
    QLayout* CommentRow(const char* name);  // "Примечание": makes comment_
    QComboBox* ledAttr;
    QPlainTextEdit* comment_ = nullptr;  // mContent or mmComment, made by the editor
    QCheckBox* actual = nullptr;         // "Проект": street and house editors

    // Filling and reading the editor's own panels, and its OK checks.
    virtual void FillLevel() = 0;
    virtual void ReadLevel() = 0;
    virtual bool CheckLevel() = 0;
    // The previous element's text in dxParent.
    virtual QString PreviousText(const ZelLib::IObjectsClassPtr& previous) const;

    // Shows the element; the editors call it at the end of their constructor.
    void Fill();

    // The award date (0: none) and setting it.
    double AwardDate() const;
    void SetAwardDate(double date);
    bool HasAward() const { return AwardDate() > 0; }
    // A line edit of a database column's width.
    QLineEdit* LineEdit(const char* name, int maxLength);
    QPlainTextEdit* TextEdit(const char* name, int maxLength);

    EditorSetup setup_;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OkPressed();
    void MotiveChosen(int motive);
    void ChooseThroughDialog();
    void ChooseInBrowser();
    void ShowPrevious();
    QComboBox* OrganisationBox(const char* name);

    ZelLib::IObjectsClassPtr previous_;
    int motive_ = 0;  // the last allowed motive

    QComboBox* ledOrgPris;
    zel::widgets::NullableDateEdit* dedPris;
    QLineEdit* edNumPris;
    QComboBox* ledOrgLikv;
    zel::widgets::NullableDateEdit* dedLikv;
    QLineEdit* edNumLikv;
    QComboBox* cbMotive;
    QCheckBox* cedChildren = nullptr;
    QLineEdit* dxParent;
    QPushButton* btOk;
};

// Makes the editor of the element's level (element_editors.h).
std::unique_ptr<TfrmElementEditor> MakeElementEditor(QWidget* owner, EditorSetup setup);

}  // namespace ZelForm3
