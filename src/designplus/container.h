#pragma once
// The outer layer of a Design+ member file and safe reading of its bytes. A member file may come
// gzip-compressed or plain; everything inside is read through Bytes, which answers "not there"
// instead of reading past the end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kesto::designplus {

// Largest payload a member file may unpack to: a crafted gzip stream cannot fill the memory.
inline constexpr size_t kMaxPayload = 64u * 1024 * 1024;

bool isGzip(std::string_view bytes);

struct Unpacked {
    bool ok = false;
    bool gzip = false;     // the file was compressed (a written file goes out the same way)
    std::string payload;   // the bytes the records live in
    std::string error;     // Korean, when not ok
};
// A gzip file is inflated (at most kMaxPayload bytes, the whole stream must be valid); any other
// file is its own payload.
Unpacked unpack(std::string_view bytes);
// gzip of the bytes (zlib, default level).
std::string gzip(std::string_view bytes);

// Little-endian fields at byte offsets, each answered only when it lies wholly inside the bytes.
class Bytes {
public:
    explicit Bytes(std::string_view b) : b_(b) {}
    size_t size() const { return b_.size(); }
    // [off, off + len) inside the bytes; no overflow for any off and len.
    bool has(uint64_t off, uint64_t len) const { return off <= b_.size() && len <= b_.size() - off; }
    std::optional<int32_t> i32(uint64_t off) const;
    std::optional<uint32_t> u32(uint64_t off) const;
    std::optional<double> f64(uint64_t off) const;
    std::optional<uint8_t> u8(uint64_t off) const;
    // A single-byte text field: up to the first zero byte or len bytes, blanks trimmed at both ends.
    std::optional<std::string> text(uint64_t off, uint64_t len) const;
    std::string_view raw() const { return b_; }

private:
    std::string_view b_;
};

// Writing fields into a buffer whose size the caller has checked.
void putI32(std::string& b, size_t off, int32_t v);
void putF64(std::string& b, size_t off, double v);
// Text padded with blanks to len bytes (cut to len).
void putText(std::string& b, size_t off, size_t len, std::string_view text);

}  // namespace kesto::designplus
