#pragma once
// The address dialog: one row per level from the country down to the flat;
// a row either takes an element of the registry (chosen in a picker) or, where
// the registry has nothing under the chosen superior, a typed name with its
// attribute. It edits an address object in place; on OK the address holds
// the composed AdrId and AdrOut.
#include "dm_vis.h"
#include "platform/widgets/message_boxes.h"

#include "ZelLib_tlb.h"

#include <QDialog>

#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zel::widgets {
class ButtonEdit;
}

namespace ZelLib {

class SuggestLine;

class TfrmAddress : public QDialog {
    Q_OBJECT
public:
    TfrmAddress(IAddressPtr address, IAdrReestrPtr registry);
    ~TfrmAddress() override;

    void setShowLikv(bool show) { ShowLikv = show; }
    void setMaxLevel(enLevel level);
    void setSaveAddress(bool save) { isSaveAddress = save; }
    // The suggestion line above the rows (shown unless the client hides it).
    void setSuggestLineShown(bool shown);
    // The window with this handle (a top-level window of the application)
    // becomes the dialog's owner.
    void setOwnerHandle(int32_t handle);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        int level = 0;
        QWidget* panel = nullptr;  // paCountry …
        QWidget* cell = nullptr;   // the label and the lookup, one above the other
        QLabel* label = nullptr;   // lCountry …
        QComboBox* lookup = nullptr;  // ledCountry …
        zel::widgets::ButtonEdit* editor = nullptr;  // edCountry …
        QString clearCaption;
    };
    struct ChosenCode {
        QString code;
        int level;
    };

    void BuildRows();
    Row& RowOf(int level) { return rows_.at(level); }
    IObjectsClassPtr ElementOf(int level) const;
    template <class F>
    void RunHandler(F&& handler);

    void LoadFromAddress();
    void RefreshLowerLevels(int level, QString code);
    int ChooseElement(const IObjectsClassPtr& element);
    void ConfigurePicker(class TfrmParent& picker, int level);
    void EditorButton(int level, int button);
    void ClearLevels(int level, bool excludeSelf);
    void FreeLevels(int level, bool excludeSelf);
    void ShowElement(int level, const IObjectsClassPtr& element, bool withEditor = true);
    void PrefixDecoration(int level);
    void SetRowMode(bool registry, int level);
    void ShowHomeDetails();
    void ReloadFromElement(const IObjectsClassPtr& element);
    void RememberCode(int level, const QString& code);
    void ForgetCodes(int level, bool excludeSelf);
    std::optional<ChosenCode> DeepestCode() const;
    void FitLabelColumn();
    void FitWidth(const QString& text);
    void WidenLabelColumn(int textWidth);
    void TakeSuggestion(const QString& fullAdrId);
    void SetLookupText(int level, const QString& text);
    int32_t CurrentAttrId(int level);
    void BtnOkClick();

    zel::widgets::DataMessagesInBoxes dataMessages_;
    TdmV* dmV;
    IAddressPtr Address;
    IAdrReestrPtr Registry;
    IObjectsClassPtr ScratchElement;
    QList<ChosenCode> ChosenCodes;
    int labelColumnWidth_ = 0;
    bool ShowLikv = false;
    enLevel MaxLevel = levRoom;
    bool isSaveAddress = false;
    bool HasLiquidated = false;
    bool JumpedToSuccessor = false;
    bool shown_ = false;

    std::map<int, Row> rows_;
    QLabel* la1;  // measures texts
    QWidget* paSuggest;
    QWidget* suggestCell_;
    SuggestLine* edSuggest;
    QLineEdit* edCorpus;
    QLineEdit* edBuilding;
    QComboBox* pedLitera;
    QComboBox* pedBuild;
    QWidget* paZIPCode;
    QLineEdit* edZIPCode;
    QComboBox* ledRoom;
    QLineEdit* edRoom;
    QPushButton* BtnOk;
    QPushButton* btCancel;
};

}  // namespace ZelLib
