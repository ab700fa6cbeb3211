/*
 * Builds a ZIP archive entirely in memory with libzip. Entry names are first passed through
 * entryNames. The archive is then opened on an empty buffer source, and each entry is added from
 * the caller's bytes and set to stored. After zip_close, the finished archive is read back out of
 * that same buffer source into the Blob. Any failure discards the archive and returns the error
 * text, with ok left false.
 */
#include "core/export/zip.h"

#include <memory>
#include <zip.h>

#include "core/export/names.h"

namespace kesto::xport {

namespace {

// A null message gives just the fixed text.
QString zipFailed(const char* what) {
    return QStringLiteral("ZIP 파일을 만들 수 없습니다: ") + QString::fromUtf8(what ? what : "");
}

}  // namespace

Blob makeZip(const std::vector<ZipEntry>& files) {
    Blob out;
    std::vector<std::string> raw;
    raw.reserve(files.size());
    for (const ZipEntry& f : files) raw.push_back(f.name.toStdString());
    // names[i] is the entry name for files[i].
    std::vector<std::string> names = entryNames(raw);

    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into this memory source; it outlives the archive handle.
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> mem(zip_source_buffer_create(nullptr, 0, 0, &error),
                                                               zip_source_free);
    if (!mem) {
        out.error = zipFailed(zip_error_strerror(&error));
        zip_error_fini(&error);
        return out;
    }
    // ZIP_TRUNCATE starts the archive empty whatever the source holds.
    zip_t* za = zip_open_from_source(mem.get(), ZIP_TRUNCATE, &error);
    if (!za) {
        out.error = zipFailed(zip_error_strerror(&error));
        zip_error_fini(&error);
        return out;
    }
    // The archive takes over one reference to the source; keeping an extra one means the buffer
    // survives zip_close, so the bytes can be read afterwards.
    zip_source_keep(mem.get());
    for (size_t i = 0; i < files.size(); ++i) {
        // The entry's bytes are read when the archive is closed; files outlives that.
        zip_source_t* src = zip_source_buffer(za, files[i].bytes.constData(), zip_uint64_t(files[i].bytes.size()), 0);
        zip_int64_t idx = src ? zip_file_add(za, names[i].c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // When zip_file_add fails the source has not been taken over, so it is freed here.
            if (src) zip_source_free(src);
            out.error = zipFailed(zip_strerror(za));
            zip_discard(za);
            return out;
        }
        // Stored, not deflated; the entries are already compressed images.
        if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0) < 0) {
            out.error = zipFailed(zip_strerror(za));
            zip_discard(za);
            return out;
        }
    }
    // If closing fails the handle is still open and must be discarded.
    if (zip_close(za) < 0) {
        out.error = zipFailed(zip_strerror(za));
        zip_discard(za);
        return out;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // The size has to be known to size the output, and the source must be opened before it can be
    // read.
    if (zip_source_stat(mem.get(), &st) < 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(mem.get()) < 0) {
        out.error = zipFailed(zip_error_strerror(zip_source_error(mem.get())));
        return out;
    }
    out.bytes.resize(qsizetype(st.size));
    zip_int64_t got = zip_source_read(mem.get(), out.bytes.data(), st.size);
    zip_source_close(mem.get());
    // A short read counts as a failure, and no partial bytes are returned.
    if (got < 0 || zip_uint64_t(got) != st.size) {
        out.bytes.clear();
        out.error = zipFailed(zip_error_strerror(zip_source_error(mem.get())));
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace kesto::xport
