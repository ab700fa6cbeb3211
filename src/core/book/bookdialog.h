#pragma once
// "계산서 합본" on the home screen: the current project's modules with their report mode (전체 or
// 요약본, per module) or the reason they stay out, then the book built with a progress bar that can
// be stopped, and saved to the download folder.
#include <QString>
#include <functional>

namespace kesto {
class ModalHost;
class Suite;
}

namespace kesto::book {

// toast(message, error): how the window tells the user the file's name or why there is none.
void openBookBinder(ModalHost& host, Suite& suite, std::function<void(const QString&, bool)> toast);

}  // namespace kesto::book
