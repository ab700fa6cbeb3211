/*
 * Opens member files and reads fields out of their bytes. unpack uses the gzip magic bytes to
 * decide whether to inflate. It caps the result at kMaxPayload and rejects a stream that does not
 * reach its end, and gzip writes the reverse form. Bytes reads little-endian fields and
 * blank-trimmed text only where they lie wholly inside the buffer, and the put functions write the
 * same layouts into a buffer the caller has sized.
 */
#include "designplus/container.h"

#include <zlib.h>

#include <cstring>

namespace kesto::designplus {

bool isGzip(std::string_view bytes) {
    // 0x1F 0x8B are the two gzip magic bytes, so input shorter than two bytes is never gzip.
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f && static_cast<unsigned char>(bytes[1]) == 0x8b;
}

Unpacked unpack(std::string_view bytes) {
    Unpacked u;
    if (!isGzip(bytes)) {
        u.ok = true;
        u.payload.assign(bytes);
        return u;
    }
    u.gzip = true;
    z_stream z{};
    // Adding 16 to MAX_WBITS makes zlib expect a gzip header and trailer instead of a zlib one.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        u.error = "압축을 풀 준비를 하지 못했습니다";
        return u;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    char chunk[1 << 16];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof chunk - z.avail_out;
        // The cap is checked before appending, so payload never grows past kMaxPayload; reaching
        // it discards everything read so far.
        if (u.payload.size() + got > kMaxPayload) {
            inflateEnd(&z);
            u.payload.clear();
            u.error = "압축을 푼 크기가 64 MB를 넘습니다";
            return u;
        }
        u.payload.append(chunk, got);
        // Z_BUF_ERROR with no input left means the stream needs more bytes than the file has. The
        // next test ends a loop that makes no progress, and any ending other than Z_STREAM_END is
        // reported as damaged.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // stream cut short
        if (rc == Z_OK && got == 0 && z.avail_in == 0) break;
    }
    const bool ended = rc == Z_STREAM_END;
    inflateEnd(&z);
    if (!ended) {
        u.payload.clear();
        u.error = "gzip 압축이 손상되었거나 잘렸습니다";
        return u;
    }
    u.ok = true;
    return u;
}

std::string gzip(std::string_view bytes) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin leaves room for all output, so one Z_FINISH call writes the whole
    // stream; the string is then cut to total_out.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

namespace {
template <class T>
std::optional<T> load(std::string_view b, uint64_t off) {
    // The check is written as a subtraction so that off + sizeof(T) cannot overflow for a huge
    // off.
    if (off > b.size() || sizeof(T) > b.size() - off) return std::nullopt;
    T v;
    std::memcpy(&v, b.data() + off, sizeof(T));  // the files and the machines are little-endian
    return v;
}
}  // namespace

std::optional<int32_t> Bytes::i32(uint64_t off) const { return load<int32_t>(b_, off); }
std::optional<uint32_t> Bytes::u32(uint64_t off) const { return load<uint32_t>(b_, off); }
std::optional<double> Bytes::f64(uint64_t off) const { return load<double>(b_, off); }
std::optional<uint8_t> Bytes::u8(uint64_t off) const { return load<uint8_t>(b_, off); }

std::optional<std::string> Bytes::text(uint64_t off, uint64_t len) const {
    if (!has(off, len)) return std::nullopt;
    std::string_view t = b_.substr(off, len);
    // Cuts at the first zero byte before trimming, so "AB \0xyz" reads as "AB".
    if (size_t z = t.find('\0'); z != std::string_view::npos) t = t.substr(0, z);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

void putI32(std::string& b, size_t off, int32_t v) { std::memcpy(b.data() + off, &v, 4); }
void putF64(std::string& b, size_t off, double v) { std::memcpy(b.data() + off, &v, 8); }
void putText(std::string& b, size_t off, size_t len, std::string_view text) {
    // Shorter text is padded with blanks and longer text is cut at len. There is no bounds check
    // here; the caller guarantees that off + len fits.
    for (size_t i = 0; i < len; ++i) b[off + i] = i < text.size() ? text[i] : ' ';
}

}  // namespace kesto::designplus
