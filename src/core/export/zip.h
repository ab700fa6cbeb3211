#pragma once
// ZIP bundles of images, written with libzip.
#include <QByteArray>
#include <QString>
#include <vector>

#include "core/export/xlsx.h"

namespace kesto::xport {

struct ZipEntry {
    QString name;
    QByteArray bytes;
};

// The archive in memory, entries stored in order without compression (PNG is compressed already)
// and marked as UTF-8 named. Entry names are made safe and unique first (entryNames in names.h).
Blob makeZip(const std::vector<ZipEntry>& files);

}  // namespace kesto::xport
