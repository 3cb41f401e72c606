#pragma once
// The book of attributes "Атрибуты": the whole catalogue of the kind words,
// sorted by full name, with adding, editing and deleting.
#include "book_form.h"

namespace ZelForm3 {

class TfrmAtribut final : public BookForm {
    Q_OBJECT
public:
    explicit TfrmAtribut(ZelLib::IAdrReestrPtr registry);

private:
    void LoadList(int32_t positionId) override;
    void AddClick() override;
    void EditClick() override;
    void DeleteClick() override;
    void Store(const struct AttributeFields& fields, int32_t id);
};

}  // namespace ZelForm3
