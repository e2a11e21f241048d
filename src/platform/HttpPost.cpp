/*
 * Sends form fields as one blocking HTTP POST through libcurl and reduces the outcome to a bool.
 * PostForm checks the address before anything else, has EncodeForm build the body, then runs a
 * fresh easy handle that is released on return. The only state kept between calls is the loopback
 * switch, which is atomic, and the result of libcurl's global setup.
 */
#include "platform/HttpPost.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string_view>

namespace qv {

namespace {

std::atomic<bool> allowLoopbackHttp{false};

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Works on bytes, not characters: a space becomes "%20" and a two-byte UTF-8 letter becomes two
// escapes. Reading each byte as unsigned keeps c >> 4 within 0..15, a valid index into Hex.
void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += char(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
}

// libcurl takes any return value other than size * count as a write error, so the full amount is
// reported as consumed. Without this callback the answer would go to stdout.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

std::string EncodeForm(std::span<const FormField> fields) {
    std::string body;
    for (const FormField& field : fields) {
        // Every field adds at least its '=', so the body is non-empty from the second field on,
        // even after an empty name and value.
        if (!body.empty()) body += '&';
        AppendEncoded(body, field.Name);
        body += '=';
        AppendEncoded(body, field.Value);
    }
    return body;
}

void AllowLoopbackHttpForTests(bool allow) { allowLoopbackHttp.store(allow); }

bool PostForm(const std::string& url, std::span<const FormField> fields) {
    const bool https = url.starts_with("https://");
    // The colon belongs to the prefix, so a loopback address without a port is refused.
    const bool loopback = allowLoopbackHttp.load() && url.starts_with("http://127.0.0.1:");
    if (!https && !loopback) return false;

    // Runs once, on the first accepted address; a failure is remembered and every later call
    // returns false.
    static const bool initialized = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialized) return false;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return false;

    // libcurl keeps only a pointer to the body, so this string has to live until the transfer
    // ends.
    const std::string body = EncodeForm(fields);
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The scheme is checked above; this also keeps libcurl from switching to any other protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    // Turns a status of 400 or above into an error code, which the final comparison reports as
    // false.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DropAnswer);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode result = curl_easy_perform(c);
    // The handle refers to this list without copying it, so it may be freed only once the transfer
    // is over.
    curl_slist_free_all(headers);
    return result == CURLE_OK;
}

}  // namespace qv
