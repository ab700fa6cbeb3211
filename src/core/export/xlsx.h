#pragma once
// The workbook of a module's result tables, written with libxlsxwriter.
#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

#include "core/export/resulttable.h"

namespace kesto::xport {

struct Sheet {
    std::string name;
    ResultTable table;
};

struct Blob {
    bool ok = false;
    QByteArray bytes;
    QString error;  // in Korean
};

// One sheet per table, in order, under de-duplicated sheet names (names.h). Cells: header cells bold
// on grey, centred and wrapped; empty or "-" cells blank; numbers as numbers shown with the decimals
// they had on screen; "ng" cells bold dark red; "nm" cells bold and left-aligned; every cell 9 pt
// "맑은 고딕" with thin grey borders.
Blob xlsxBlob(const std::vector<Sheet>& sheets);

}  // namespace kesto::xport
