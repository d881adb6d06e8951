// 128-bit identifiers (RFC 4122) through libuuid.
#pragma once

#include "platform/platform_export.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bvxsys {

class PLATFORM_API Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    Uuid() noexcept : bytes_{} {} // the nil identifier
    explicit Uuid(const Bytes& bytes) noexcept : bytes_(bytes) {}

    static Uuid generate();
    // "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in any case, optionally in braces "{...}";
    // nothing for any other text.
    static std::optional<Uuid> parse(std::string_view text);
    static std::optional<Uuid> parse(std::wstring_view text);

    // 36 lower-case characters with hyphens, no braces.
    std::string toString() const;
    std::wstring toWString() const;
    // "{" + toString() + "}".
    std::string toBracedString() const;

    bool isNull() const noexcept;
    const Bytes& bytes() const noexcept { return bytes_; }

    bool operator==(const Uuid& o) const noexcept { return bytes_ == o.bytes_; }
    bool operator!=(const Uuid& o) const noexcept { return bytes_ != o.bytes_; }
    bool operator<(const Uuid& o) const noexcept { return bytes_ < o.bytes_; }

private:
    Bytes bytes_;
};

} // namespace bvxsys
