// Posting a URL-encoded form over HTTPS (libcurl). Used by the crash report only.
#pragma once

#include <span>
#include <string>

namespace qv {

struct FormField {
    std::string Name;
    std::string Value;
};

// "name=value&name=value", each part percent-encoded (letters, digits and "-._~" kept as they are).
std::string EncodeForm(std::span<const FormField> fields);

// Posts the form as application/x-www-form-urlencoded and reads the answer, which is dropped. Only "https://"
// addresses are accepted: the form can hold local paths. No redirects; 5 s to connect, 10 s in all.
// False when refused, when the transfer failed or when the server answered with an error status.
bool PostForm(const std::string& url, std::span<const FormField> fields);

// Test seam: also accept plain "http://127.0.0.1:<port>/..." (a server in the test process). Off by default.
void AllowLoopbackHttpForTests(bool allow);

}  // namespace qv
