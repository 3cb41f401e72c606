#pragma once
// The three element editors (element_editor.h has what they share).
#include "element_editor.h"

class QListWidget;

namespace ZelForm3 {

// Countries, regions, areas of a region, cities and city districts.
class TfrmCountry final : public TfrmElementEditor {
public:
    TfrmCountry(QWidget* owner, EditorSetup setup);

private:
    void FillLevel() override;
    void ReadLevel() override;
    bool CheckLevel() override;

    QLineEdit* edNaim;
    QLineEdit* edNaimFull;  // the full name of a country, the short name of a city district
    QLineEdit* edNaim_Engl;
    QLineEdit* edNaimFull_Engl;
    QLineEdit* edNaimFull_RP;
    QLineEdit* edCodeA2;
    QLineEdit* edCodeA3;
    QComboBox* dpeConcernment;
};

// Settlements and streets, with the city districts they lie in.
class TfrmStreet final : public TfrmElementEditor {
public:
    TfrmStreet(QWidget* owner, EditorSetup setup);

    std::vector<DistrictRef> Districts() const override { return districts_; }

private:
    void FillLevel() override;
    void ReadLevel() override;
    bool CheckLevel() override;
    bool HasDistrictSource() const;
    void ShowDistricts();
    void AddDistrict();
    void RemoveDistrict();

    std::vector<DistrictRef> districts_;
    QLineEdit* edName;
    QLineEdit* edPrefix;
    QLineEdit* edNamePrint;
    QPlainTextEdit* mmSpravka;
    QWidget* grRajon;
    QListWidget* lbRajon;
    QPushButton* btAddDistrict;
    QPushButton* btDelDistrict;
};

// Houses: number, litera, building, postal code, district, reliability.
class TfrmHome final : public TfrmElementEditor {
public:
    TfrmHome(QWidget* owner, EditorSetup setup);

    int32_t HouseDistrict() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillLevel() override;
    void ReadLevel() override;
    bool CheckLevel() override;
    QString PreviousText(const ZelLib::IObjectsClassPtr& previous) const override;
    void MarkMissing(QComboBox* type, bool missing);

    QLineEdit* edhome;
    QComboBox* cbtype_corpus;
    QLineEdit* edcorpus;
    QComboBox* cbtype_building;
    QLineEdit* edbuilding;
    QLineEdit* edindex;
    QComboBox* ledRajon;
    QComboBox* cbTruthLevel;
};

}  // namespace ZelForm3
