#pragma once
// The street picker: streets with their prefix, the settlements' streets on
// demand ("Поселковые улицы"), and the city districts of the highlighted
// street.
#include "parent_form.h"

class QGroupBox;

namespace ZelLib {

class TfrmStreet : public TfrmParent {
    Q_OBJECT
public:
    TfrmStreet(QWidget* owner, IObjectsClassPtr element, bool flat, TdmV* dm, IAdrReestrPtr registry);
    ~TfrmStreet() override;

    QCheckBox* allCityBox() const { return cedAllCity; }
    bool districtsShown() const;
    zel::widgets::DataGrid* districtGrid() const { return grDistrictEA; }

protected:
    void PrepareShow() override;
    void ShowLikvChanged() override;
    void RowMoved(int row) override;
    void Search() override;
    void done(int result) override;

private:
    void ViewElemAdrAfterScroll();

    QCheckBox* cedAllCity;
    QGroupBox* paRajon;
    zel::widgets::DataGrid* grDistrictEA;
    bool afterScrollAttached_ = false;
};

}  // namespace ZelLib
