/*
 * Hashes the text in one OpenSSL call and spells the 20 digest bytes as hexadecimal text.
 */
#include "app/SHA1.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace qv {

std::string SHA1::Hash(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length != 20)
        throw std::runtime_error("SHA-1 digest failed");
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(40);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3A gives "3", then "A".
        out += Hex[digest[i] >> 4];
        out += Hex[digest[i] & 15];
    }
    return out;
}

}  // namespace qv
