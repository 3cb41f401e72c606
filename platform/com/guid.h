#pragma once
// 128-bit class and interface identifiers, read and written in the
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" form.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zel {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    friend constexpr bool operator==(const Guid&, const Guid&) = default;

    bool isNull() const { return *this == Guid{}; }
    QString toString() const;                               // upper case, with braces
    static std::optional<Guid> parse(const QString& text);  // braces optional, any case
};

}  // namespace zel

template <>
struct std::hash<zel::Guid> {
    size_t operator()(const zel::Guid& g) const noexcept;
};
