#pragma once
// "Выдача справки": one certificate with its address, district, previous
// address, service data, other certificates of the address, scheme picture
// and documents; saved with InsertSprav / UpdateSprav and printed from
// "spravN.frf". Opened modally with a key (0 for a new certificate); the
// result is Accepted when a save reached the database during this opening.
#include "certdesk/editor/certificate_record.h"
#include "certdesk/editor/editor_context.h"
#include "certdesk/editor/print_variables.h"
#include "certdesk/editor/scheme_picture.h"

#include "platform/report/prepared_report.h"

#include "ZelLib_tlb.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace zel::widgets {
class ButtonEdit;
class DataGrid;
class NullableDateEdit;
}  // namespace zel::widgets

namespace certdesk {
class RegisterModel;
}

namespace certdesk::editor {

class DocumentList;

class CertificateEditor : public QDialog {
    Q_OBJECT
public:
    explicit CertificateEditor(EditorContext context, QWidget* parent = nullptr);
    ~CertificateEditor() override;

    // Fills the window from the certificate (0: a new one with the proposed
    // number). False, after saying so, when the certificate is not there or
    // cannot be read: the window then saves nothing.
    bool load(int32_t key);

    // "Сохранить" with every check; false when something stopped it (shown).
    bool save();
    // "Просмотр": the certificate as the window shows it, in the preview.
    void preview();
    // The report "Просмотр" shows. Throws MissingDateError or zel::report::ReportError.
    zel::report::PreparedReport prepareCertificate();
    PrintTexts printTexts() const;
    // Where "spravN.frf" is read from: the program's folder unless set.
    void setTemplateFolder(const QString& folder) { templateFolder_ = folder; }

    // The address flows after the dialog or the forms gave an address.
    void takeCertificateAddress(const ZelLib::IAddressPtr& address);
    void clearCertificateAddress();
    void takeDistrictAddress(const ZelLib::IAddressPtr& address);
    void takePreviousAddress(const ZelLib::IAddressPtr& address);
    void clearPreviousAddress();
    // The buttons: address dialog / maintenance forms.
    void chooseCertificateAddress(bool forms);
    void chooseDistrictAddress();
    void choosePreviousAddress(bool forms);

    // What the object book gave: the real-estate object or the usage goal.
    void takeObject(int32_t key, const QString& naim);
    void takeUsageGoal(int32_t key, const QString& naim);

    // Page "Другие справки" again; its pop-up's state change of the current row.
    void showOtherCertificates();
    void setOtherState(int annul);

    // The record the window would save now (the field mapping).
    CertificateRecord record() const;

    int32_t key() const { return key_; }
    bool isNew() const { return isNew_; }
    bool isModified() const { return modified_; }
    bool isSaved() const { return saved_; }
    bool isLocked() const { return locked_; }
    SchemePicture& picture() { return picture_; }
    DocumentList* documents() const { return documents_; }
    RegisterModel* otherModel() const { return otherModel_; }
    void markModified();

    // Adds the files as documents (file dialog or dropped); failures shown.
    void addDocuments(const QStringList& paths);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Files dropped on a text field become documents too, not a path typed in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDataPage();
    QWidget* buildSchemePage();
    QWidget* buildServicePage();
    QWidget* buildOtherPage();
    QWidget* buildDocumentsPage();
    void loadLists();
    void loadDistricts();
    void fill(const CertificateRecord& r);
    void connectModified();
    void lock();
    void applyAccess();
    // Saving: the certificate and its documents in one transaction.
    void store(CertificateRecord& r);
    void markHouseChecked();
    void reloadDocuments();
    QString historyOf(const QString& adrId);
    void followDistrict(const ZelLib::IAddressPtr& address);
    void checkEarlierCertificate(const ZelLib::IAddressPtr& address);
    void addressDateChanged();
    void registrationDateChanged();
    ZelLib::IAddressPtr addressFromForms(const ZelLib::IAddressPtr& start);
    bool runAddressDialog(const ZelLib::IAddressPtr& address, double date, ZelLib::enLevel maxLevel, bool showLikv);
    ZelLib::IAddressPtr startAddress(const ZelLib::IAddressPtr& held) const;
    QString format(const ZelLib::IAddressPtr& address, const QString& mask) const;
    void setPreviousReadOnly(bool readOnly);
    void showPicture();
    void loadPicture();
    void pastePicture();
    void exportPicture();
    void clearPicture();
    void addReason();
    void addBasisDocument();
    void chooseObject(bool usageGoal);
    void chooseFiles();
    void removeDocument();
    void openDocument(int row);

    EditorContext context_;
    int32_t key_ = 0;
    bool isNew_ = true;
    bool modified_ = false;
    bool saved_ = false;
    bool locked_ = false;
    bool missing_ = false;  // the key was not found: nothing may be saved
    bool loading_ = false;  // changes made by the program do not count
    ZelLib::IAddressPtr address_;
    ZelLib::IAddressPtr districtAddress_;
    ZelLib::IAddressPtr previousAddress_;
    QString storedDistrict_;  // a_raionadmcode as read
    int32_t objectKey_ = 0;
    int32_t usageGoalKey_ = 0;
    SchemePicture picture_;
    QString templateFolder_;

    QComboBox* type_;
    QPushButton* saveButton_;
    QPushButton* previewButton_;
    QPushButton* closeButton_;
    QTabWidget* pages_;
    // "Данные"
    QWidget* dataPage_;
    QLineEdit* income_;
    zel::widgets::NullableDateEdit* incomeDate_;
    QLineEdit* regN_;
    zel::widgets::NullableDateEdit* dateReg_;
    zel::widgets::NullableDateEdit* adrDate_;
    QLineEdit* whomTo_;
    zel::widgets::ButtonEdit* object_;
    zel::widgets::ButtonEdit* usageGoal_;
    QLineEdit* prevAdr_;
    QLineEdit* addressText_;
    QLineEdit* kadastr_;
    QLineEdit* kvart_;
    QPlainTextEdit* adrStr_;
    QComboBox* district_;
    zel::widgets::ButtonEdit* districtFact_;
    QTabWidget* basisPages_;
    QPlainTextEdit* reason_;
    QPlainTextEdit* prim_;
    QComboBox* executor_;
    // "Схема"
    QWidget* schemePanel_;
    QLabel* schemeBox_;
    QPushButton* loadPicture_;
    QPushButton* pastePicture_;
    QPushButton* exportPicture_;
    QPushButton* clearPicture_;
    // "Служебная инф."
    QWidget* servicePanel_;
    QButtonGroup* typeReg_;
    QButtonGroup* whoType_;
    QGroupBox* duplicateFrame_;
    QCheckBox* duplicate_;
    QGroupBox* annulBox_;
    QButtonGroup* annul_;
    QCheckBox* finished_;
    zel::widgets::NullableDateEdit* went_;
    QCheckBox* payed_;
    zel::widgets::NullableDateEdit* payDate_;
    zel::widgets::NullableDateEdit* come_;
    QPlainTextEdit* specCond_;
    QPushButton* addReason_;
    zel::widgets::NullableDateEdit* dateSchet_;
    QLineEdit* numSchet_;
    QPlainTextEdit* note_;
    // "Другие справки"
    QWidget* otherPage_;
    RegisterModel* otherModel_;
    zel::widgets::DataGrid* otherGrid_;
    QLabel* otherFooter_;
    QMenu* otherMenu_;
    // "Документы"
    QWidget* documentsPage_;
    DocumentList* documents_;
    QTableView* documentsView_;
    QPushButton* addDocument_;
    QPushButton* removeDocument_;
};

// Opens the editor for the key (0: a new certificate) and shows it modally;
// true when a save reached the database (the register is then refreshed).
bool EditCertificate(const EditorContext& context, int32_t key, QWidget* parent);

}  // namespace certdesk::editor
