#pragma once
// The book of issuing organisations "Организации", sorted by short name,
// with adding, editing and deleting.
#include "book_form.h"

namespace ZelForm3 {

class TfrmOrg final : public BookForm {
    Q_OBJECT
public:
    explicit TfrmOrg(ZelLib::IAdrReestrPtr registry);

private:
    void LoadList(int32_t positionId) override;
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void Store(const QString& fullNaim, const QString& naim, int32_t id);
};

}  // namespace ZelForm3
