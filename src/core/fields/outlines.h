#pragma once
// Outlines of the documents a project ends with: the bound calculation book and the structural safety
// confirmation form. They say what will be filled from where, and what is missing; neither document
// is produced yet.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto {

class Suite;
class ModalHost;

struct OutlineRow {
    std::string no;
    std::string item;
    std::string text;
};

struct SeisImportance {
    double ie;
    double drift;  // allowable storey drift, times hs
    std::string name;
};
// The importance table row of the brief's 건물 중요도 (default "1"), or none.
std::optional<SeisImportance> seisImp(const Json& common);

std::vector<OutlineRow> bookOutline(const Suite& suite);
std::string bookNote(const Suite& suite, const Json& common);
std::vector<OutlineRow> formOutline(const Json& common);
extern const char* const kFormNote;

// The dialogs "계산서 생성" and "구조안전확인서 생성".
void openBook(ModalHost& host, const Suite& suite);
void openSafe(ModalHost& host);

}  // namespace kesto
