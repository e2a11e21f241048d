// The SHA-1 digest of a text, as the crash report signs its fields with it.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class SHA1 {
public:
    // 40 upper-case hexadecimal digits of the digest of the text's bytes (UTF-8), no separators.
    static std::string Hash(std::string_view text);
};

}  // namespace qv
